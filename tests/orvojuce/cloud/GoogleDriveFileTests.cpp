#include "GoogleDriveSession.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace velt::test;

const char* const folderType = "application/vnd.google-apps.folder";

juce::MemoryBlock contentOf (const juce::var& item)
{
    juce::MemoryOutputStream decoded;
    juce::Base64::convertFromBase64 (decoded, item["contentBase64"].toString());
    return decoded.getMemoryBlock();
}

juce::String methodsOf (const std::vector<RecordedRequest>& requests)
{
    juce::StringArray methods;

    for (const auto& request : requests)
        methods.add (request.method);

    return methods.joinIntoString (" ");
}

class GoogleDriveFiles : public ::testing::Test
{
protected:
    void SetUp() override { session.signIn(); }

    Answer upload (const juce::String& name, const juce::MemoryBlock& data, const juce::String& parent = "path")
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->uploadFile (name, data, parent, answers.result()); });
    }

    Answer list (const juce::String& folderId)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->listFiles (folderId, answers.list()); });
    }

    Answer download (const juce::String& fileId)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->downloadFile (fileId, answers.data()); });
    }

    Answer remove (const juce::String& fileId)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->deleteFile (fileId, answers.result()); });
    }

    Answer createFolder (const juce::String& name, const juce::String& parent)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->createFolder (name, parent, answers.result()); });
    }

    void clearLog() { session.forgetRequests(); }

    /** The item named name in parent, with its content and type checked. */
    void expectFile (const juce::String& name, const juce::String& parent, const juce::MemoryBlock& content)
    {
        const auto item = session.findItem (name, parent);
        ASSERT_TRUE (item.isObject()) << name << " in " << parent;
        EXPECT_NE (item["mimeType"].toString(), folderType);
        EXPECT_TRUE (sameBytes (contentOf (item), content)) << name;
    }

    juce::String folderId (const juce::String& name, const juce::String& parent = "root")
    {
        const auto item = session.findItem (name, parent);
        EXPECT_EQ (item["mimeType"].toString(), folderType) << name;
        return item["id"].toString();
    }

    GoogleDriveSession session;
};

TEST_F (GoogleDriveFiles, PathUploadMakesTheFoldersOnceAndThenUpdates)
{
    auto answer = upload ("a/b/c.bin", bytesOf ("one"));
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.text, "File uploaded successfully");
    EXPECT_EQ (methodsOf (session.driveRequests()), "GET POST GET POST GET POST");
    const auto a = folderId ("a");
    const auto b = folderId ("b", a);
    expectFile ("c.bin", b, bytesOf ("one"));

    clearLog();
    answer = upload ("a/b/c.bin", bytesOf ("two"));
    EXPECT_EQ (answer.text, "File updated successfully");
    EXPECT_EQ (methodsOf (session.driveRequests()), "GET GET GET PATCH");
    expectFile ("c.bin", b, bytesOf ("two"));
    EXPECT_EQ (session.driveItems().size(), 3);

    // Empty and blank pieces do not count; the root is the only root.
    const struct { const char* first; const char* second; const char* parentOf; } samePlace[] = {
        { "//a//c.bin", "a/ /c.bin/", "a" }, { "c.bin", "/c.bin", "root" }, { "///", "///", "root" },
    };

    for (const auto& c : samePlace)
    {
        SCOPED_TRACE (c.first);
        const auto parent = juce::String (c.parentOf) == "root" ? juce::String ("root") : folderId (c.parentOf);
        const auto name = juce::String (c.first).fromLastOccurrenceOf ("/", false, false);
        const auto fileName = name.isEmpty() ? juce::String (c.first) : name;
        const auto count = session.driveItems().size();

        EXPECT_EQ (upload (c.first, bytesOf ("first")).text, "File uploaded successfully");
        EXPECT_EQ (upload (c.second, bytesOf ("second")).text, "File updated successfully");
        expectFile (fileName, parent, bytesOf ("second"));
        EXPECT_EQ (session.driveItems().size(), count + 1);
    }

    // An empty parent is the root; any other parent, "Path" too, is a folder id.
    EXPECT_TRUE (upload ("r.bin", bytesOf ("r"), "").ok);
    expectFile ("r.bin", "root", bytesOf ("r"));
    EXPECT_TRUE (upload ("in-b.bin", bytesOf ("b"), b).ok);
    expectFile ("in-b.bin", b, bytesOf ("b"));
    EXPECT_EQ (upload ("x.bin", bytesOf ("x"), "Path").text, "API connection failed while checking for existing file.");

    // A path that climbs is refused before anything is sent.
    clearLog();
    answer = upload ("a/../x.bin", bytesOf ("x"));
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Invalid file path");
    EXPECT_TRUE (session.driveRequests().empty());
}

TEST_F (GoogleDriveFiles, NamesWithQuotesAndBackslashesMatchOnlyThemselves)
{
    session.seedFile ("x", bytesOf ("seed"));
    session.seedFile ("y", bytesOf ("seed"));
    const juce::String quote ("O'Brien"), backslash ("back\\slash"), injection ("x' or name != 'y");

    EXPECT_EQ (upload (quote + "/" + backslash + "/" + injection, bytesOf ("1")).text, "File uploaded successfully");
    const auto lookups = session.driveRequests();
    ASSERT_EQ (lookups.size(), 6u);
    EXPECT_TRUE (lookups[0].target.contains ("name%20%3D%20'O%5C'Brien'%20and%20mimeType%20%3D%20'application")) << lookups[0].target;
    EXPECT_TRUE (lookups[2].target.contains ("name%20%3D%20'back%5C%5Cslash'")) << lookups[2].target;
    EXPECT_TRUE (lookups[4].target.contains ("name%20%3D%20'x%5C'%20or%20name%20!%3D%20%5C'y'%20and%20mimeType%20!%3D%20")) << lookups[4].target;

    const auto inner = folderId (backslash, folderId (quote));
    expectFile (injection, inner, bytesOf ("1"));

    clearLog();
    EXPECT_EQ (upload (quote + "/" + backslash + "/" + injection, bytesOf ("2")).text, "File updated successfully");
    EXPECT_EQ (methodsOf (session.driveRequests()), "GET GET GET PATCH");
    expectFile (injection, inner, bytesOf ("2"));

    // In the root, beside "x" and "y", the odd name is a file of its own.
    EXPECT_EQ (upload (injection, bytesOf ("3"), "").text, "File uploaded successfully");
    EXPECT_EQ (upload (injection, bytesOf ("4"), "").text, "File updated successfully");
    expectFile (injection, "root", bytesOf ("4"));
    expectFile ("x", "root", bytesOf ("seed"));
    expectFile ("y", "root", bytesOf ("seed"));
}

TEST_F (GoogleDriveFiles, FailedLookupsCreateNothing)
{
    const struct { int status; const char* body; bool folderLevel; } cases[] = {
        { 500, "{\"error\": {\"code\": 500, \"message\": \"Backend Error\"}}", true },
        { 429, "{\"error\": {\"code\": 429, \"message\": \"Rate Limit Exceeded\"}}", false },
        { 401, "{\"error\": {\"code\": 401, \"message\": \"Invalid Credentials\"}}", true },
        { 403, "{\"error\": {\"code\": 403, \"message\": \"Forbidden\"}}", false },
        { 502, "<html>Bad Gateway</html>", true },
        { 200, "[]", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        ASSERT_TRUE (session.services.getServer().script (
            ScriptedAnswer::text (c.status, c.body, "/google-drive/drive/v3/files?q=").onlyFor ("GET").once()));

        const auto answer = c.folderLevel ? upload ("f/c.bin", bytesOf ("c")) : upload ("c.bin", bytesOf ("c"), "");
        EXPECT_FALSE (answer.ok);
        EXPECT_EQ (answer.text, c.folderLevel ? "Failed to create folder path: API connection failed while checking for folder."
                                              : "API connection failed while checking for existing file.");
        EXPECT_TRUE (session.driveItems().isEmpty());
    }

    ASSERT_TRUE (session.services.getServer().script (
        ScriptedAnswer::text (500, cases[0].body, "/google-drive/drive/v3/files?q=").onlyFor ("GET").once()));
    EXPECT_EQ (createFolder ("f", "").text, "API connection failed while checking for folder.");
    EXPECT_TRUE (session.driveItems().isEmpty());
    for (const auto& request : session.driveRequests())
        EXPECT_EQ (request.method, "GET") << "nothing but lookups is sent";
}

TEST_F (GoogleDriveFiles, TrashedFileIsReplacedByANewOne)
{
    ASSERT_TRUE (upload ("t.bin", bytesOf ("old")).ok);
    const auto first = session.findItem ("t.bin");
    ASSERT_TRUE (session.services.trash (first["id"].toString()));

    EXPECT_EQ (upload ("t.bin", bytesOf ("new")).text, "File uploaded successfully");
    const auto items = session.driveItems();
    ASSERT_EQ (items.size(), 2);
    EXPECT_TRUE ((bool) items[0]["trashed"]);
    EXPECT_TRUE (sameBytes (contentOf (items[0]), bytesOf ("old")));
    EXPECT_TRUE (sameBytes (contentOf (items[1]), bytesOf ("new")));
}

TEST_F (GoogleDriveFiles, MultipartBodiesCarryAnyBytes)
{
    const juce::MemoryBlock cases[] = {
        {},
        juce::MemoryBlock ("\r\n--\r\n-----orvojuce-boundary-\r\n--", 33),
        juce::MemoryBlock ("\0\xff\r\n\0", 5),
    };

    std::set<juce::String> boundaries;
    int n = 0;

    for (const auto& data : cases)
    {
        const auto name = "m" + juce::String (++n) + ".bin";
        clearLog();
        EXPECT_EQ (upload (name, data, "").text, "File uploaded successfully");
        expectFile (name, "root", data);

        const auto posts = session.requestsTo ("/google-drive/upload/drive/v3/files?uploadType=multipart");
        ASSERT_EQ (posts.size(), 1u);
        const auto type = posts[0].header ("Content-Type");
        const auto boundary = type.fromFirstOccurrenceOf ("boundary=", false, false);
        const auto digits = boundary.fromFirstOccurrenceOf ("---orvojuce-boundary-", false, false);
        EXPECT_TRUE (type.startsWith ("multipart/related; boundary=---orvojuce-boundary-")) << type;
        EXPECT_TRUE (digits.length() >= 1 && digits.length() <= 16 && digits.containsOnly ("0123456789abcdef")) << type;
        boundaries.insert (boundary);

        const auto body = posts[0].body;
        const auto opening = "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
        const auto closing = "\r\n--" + boundary + "--\r\n";
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (body.getData()), (int) body.getSize());
        EXPECT_TRUE (text.startsWith (opening));
        EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (body.getData()) + body.getSize() - (size_t) closing.length(),
                                      (size_t) closing.length()),
                   bytesOf (closing));

        const auto metadata = juce::JSON::parse (text.fromFirstOccurrenceOf (opening, false, false).upToFirstOccurrenceOf ("\r\n--", false, false));
        EXPECT_EQ (metadata["name"].toString(), name);
        EXPECT_EQ (juce::JSON::toString (metadata["parents"], true), "[\"root\"]");
    }

    EXPECT_EQ (boundaries.size(), std::size (cases)) << "a new boundary for every upload";
}

TEST_F (GoogleDriveFiles, UploadAnswersWithoutTheItemAreFailures)
{
    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (200, "{\"kind\": \"drive#file\"}", "/google-drive/upload/").once()));
    auto answer = upload ("u.bin", bytesOf ("u"), "");
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Upload failed: {\"kind\": \"drive#file\"}");

    ASSERT_TRUE (upload ("u.bin", bytesOf ("u"), "").ok);
    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (404, "{\"error\": 404}", "/google-drive/upload/").once()));
    answer = upload ("u.bin", bytesOf ("v"), "");
    EXPECT_EQ (answer.text, "Update failed: {\"error\": 404}");

    auto closed = session.endpoints;
    closed.googleDriveBase = GoogleDriveSession::closedBase();
    session.provider = session.makeProvider (closed);
    EXPECT_EQ (upload ("u.bin", bytesOf ("u"), "").text, "API connection failed while checking for existing file.");
    EXPECT_EQ (upload ("f/u.bin", bytesOf ("u")).text, "Failed to create folder path: API connection failed while checking for folder.");
}

TEST_F (GoogleDriveFiles, ListingsKeepTheServiceOrderAndMapEachField)
{
    const auto folder = session.seedFolder ("F");
    const auto empty = session.seedFolder ("E");
    const juce::Array<juce::var> items {
        jsonObject ({ { "name", "b.bin" }, { "parents", juce::Array<juce::var> { folder } }, { "contentBase64", "aGVsbG8=" },
                      { "modifiedTime", (juce::int64) 1709629625123 } }),
        jsonObject ({ { "name", "a" }, { "parents", juce::Array<juce::var> { folder } }, { "mimeType", folderType } }),
    };
    session.services.seed (jsonObject ({ { "driveItems", items } }));

    auto answer = list (folder);
    ASSERT_TRUE (answer.ok);
    EXPECT_EQ (answer.text, "");
    ASSERT_EQ (answer.files.size(), 2);
    EXPECT_EQ (answer.files[0].name, "b.bin");
    EXPECT_EQ (answer.files[0].size, 5);
    EXPECT_EQ (answer.files[0].modifiedTime.toMilliseconds(), 1709629625123);
    EXPECT_FALSE (answer.files[0].isFolder);
    EXPECT_EQ (answer.files[1].name, "a");
    EXPECT_TRUE (answer.files[1].isFolder);
    EXPECT_EQ (answer.files[1].mimeType, folderType);
    EXPECT_EQ (answer.files[1].size, 0);
    EXPECT_TRUE (session.driveRequests()[0].target.endsWith ("&fields=files(id,name,mimeType,modifiedTime,size)"));

    answer = list (empty);
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (answer.files.isEmpty());

    answer = list ("no-such-folder");
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Failed to parse list files response.");

    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (200,
        "{\"files\": [7, {\"id\": \"1\", \"name\": \"big\", \"size\": \"12345678901\", \"modifiedTime\": \"2024-03-05T09:07:05.123Z\"},"
        " \"text\", {\"id\": \"2\", \"name\": \"odd\", \"modifiedTime\": \"yesterday\"}, null]}", "/google-drive/drive/v3/files?q=").once()));
    answer = list ("");
    ASSERT_TRUE (answer.ok);
    ASSERT_EQ (answer.files.size(), 2);
    EXPECT_EQ (answer.files[0].size, 12345678901);
    EXPECT_EQ (answer.files[0].modifiedTime.toMilliseconds(), 1709629625123);
    EXPECT_EQ (answer.files[1].id, "2");
    EXPECT_EQ (answer.files[1].size, 0);
    EXPECT_EQ (answer.files[1].modifiedTime.toMilliseconds(), 0);
    EXPECT_TRUE (session.driveRequests().back().target.contains ("q='root'%20in%20parents%20and%20trashed%20%3D%20false"));

    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (200, "{\"files\": {}}", "/google-drive/drive/v3/files?q=").once()));
    EXPECT_EQ (list ("").text, "Failed to parse list files response.");

    auto closed = session.endpoints;
    closed.googleDriveBase = GoogleDriveSession::closedBase();
    session.provider = session.makeProvider (closed);
    EXPECT_EQ (list ("").text, "API request to list files failed: Failed to connect to server.");
}

TEST_F (GoogleDriveFiles, DownloadsDeliverOnlyContent)
{
    const juce::MemoryBlock content ("\0\x01\r\n\xff", 5);
    const auto file = session.seedFile ("d.bin", content);
    const auto folder = session.seedFolder ("F");

    auto answer = download (file);
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (sameBytes (answer.data, content));
    EXPECT_EQ (answer.text, "");

    for (const auto& id : { juce::String ("missing"), folder })
    {
        answer = download (id);
        EXPECT_FALSE (answer.ok);
        EXPECT_TRUE (answer.data.isEmpty()) << "an error document is never content";
        EXPECT_EQ (answer.text, "Failed to download file content.");
    }

    // Ids are one escaped path segment; the two dot segments would climb out of it.
    clearLog();
    download ("a/b?c d");
    EXPECT_EQ (session.driveRequests()[0].target, "/google-drive/drive/v3/files/a%2Fb%3Fc%20d?alt=media");
    clearLog();
    EXPECT_EQ (download ("..").text, "Failed to create download stream.");
    EXPECT_EQ (remove (".").text, "Delete failed: Failed to connect to server.");
    EXPECT_TRUE (session.driveRequests().empty());

    auto closed = session.endpoints;
    closed.googleDriveBase = GoogleDriveSession::closedBase();
    session.provider = session.makeProvider (closed);
    EXPECT_EQ (download (file).text, "Failed to create download stream.");

    const auto stored = session.storeExpired();
    session.services.revoke (stored.refreshToken);
    answer = download (file);
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Authentication required.");
}

TEST_F (GoogleDriveFiles, DeleteSucceedsOnlyOnAnEmptyAnswer)
{
    const auto file = session.seedFile ("gone.bin", bytesOf ("x"));

    auto answer = remove (file);
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.text, "File deleted.");
    EXPECT_TRUE (session.driveItems().isEmpty());

    answer = remove (file);
    EXPECT_FALSE (answer.ok);
    EXPECT_TRUE (answer.text.startsWith ("Delete failed: {\"error\": {\"code\": 404")) << answer.text;

    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (200, "{\"kind\": \"drive#file\"}", "/google-drive/drive/v3/files/").once()));
    answer = remove ("any");
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Delete failed: {\"kind\": \"drive#file\"}");
}

TEST_F (GoogleDriveFiles, CreateFolderFindsBeforeItMakes)
{
    for (int i = 0; i < 2; ++i)
    {
        const auto answer = createFolder ("Presets", "");
        EXPECT_TRUE (answer.ok);
        EXPECT_EQ (answer.text, "");
    }

    const auto presets = folderId ("Presets");
    EXPECT_TRUE (createFolder ("Inner", presets).ok);
    EXPECT_TRUE (createFolder ("Inner", presets).ok);
    folderId ("Inner", presets);
    EXPECT_EQ (session.driveItems().size(), 2);

    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (200, "{\"kind\": \"drive#file\"}", "/google-drive/drive/v3/files").onlyFor ("POST").once()));
    EXPECT_EQ (createFolder ("Other", "").text, "Failed to parse created folder ID.");
}

TEST_F (GoogleDriveFiles, EmptyCallbacksStillDoTheWork)
{
    const auto doomed = session.seedFile ("doomed.bin", bytesOf ("x"));
    const auto kept = session.seedFile ("kept.bin", bytesOf ("k"));

    EXPECT_NO_THROW ({
        session.provider->uploadFile ("e/f.bin", bytesOf ("f"), "path", {});
        session.provider->createFolder ("made", "", {});
        session.provider->deleteFile (doomed, {});
        session.provider->listFiles ("", {});
        session.provider->downloadFile (kept, {});
        session.provider->saveFile ("s.bin", bytesOf ("s"), {});
        session.provider->loadFile ("kept.bin", {});
        session.provider->loadFile ("///", {});
        session.provider->authenticate ({});
        session.provider->getFileInfo ("kept.bin", {});
        session.provider->resolvePath ({}, "root", 0, {}, false);
    });
    ASSERT_TRUE (session.drain());

    expectFile ("f.bin", folderId ("e"), bytesOf ("f"));
    expectFile ("s.bin", "root", bytesOf ("s"));
    folderId ("made");
    EXPECT_FALSE (session.findItem ("doomed.bin").isObject());
}
}
