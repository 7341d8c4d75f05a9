#include "OneDriveSession.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

const char* const downloadQuery = "?tempauth=a+b%2Bc";

class OneDriveFiles : public ::testing::Test
{
protected:
    Answer metadata (const juce::String& path)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->getItemMetadata (path, answers.info()); });
    }

    Answer upload (const juce::String& path, const juce::MemoryBlock& data)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->uploadToCloud (path, data, answers.result()); });
    }

    Answer load (const juce::String& path)
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->loadFile (path, answers.data()); });
    }

    /** The next metadata request for path answered with this download address. */
    void scriptDownloadAddress (const juce::String& path, const juce::String& address)
    {
        const auto item = jsonObject ({ { "name", path }, { "size", 3 }, { "@microsoft.graph.downloadUrl", address },
                                        { "lastModifiedDateTime", "2026-01-02T03:04:05Z" } });
        session.script (ScriptedAnswer::text (200, juce::JSON::toString (item), "/microsoft-graph/v1.0/me/drive/root:/" + path).onlyFor ("GET").once());
    }

    OneDriveSession session;
};

TEST (OneDrivePaths, EncodePathFollowsTheServicePathRule)
{
    struct Case
    {
        juce::String path;
        std::optional<juce::String> encoded;
    };

    const std::vector<Case> cases {
        { juce::CharPointer_UTF8 ("/a b//  /c\xc3\xa9(1),'x'.bin/"), juce::String ("a%20b/c%C3%A9(1),'x'.bin") },
        { "/ / //", juce::String() },
        { "", juce::String() },
        { "a\\b?c#d%e+f", juce::String ("a%5Cb%3Fc%23d%25e%2Bf") },
        { "a/../b", std::nullopt },
        { "./a", std::nullopt },
        { "..", std::nullopt },
        { "a/..", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (OrvoOneDriveProvider::encodePath (c.path), c.encoded);
    }
}

TEST_F (OneDriveFiles, MetadataMapsTheItem)
{
    session.signIn();
    const auto modified = juce::Time (2026, 5, 7, 8, 9, 10, 0, false).toMilliseconds();
    session.seedItem ("Songs/a b.bin", bytesOf ("12345"), modified);

    auto answer = metadata ("/Songs//a b.bin");
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.info.name, "a b.bin");
    EXPECT_TRUE (answer.info.id.startsWith (session.services.getBaseUrl() + "/download/"));
    EXPECT_TRUE (answer.info.id.endsWith (downloadQuery)) << answer.info.id;
    EXPECT_TRUE (answer.info.mimeType.isEmpty());
    EXPECT_EQ (answer.info.modifiedTime.toMilliseconds(), modified);
    EXPECT_EQ (answer.info.size, 5);
    EXPECT_FALSE (answer.info.isFolder);
    EXPECT_EQ (session.graphRequests()[0].target, "/microsoft-graph/v1.0/me/drive/root:/Songs/a%20b.bin");

    answer = metadata ("Songs");
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (answer.info.isFolder);
    EXPECT_TRUE (answer.info.id.isEmpty()) << "a folder has no download address";
}

TEST_F (OneDriveFiles, MetadataFailuresAllLookAlike)
{
    const auto expectEmptyFailure = [] (const Answer& answer)
    {
        EXPECT_FALSE (answer.ok);
        EXPECT_TRUE (answer.info.name.isEmpty() && answer.info.id.isEmpty());
        EXPECT_EQ (answer.info.size, 0);
        EXPECT_EQ (answer.info.modifiedTime.toMilliseconds(), 0);
        EXPECT_FALSE (answer.info.isFolder);
    };

    // No tokens: the renewal fails (401).
    expectEmptyFailure (metadata ("a.bin"));

    session.signIn();
    expectEmptyFailure (metadata ("missing.bin"));

    session.script (ScriptedAnswer::text (200, "not json", "/microsoft-graph/v1.0/me/drive/root:/text.bin"));
    session.script (ScriptedAnswer::text (200, "[1, 2]", "/microsoft-graph/v1.0/me/drive/root:/array.bin"));
    expectEmptyFailure (metadata ("text.bin"));
    expectEmptyFailure (metadata ("array.bin"));

    // A refused path is answered without a request.
    session.forgetRequests();
    expectEmptyFailure (metadata ("a/../b.bin"));
    EXPECT_TRUE (session.graphRequests().empty());

    auto closed = session.endpoints;
    closed.microsoftGraphBase = OneDriveSession::closedBase() + "/microsoft-graph";
    session.provider = session.makeProvider (closed);
    expectEmptyFailure (metadata ("a.bin"));
}

TEST_F (OneDriveFiles, UploadPutsTheWholeContentToThePath)
{
    session.signIn();
    auto answer = upload ("/Songs/new file.bin", bytesOf ("content"));
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.text, "Upload successful");
    EXPECT_TRUE (sameBytes (session.graphContent ("Songs/new file.bin"), bytesOf ("content")));

    const auto sent = session.graphRequests();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].method, "PUT");
    EXPECT_EQ (sent[0].target, "/microsoft-graph/v1.0/me/drive/root:/Songs/new%20file.bin:/content");
    EXPECT_EQ (sent[0].header ("Content-Type"), "application/octet-stream");

    // Without a cache a save is this upload.
    const auto saved = session.answerOf ([&] (Answers& answers) { session.provider->saveFile ("direct.bin", bytesOf ("d"), answers.result()); });
    EXPECT_EQ (saved.text, "Upload successful");
    EXPECT_TRUE (sameBytes (session.graphContent ("direct.bin"), bytesOf ("d")));

    // Empty and refused paths are answered on a later turn without a request.
    session.forgetRequests();
    answer = upload ("", bytesOf ("x"));
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "File path cannot be empty.");
    answer = upload ("Songs/../../escape.bin", bytesOf ("x"));
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Invalid file path");
    EXPECT_TRUE (session.graphRequests().empty());
}

TEST_F (OneDriveFiles, FailedUploadNamesStatusAndAnswer)
{
    session.signIn();
    const juce::String error ("{\"error\": {\"code\": \"quotaLimitReached\", \"message\": \"Insufficient Storage\"}}");
    session.script (ScriptedAnswer::text (507, error, "/microsoft-graph/").onlyFor ("PUT").once());

    auto answer = upload ("full.bin", bytesOf ("x"));
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Upload failed for file: full.bin. Status: 507, Response: " + juce::JSON::toString (juce::JSON::parse (error)));
    EXPECT_TRUE (answer.text.contains ("\n")) << "the multi-line form";

    // Without an answer the request layer's text stands as a quoted string.
    auto closed = session.endpoints;
    closed.microsoftGraphBase = OneDriveSession::closedBase() + "/microsoft-graph";
    session.provider = session.makeProvider (closed);
    answer = upload ("a.bin", bytesOf ("x"));
    EXPECT_EQ (answer.text, "Upload failed for file: a.bin. Status: 0, Response: \"Network error: Stream creation failed.\"");

    // Without tokens the renewal's text stands, with 401.
    session.tokenStore().remove();
    session.provider = session.makeProvider (session.endpoints);
    answer = upload ("a.bin", bytesOf ("x"));
    EXPECT_EQ (answer.text, "Upload failed for file: a.bin. Status: 401, Response: \"No refresh token available.\"");
}

TEST_F (OneDriveFiles, BlockingSaveNeedsAValidTokenAndSendsEmptyFilesWithLengthZero)
{
    // Expired: false at once, no renewal, no traffic.
    session.storeExpired();
    EXPECT_FALSE (session.provider->saveFileBlocking ("a.bin", bytesOf ("x")));
    EXPECT_TRUE (session.services.getServer().getRequests().empty());

    session.signIn();
    EXPECT_TRUE (session.provider->saveFileBlocking ("dir/a.bin", bytesOf ("blocking")));
    EXPECT_TRUE (sameBytes (session.graphContent ("dir/a.bin"), bytesOf ("blocking")));

    EXPECT_TRUE (session.provider->saveFileBlocking ("dir/empty.bin", {}));
    const auto sent = session.graphRequests();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[1].method, "PUT");
    EXPECT_EQ (sent[1].header ("Content-Length"), "0");
    EXPECT_EQ (sent[1].header ("Content-Type"), "application/octet-stream");
    EXPECT_TRUE (session.graphItem ("dir/empty.bin").isObject());

    // Refused paths and service failures are false; refused ones send nothing.
    session.forgetRequests();
    EXPECT_FALSE (session.provider->saveFileBlocking ("", bytesOf ("x")));
    EXPECT_FALSE (session.provider->saveFileBlocking ("dir/../../x.bin", bytesOf ("x")));
    EXPECT_TRUE (session.graphRequests().empty());
    EXPECT_FALSE (session.provider->saveFileBlocking ("dir/a.bin/below.bin", bytesOf ("x"))) << "409: a file stands there";
}

TEST_F (OneDriveFiles, UnsupportedOperationsAnswerLaterWithoutTraffic)
{
    for (const bool signedIn : { false, true })
    {
        SCOPED_TRACE (signedIn ? "signed in" : "signed out");

        if (signedIn)
            session.signIn();

        // Empty callbacks: nothing to call, nothing sent.
        session.provider->listFiles ("root", {});
        session.provider->uploadFile ("a.bin", bytesOf ("x"), "", {});
        session.provider->downloadFile ("id", {});
        session.provider->deleteFile ("id", {});
        session.provider->createFolder ("f", "", {});

        Answers list, uploaded, downloaded, deleted, created;
        session.provider->listFiles ("root", list.list());
        session.provider->uploadFile ("a.bin", bytesOf ("x"), "", uploaded.result());
        session.provider->downloadFile ("id", downloaded.data());
        session.provider->deleteFile ("id", deleted.result());
        session.provider->createFolder ("f", "", created.result());

        for (const auto* answers : { &list, &uploaded, &downloaded, &deleted, &created })
            EXPECT_EQ ((*answers)->calls, 0) << "answered inside the call";

        for (const auto* answers : { &list, &uploaded, &downloaded, &deleted, &created })
        {
            ASSERT_TRUE (session.settle (*answers));
            EXPECT_EQ ((*answers)->calls, 1);
            EXPECT_FALSE ((*answers)->ok);
            EXPECT_EQ ((*answers)->text, "Not implemented");
            EXPECT_TRUE ((*answers)->onMessageThread);
        }

        EXPECT_TRUE (list->files.isEmpty());
        EXPECT_TRUE (downloaded->data.isEmpty());
    }

    EXPECT_TRUE (session.services.getServer().getRequests().empty());
}

TEST_F (OneDriveFiles, LoadWithoutCacheDownloadsTheAddressWithoutTheBearer)
{
    session.signIn();
    session.seedItem ("Songs/tune.bin", bytesOf ("cloud bytes"));

    auto answer = load ("Songs/tune.bin");
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (sameBytes (answer.data, bytesOf ("cloud bytes")));
    EXPECT_TRUE (answer.text.isEmpty());

    const auto fetched = session.downloads();
    ASSERT_EQ (fetched.size(), 1u);
    EXPECT_TRUE (fetched[0].target.endsWith (downloadQuery)) << "the signed query arrives byte for byte: " << fetched[0].target;
    EXPECT_FALSE (fetched[0].hasHeader ("Authorization"));
    EXPECT_EQ (session.leaks().size(), 0);

    EXPECT_EQ (load ("").text, "File path cannot be empty.");
    EXPECT_EQ (load ("missing.bin").text, "File not found or metadata request failed.");
    EXPECT_EQ (load ("Songs").text, "Failed to download file content.") << "a folder has no download address";

    session.script (ScriptedAnswer::text (403, "denied", "/download/").once());
    answer = load ("Songs/tune.bin");
    EXPECT_FALSE (answer.ok);
    EXPECT_TRUE (answer.data.isEmpty());
    EXPECT_EQ (answer.text, "Failed to download file content.");
}

TEST_F (OneDriveFiles, DownloadAddressesAreChecked)
{
    session.signIn();
    session.seedItem ("tune.bin", bytesOf ("abc"));
    const auto port = juce::String (session.services.getServer().getPort());
    const auto id = session.graphItem ("tune.bin")["id"].toString();
    const auto itself = "/download/" + id + downloadQuery;

    // Addresses that would reach the substitute through another name, a local file or
    // another scheme are refused before anything is sent.
    const juce::StringArray refused {
        "http://127.1:" + port + itself,
        "http://[::ffff:127.0.0.1]:" + port + itself,
        "file:///etc/hostname",
        "ftp://127.0.0.1:" + port + itself,
        "http://127.0.0.1:" + port + "/download/a b" + downloadQuery,
        "http://127.0.0.1:" + port + itself + " HTTP/1.1\r\nX-Injected: 1\r\nX-Rest:",
        "http://127.0.0.1:" + port + itself + "\tx",
    };

    for (const auto& address : refused)
    {
        SCOPED_TRACE (address);
        scriptDownloadAddress ("evil.bin", address);
        session.forgetRequests();
        const auto answer = load ("evil.bin");
        EXPECT_FALSE (answer.ok);
        EXPECT_EQ (answer.text, "Failed to download file content.");
        EXPECT_TRUE (session.downloads().empty());
    }
}

TEST_F (OneDriveFiles, DownloadRedirectsMustPassTheSameCheck)
{
    session.signIn();
    session.seedItem ("tune.bin", bytesOf ("abc"));
    const auto port = juce::String (session.services.getServer().getPort());
    const auto id = session.graphItem ("tune.bin")["id"].toString();

    // To another host name on loopback: followed, still without a header of ours.
    scriptDownloadAddress ("moved.bin", session.services.getBaseUrl() + "/download/moved" + downloadQuery);
    session.script (ScriptedAnswer::redirect (302, "http://localhost:" + port + "/download/" + id + downloadQuery, "/download/moved").once());
    auto answer = load ("moved.bin");
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (sameBytes (answer.data, bytesOf ("abc")));
    EXPECT_EQ (session.downloads().size(), 2u);
    EXPECT_EQ (session.leaks().size(), 0);

    // To an address the check refuses: not followed.
    for (const auto& target : { "http://127.1:" + port + "/download/" + id + downloadQuery, juce::String ("file:///etc/hostname") })
    {
        SCOPED_TRACE (target);
        session.forgetRequests();
        scriptDownloadAddress ("moved.bin", session.services.getBaseUrl() + "/download/moved" + downloadQuery);
        session.script (ScriptedAnswer::redirect (302, target, "/download/moved").once());
        answer = load ("moved.bin");
        EXPECT_FALSE (answer.ok);
        EXPECT_EQ (answer.text, "Failed to download file content.");
        EXPECT_EQ (session.downloads().size(), 1u);
    }
}
}
