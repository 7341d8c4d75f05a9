#include "GoogleDriveSession.h"

#include "orvojuce/cloud/OrvoLocalStorageProvider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace
{
using namespace velt::test;

const char* const folderType = "application/vnd.google-apps.folder";

juce::String methodsOf (const std::vector<RecordedRequest>& requests)
{
    juce::StringArray methods;

    for (const auto& request : requests)
        methods.add (request.method);

    return methods.joinIntoString (" ");
}

/** Local time in a zone half an hour off the hour, for this test only. */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone (const char* zone)
    {
        if (const auto* previous = std::getenv ("TZ"))
            saved = previous;

        setenv ("TZ", zone, 1);
        tzset();
    }

    ~ScopedTimeZone()
    {
        if (saved.has_value())
            setenv ("TZ", saved->c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

private:
    std::optional<std::string> saved;
};

class GoogleDrivePaths : public ::testing::Test
{
protected:
    void SetUp() override { session.signIn(); }

    Answer load (const juce::String& path)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->loadFile (path, answers.data()); });
    }

    Answer fileInfo (const juce::String& path)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->getFileInfo (path, answers.info()); });
    }

    /** saveFileBlocking on a worker thread, as its callers run it. */
    bool saveBlocking (const juce::String& path, const juce::MemoryBlock& data)
    {
        bool saved = false;
        std::thread worker ([&] { saved = session.provider->saveFileBlocking (path, data); });
        worker.join();
        return saved;
    }

    GoogleDriveSession session;
};

TEST_F (GoogleDrivePaths, WalkTakesTheFirstEntryThatFitsItsLevel)
{
    const auto top = session.seedFolder ("F");
    const auto innerFolder = session.seedFolder ("file", top);
    session.seedFile ("x", juce::MemoryBlock(), innerFolder);
    session.seedFile ("file", bytesOf ("the file"), top);
    session.seedFile ("dup", bytesOf ("first"));
    session.seedFile ("dup", bytesOf ("second"));
    session.seedFile ("plain", bytesOf ("p"));

    const struct { const char* path; bool ok; const char* result; } cases[] = {
        { "F/file", true, "the file" },
        { "/F//file/", true, "the file" },
        { "dup", true, "first" },
        { "F/file/x", true, "" },
        { "F/FILE", false, "File or folder not found: FILE" },
        { "f/file", false, "File or folder not found: f" },
        { "plain/x", false, "File or folder not found: plain" },
        { "F", false, "File or folder not found: F" },
        { "missing/x", false, "File or folder not found: missing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto answer = load (c.path);
        EXPECT_EQ (answer.ok, c.ok);

        if (c.ok)
        {
            EXPECT_TRUE (sameBytes (answer.data, bytesOf (c.result)));
            EXPECT_EQ (answer.text, "");
        }
        else
        {
            EXPECT_TRUE (answer.data.isEmpty());
            EXPECT_EQ (answer.text, c.result);
        }
    }

    auto info = fileInfo ("F/file");
    EXPECT_TRUE (info.ok);
    EXPECT_FALSE (info.info.isFolder);
    EXPECT_EQ (info.info.size, 8);
    EXPECT_EQ (info.info.name, "file");
    EXPECT_NE (info.info.id, innerFolder);

    info = fileInfo ("F");
    EXPECT_FALSE (info.ok) << "a folder has no file metadata";
    EXPECT_EQ (info.info.id, "");
    EXPECT_EQ (info.info.modifiedTime.toMilliseconds(), 0);
}

TEST_F (GoogleDrivePaths, PathsWithoutPiecesOrWithDotPiecesSendNothing)
{
    for (const auto* path : { "", "///", " / ", "a/../b", "./a", ".." })
    {
        SCOPED_TRACE (path);
        const auto answer = load (path);
        EXPECT_FALSE (answer.ok);
        EXPECT_EQ (answer.text, "Invalid file path");
        EXPECT_FALSE (fileInfo (path).ok);
        EXPECT_FALSE (saveBlocking (path, bytesOf ("x")));
    }

    EXPECT_EQ (session.answerOf ([&] (Answers& answers) { session.provider->resolvePath ({ "a" }, "root", 1, answers.data(), false); }).text,
               "Invalid path index.");

    EXPECT_TRUE (session.requestsTo ("/").empty());
}

TEST_F (GoogleDrivePaths, FailuresOfTheListingAndTheDownloadArePassedOn)
{
    const auto id = session.seedFile ("f.bin", bytesOf ("f"));
    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (500, "{}", "/google-drive/drive/v3/files/" + id).once()));
    EXPECT_EQ (load ("f.bin").text, "Failed to download file content.");

    auto closed = session.endpoints;
    closed.googleDriveBase = GoogleDriveSession::closedBase();
    session.provider = session.makeProvider (closed);
    EXPECT_EQ (load ("f.bin").text, "Failed to list files: API request to list files failed: Failed to connect to server.");
    EXPECT_FALSE (fileInfo ("f.bin").ok);
}

TEST_F (GoogleDrivePaths, FileInfoKeepsTheMillisecondAndTheSize)
{
    const ScopedTimeZone zone ("XST-5:30");
    ASSERT_TRUE (session.services.getServer().script (ScriptedAnswer::text (200,
        "{\"files\": [{\"id\": \"i1\", \"name\": \"big.bin\", \"mimeType\": \"application/octet-stream\","
        " \"modifiedTime\": \"2024-03-05T09:07:05.123Z\", \"size\": \"12345678901\"},"
        " {\"id\": \"i2\", \"name\": \"nosize.bin\", \"mimeType\": \"text/plain\", \"modifiedTime\": \"2024-03-05T09:07:05.999Z\"}]}",
        "/google-drive/drive/v3/files?q=")));

    auto answer = fileInfo ("big.bin");
    ASSERT_TRUE (answer.ok);
    EXPECT_EQ (answer.info.id, "i1");
    EXPECT_EQ (answer.info.name, "big.bin");
    EXPECT_EQ (answer.info.mimeType, "application/octet-stream");
    EXPECT_FALSE (answer.info.isFolder);
    EXPECT_EQ (answer.info.size, 12345678901);
    EXPECT_EQ (answer.info.modifiedTime.toMilliseconds(), 1709629625123);

    // The metadata text carries local time with its offset.
    Answers metadata;
    session.provider->resolvePath ({ "nosize.bin" }, "root", 0, metadata.data(), true);
    ASSERT_TRUE (session.settle (metadata));
    EXPECT_TRUE (metadata->ok);
    EXPECT_TRUE (metadata->data.isEmpty());
    const auto parsed = juce::JSON::parse (metadata->text);
    EXPECT_EQ (parsed["modifiedTime"].toString(), "2024-03-05T14:37:05.999+05:30");
    EXPECT_EQ (parsed["size"].toString(), "0");
    EXPECT_EQ (parsed["id"].toString(), "i2");

    answer = fileInfo ("nosize.bin");
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.info.size, 0);
    EXPECT_EQ (answer.info.modifiedTime.toMilliseconds(), 1709629625999);
}

TEST_F (GoogleDrivePaths, BlockingSaveFindsOrMakesEachLevel)
{
    session.seedFolder ("x");

    const struct { const char* path; const char* data; const char* methods; const char* name; } cases[] = {
        { "c.bin", "1", "GET POST", "c.bin" },
        { "c.bin", "2", "GET PATCH", "c.bin" },
        { "Presets/", "3", "GET POST", "Presets" },
        { "a/b/c.bin", "4", "GET POST GET POST GET POST", "c.bin" },
        { "/a//b/c.bin", "5", "GET GET GET PATCH", "c.bin" },
        { "O'Brien/back\\slash", "6", "GET POST GET POST", "back\\slash" },
        { "x", "7", "GET POST", "x" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        session.forgetRequests();
        EXPECT_TRUE (saveBlocking (c.path, bytesOf (c.data)));
        const auto sent = session.driveRequests();
        EXPECT_EQ (methodsOf (sent), c.methods);

        bool found = false;

        for (const auto& item : session.driveItems())
        {
            if (item["name"].toString() == c.name && item["mimeType"].toString() != folderType && ! (bool) item["trashed"])
            {
                juce::MemoryOutputStream content;
                juce::Base64::convertFromBase64 (content, item["contentBase64"].toString());
                found = found || content.toString() == c.data;
            }
        }

        EXPECT_TRUE (found) << "a file " << c.name << " holding " << c.data;

        if (sent.back().method == "POST")
        {
            const auto text = sent.back().bodyText();
            const auto metadata = juce::JSON::parse (text.fromFirstOccurrenceOf ("\r\n\r\n", false, false).upToFirstOccurrenceOf ("\r\n--", false, false));
            EXPECT_EQ (metadata["name"].toString(), c.name);
            EXPECT_EQ (metadata["parents"].size(), 1);
        }
    }

    EXPECT_TRUE (session.findItem ("x").isObject());
    EXPECT_EQ (session.driveItems().size(), 9) << "x: a folder and a file beside it";
}

TEST_F (GoogleDrivePaths, BlockingSaveStopsAtTheFirstFailure)
{
    const struct { const char* method; const char* path; int status; } failures[] = {
        { "GET", "/google-drive/drive/v3/files?q=", 500 },
        { "POST", "/google-drive/drive/v3/files", 403 },
        { "GET", "/google-drive/drive/v3/files?q=", 429 },
        { "POST", "/google-drive/upload/", 500 },
    };

    for (const auto& f : failures)
    {
        SCOPED_TRACE (f.status);
        ASSERT_TRUE (session.services.getServer().script (
            ScriptedAnswer::text (f.status, "{\"error\": {\"code\": " + juce::String (f.status) + "}}", f.path).onlyFor (f.method).once()));
        EXPECT_FALSE (saveBlocking ("dir/f.bin", bytesOf ("f")));
        EXPECT_FALSE (session.findItem ("f.bin", session.findItem ("dir")["id"].toString()).isObject());
    }

    EXPECT_LE (session.driveItems().size(), 1);

    session.storeExpired();
    session.forgetRequests();
    EXPECT_FALSE (saveBlocking ("dir/f.bin", bytesOf ("f")));
    EXPECT_TRUE (session.requestsTo ("/").empty()) << "no refresh, no request";

    auto closed = session.endpoints;
    closed.googleDriveBase = GoogleDriveSession::closedBase();
    session.provider = session.makeProvider (closed);
    session.signIn();
    EXPECT_FALSE (saveBlocking ("f.bin", bytesOf ("f")));
}

TEST_F (GoogleDrivePaths, SaveAndLoadGoStraightToTheService)
{
    const juce::MemoryBlock data ("\0\r\n--x", 6);
    Answers saved;
    session.provider->saveFile ("dir/s.bin", data, saved.result());
    EXPECT_EQ (saved->calls, 0);
    ASSERT_TRUE (session.settle (saved));
    EXPECT_TRUE (saved->ok);
    EXPECT_EQ (saved->text, "File uploaded successfully");

    const auto answer = load ("dir/s.bin");
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (sameBytes (answer.data, data));

    EXPECT_FALSE (session.provider->hasLocalProvider());
    session.provider->setLocalProvider (orvojuce::OrvoLocalStorageProvider::create (session.home.getFolder().getChildFile ("cache")));
    EXPECT_TRUE (session.provider->hasLocalProvider());
    session.provider->setLocalProvider (nullptr);
    EXPECT_FALSE (session.provider->hasLocalProvider());
}
}
