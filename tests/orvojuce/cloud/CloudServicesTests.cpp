#include "orvojuce/net/HttpClient.h"
#include "tests/support/cloud/CloudServices.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <csignal>

namespace
{
using velt::test::CloudServices;
using velt::test::jsonObject;
using Service = CloudServices::Service;

const char* const folderType = "application/vnd.google-apps.folder";

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** Block equality that an empty block survives (JUCE compares even empty ones with memcmp). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
}

juce::String escaped (const juce::String& text)
{
    return juce::URL::addEscapeChars (text, false);
}

/** The substitute, with helpers that send real requests to it. */
class Substitute : public ::testing::Test
{
protected:
    orvojuce::HttpResponse send (const juce::String& method, const juce::String& url,
                                 std::vector<std::pair<juce::String, juce::String>> headers = {},
                                 const juce::MemoryBlock& body = {})
    {
        orvojuce::HttpRequest request;
        request.method = method;
        request.url = url;
        request.headers = std::move (headers);

        // JUCE copies even an empty block with memcpy, which the sanitizer refuses.
        if (! body.isEmpty())
            request.body = body;

        return orvojuce::HttpClient().send (request);
    }

    orvojuce::HttpResponse postForm (const juce::String& url, const juce::String& form)
    {
        return send ("POST", url, { { "Content-Type", "application/x-www-form-urlencoded" } }, bytesOf (form));
    }

    static juce::var jsonOf (const orvojuce::HttpResponse& response)
    {
        return juce::JSON::parse (response.getBodyText());
    }

    juce::String tokenUrl (Service service) const
    {
        return service == Service::google ? endpoints.googleOAuthBase + "/token"
                                          : endpoints.microsoftLoginBase + "/consumers/oauth2/v2.0/token";
    }

    juce::String refreshForm (Service service, const juce::String& refreshToken) const
    {
        if (service == Service::google)
            return "client_id=" + escaped (credentials.googleClientId) + "&client_secret=" + escaped (credentials.googleClientSecret)
                   + "&refresh_token=" + escaped (refreshToken) + "&grant_type=refresh_token";

        return "client_id=" + escaped (credentials.oneDriveClientId) + "&scope=files.ReadWrite%20offline_access"
               + "&refresh_token=" + escaped (refreshToken) + "&grant_type=refresh_token";
    }

    std::vector<std::pair<juce::String, juce::String>> bearer (const juce::String& token) const
    {
        return { { "Authorization", "Bearer " + token } };
    }

    CloudServices services;
    orvojuce::CloudEndpoints endpoints = services.getEndpoints();
    orvojuce::CloudCredentials credentials = CloudServices::getCredentials();
};

TEST_F (Substitute, DeviceFlowOfBothServices)
{
    ASSERT_TRUE (services.isRunning());

    const struct
    {
        Service service;
        juce::String codeUrl, scope, clientId, clientSecret, addressKey, address;
    } cases[] = {
        { Service::google, endpoints.googleOAuthBase + "/device/code", escaped (endpoints.googleDriveScope),
          credentials.googleClientId, credentials.googleClientSecret, "verification_url", endpoints.googleVerificationAddress },
        { Service::microsoft, endpoints.microsoftLoginBase + "/consumers/oauth2/v2.0/devicecode", "Files.ReadWrite%20offline_access",
          credentials.oneDriveClientId, credentials.oneDriveClientSecret, "verification_uri", endpoints.microsoftVerificationAddress },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (CloudServices::nameOf (c.service).toStdString());
        const auto poll = [&] (const juce::String& deviceCode)
        {
            return jsonOf (postForm (tokenUrl (c.service), "client_id=" + escaped (c.clientId) + "&client_secret=" + escaped (c.clientSecret)
                                                              + "&device_code=" + escaped (deviceCode)
                                                              + "&grant_type=urn:ietf:params:oauth:grant-type:device_code"));
        };
        const auto deviceCode = [&]
        {
            const auto answer = postForm (c.codeUrl, "client_id=" + escaped (c.clientId) + "&scope=" + c.scope);
            EXPECT_EQ (answer.status, 200);
            const auto json = jsonOf (answer);
            EXPECT_EQ (json[c.addressKey.toRawUTF8()].toString(), c.address);
            EXPECT_TRUE (json["user_code"].toString().isNotEmpty());
            return json["device_code"].toString();
        };

        const auto name = CloudServices::nameOf (c.service);
        ASSERT_TRUE (services.seed (jsonObject ({ { "deviceFlow", jsonObject ({ { name.toRawUTF8(), jsonObject ({ { "pending", 2 }, { "slowDownAt", 2 } }) } }) } })).isObject());
        const auto approved = deviceCode();
        EXPECT_EQ (poll (approved)["error"], "authorization_pending");
        EXPECT_EQ (poll (approved)["error"], "slow_down");
        const auto tokens = poll (approved);
        EXPECT_TRUE (tokens["access_token"].toString().isNotEmpty());
        EXPECT_TRUE (tokens["refresh_token"].toString().isNotEmpty());
        EXPECT_EQ (poll (approved)["error"], "invalid_grant") << "a code is redeemed once";

        ASSERT_TRUE (services.seed (jsonObject ({ { "deviceFlow", jsonObject ({ { name.toRawUTF8(), jsonObject ({ { "pending", 1 }, { "slowDownAt", 0 }, { "deny", true } }) } }) } })).isObject());
        const auto denied = deviceCode();
        EXPECT_EQ (poll (denied)["error"], "authorization_pending");
        EXPECT_EQ (poll (denied)["error"], "access_denied");

        ASSERT_TRUE (services.seed (jsonObject ({ { "deviceFlow", jsonObject ({ { name.toRawUTF8(), jsonObject ({ { "deny", false }, { "expireAfter", 1 } }) } }) } })).isObject());
        const auto expired = deviceCode();
        EXPECT_EQ (poll (expired)["error"], "authorization_pending");
        EXPECT_EQ (poll (expired)["error"], "expired_token");

        const auto unknownClient = postForm (c.codeUrl, "client_id=someone-else&scope=" + c.scope);
        EXPECT_EQ (unknownClient.status, 401);
        EXPECT_EQ (jsonOf (unknownClient)["error"], "invalid_client");
    }

    EXPECT_EQ (send ("GET", endpoints.googleVerificationAddress).status, 200);
    EXPECT_EQ (send ("GET", endpoints.microsoftVerificationAddress).status, 200);
}

TEST_F (Substitute, RefreshTokensAndServerSideExpiry)
{
    const auto listUrl = endpoints.googleDriveBase + "/drive/v3/files?q=" + escaped ("'root' in parents and trashed = false")
                         + "&fields=files(id)";
    const auto itemUrl = endpoints.microsoftGraphBase + "/v1.0/me/drive/root:/missing.bin";

    for (const auto service : { Service::google, Service::microsoft })
    {
        SCOPED_TRACE (CloudServices::nameOf (service).toStdString());
        const auto tokens = services.grantTokens (service);
        ASSERT_TRUE (tokens.refreshToken.containsChar ('+') && tokens.refreshToken.containsChar ('/'));

        const auto refreshed = postForm (tokenUrl (service), refreshForm (service, tokens.refreshToken));
        EXPECT_EQ (refreshed.status, 200);
        const auto fresh = jsonOf (refreshed)["access_token"].toString();
        EXPECT_TRUE (fresh.isNotEmpty());
        EXPECT_FALSE (jsonOf (refreshed).hasProperty ("refresh_token")) << "no rotation unless asked for";

        // An unescaped "+" reads as a blank in a form: that token does not exist.
        const auto raw = refreshForm (service, tokens.refreshToken).replace (escaped (tokens.refreshToken), tokens.refreshToken);
        EXPECT_EQ (jsonOf (postForm (tokenUrl (service), raw))["error"], "invalid_grant");

        // Access tokens expire and are revoked on the server, whatever the client believes.
        const auto& url = service == Service::google ? listUrl : itemUrl;
        const int found = service == Service::google ? 200 : 404;
        EXPECT_EQ (send ("GET", url, bearer (fresh)).status, found);
        EXPECT_EQ (send ("GET", url, bearer (tokens.accessToken)).status, found);
        ASSERT_TRUE (services.expire (tokens.accessToken));
        EXPECT_EQ (send ("GET", url, bearer (tokens.accessToken)).status, 401);
        ASSERT_TRUE (services.revoke (fresh));
        EXPECT_EQ (send ("GET", url, bearer (fresh)).status, 401);
        EXPECT_EQ (send ("GET", url).status, 401);

        ASSERT_TRUE (services.revoke (tokens.refreshToken));
        const auto revoked = postForm (tokenUrl (service), refreshForm (service, tokens.refreshToken));
        EXPECT_EQ (revoked.status, 400);
        EXPECT_EQ (jsonOf (revoked)["error"], "invalid_grant");
    }

    // With rotation each refresh hands out a new refresh token and retires the old one.
    ASSERT_TRUE (services.seed (jsonObject ({ { "settings", jsonObject ({ { "google", jsonObject ({ { "rotateRefreshTokens", true } }) } }) } })).isObject());
    const auto first = services.grantTokens (Service::google);
    const auto rotated = jsonOf (postForm (tokenUrl (Service::google), refreshForm (Service::google, first.refreshToken)));
    const auto second = rotated["refresh_token"].toString();
    EXPECT_TRUE (second.isNotEmpty() && second != first.refreshToken);
    EXPECT_EQ (jsonOf (postForm (tokenUrl (Service::google), refreshForm (Service::google, first.refreshToken)))["error"], "invalid_grant");
    EXPECT_TRUE (jsonOf (postForm (tokenUrl (Service::google), refreshForm (Service::google, second))).hasProperty ("access_token"));

    // A token of one service opens nothing at the other.
    const auto google = services.grantTokens (Service::google);
    EXPECT_EQ (send ("GET", itemUrl, bearer (google.accessToken)).status, 401);
}

TEST_F (Substitute, FormsAreReadStrictly)
{
    const auto form = refreshForm (Service::google, services.grantTokens (Service::google).refreshToken);
    EXPECT_EQ (postForm (tokenUrl (Service::google), form).status, 200);

    const struct { const char* label; juce::String contentType, body; const char* error; } cases[] = {
        { "repeated field", "application/x-www-form-urlencoded", form + "&grant_type=refresh_token", "invalid_request" },
        { "broken escape", "application/x-www-form-urlencoded", form + "&x=%4", "invalid_request" },
        { "raw blank", "application/x-www-form-urlencoded", form + "&x=a b", "invalid_request" },
        { "field without value", "application/x-www-form-urlencoded", form + "&x", "invalid_request" },
        { "not a form", "application/json", form, "invalid_request" },
        { "wrong secret", "application/x-www-form-urlencoded", form.replace ("dummy-google-client-secret", "guess"), "invalid_client" },
        { "other grant", "application/x-www-form-urlencoded", form.replace ("grant_type=refresh_token", "grant_type=password"), "unsupported_grant_type" },
    };

    for (const auto& c : cases)
    {
        const auto answer = send ("POST", tokenUrl (Service::google), { { "Content-Type", c.contentType } }, bytesOf (c.body));
        EXPECT_GE (answer.status, 400) << c.label;
        EXPECT_EQ (jsonOf (answer)["error"], c.error) << c.label;
    }
}

TEST_F (Substitute, ScriptedAnswersComeFirstAndResetKeepsTheClients)
{
    const auto tokens = services.grantTokens (Service::google);
    ASSERT_TRUE (services.getServer().script (velt::test::ScriptedAnswer::text (503, "busy", "/google-oauth/token").once()));

    EXPECT_EQ (postForm (tokenUrl (Service::google), refreshForm (Service::google, tokens.refreshToken)).status, 503);
    EXPECT_EQ (postForm (tokenUrl (Service::google), refreshForm (Service::google, tokens.refreshToken)).status, 200);

    ASSERT_TRUE (services.reset());
    EXPECT_TRUE (services.getServer().getRequests().empty());
    EXPECT_EQ (jsonOf (postForm (tokenUrl (Service::google), refreshForm (Service::google, tokens.refreshToken)))["error"],
               "invalid_grant") << "tokens are forgotten";
    EXPECT_TRUE (jsonOf (postForm (tokenUrl (Service::google), refreshForm (Service::google, services.grantTokens (Service::google).refreshToken)))
                     .hasProperty ("access_token")) << "the test's clients are known again";
}

TEST_F (Substitute, DriveSearchGrammar)
{
    const auto token = services.grantTokens (Service::google).accessToken;
    const juce::Array<juce::var> items {
        jsonObject ({ { "id", "presets" }, { "name", "Presets" }, { "mimeType", folderType } }),
        jsonObject ({ { "id", "a-file" }, { "name", "a.bin" }, { "parents", juce::Array<juce::var> { "presets" } } }),
        jsonObject ({ { "id", "a-trashed" }, { "name", "a.bin" }, { "parents", juce::Array<juce::var> { "presets" } }, { "trashed", true } }),
        jsonObject ({ { "id", "a-folder" }, { "name", "a.bin" }, { "mimeType", folderType }, { "parents", juce::Array<juce::var> { "presets" } } }),
        jsonObject ({ { "id", "odd" }, { "name", "it's \\ here.bin" }, { "modifiedTime", (juce::int64) 1767323045678 } }),
    };
    ASSERT_TRUE (services.seed (jsonObject ({ { "driveItems", items } })).isObject());

    const juce::String notFolder = "mimeType != '" + juce::String (folderType) + "'";
    const juce::String isFolder = "mimeType = '" + juce::String (folderType) + "'";
    const struct { juce::String expression; const char* ids; } cases[] = {
        { "'presets' in parents and trashed = false", "a-file|a-folder" },
        { "'presets' in parents and name = 'a.bin' and " + notFolder + " and trashed = false", "a-file" },
        { "'presets' in parents and name = 'a.bin' and " + isFolder + " and trashed = false", "a-folder" },
        { "'presets' in parents", "a-file|a-trashed|a-folder" },
        { "'root' in parents and name = 'it\\'s \\\\ here.bin' and trashed = false", "odd" },
        { "name='it\\'s \\\\ here.bin'", "odd" },
        { "name = 'A.bin'", "" },
        { "name = 'it's'", "400" },
        { "name = 'a\\nb'", "400" },
        { "name = 'open", "400" },
        { "name = \"a.bin\"", "400" },
        { "name contains 'a'", "400" },
        { "'presets' in parents or trashed = false", "400" },
        { "'presets' in parents and", "400" },
        { "trashed = true", "400" },
        { "", "400" },
    };

    for (const auto& c : cases)
    {
        const auto answer = send ("GET", endpoints.googleDriveBase + "/drive/v3/files?q=" + escaped (c.expression)
                                             + "&fields=files(id,name,mimeType,modifiedTime,size)", bearer (token));

        if (juce::String (c.ids) == "400")
        {
            EXPECT_EQ (answer.status, 400) << c.expression;
            EXPECT_EQ ((int) jsonOf (answer)["error"]["code"], 400) << c.expression;
            continue;
        }

        EXPECT_EQ (answer.status, 200) << c.expression;
        juce::StringArray ids;
        const auto files = jsonOf (answer)["files"];

        for (const auto& file : *files.getArray())
            ids.add (file["id"].toString());

        EXPECT_EQ (ids.joinIntoString ("|"), c.ids) << c.expression;
    }

    // A listing carries the selected fields: RFC 3339 times with milliseconds, sizes as text, none for folders.
    const auto listed = jsonOf (send ("GET", endpoints.googleDriveBase + "/drive/v3/files?q=" + escaped ("'presets' in parents and trashed = false")
                                                 + "&fields=files(id,name,mimeType,modifiedTime,size)", bearer (token)))["files"];
    EXPECT_EQ (listed[0]["size"], juce::var ("0"));
    EXPECT_FALSE (listed[1].hasProperty ("size"));
    const auto odd = jsonOf (send ("GET", endpoints.googleDriveBase + "/drive/v3/files?q=" + escaped ("name = 'it\\'s \\\\ here.bin'")
                                              + "&fields=files(modifiedTime,size)", bearer (token)))["files"][0];
    EXPECT_EQ (odd["modifiedTime"].toString(), "2026-01-02T03:04:05.678Z");
    EXPECT_EQ (juce::Time::fromISO8601 (odd["modifiedTime"].toString()).toMilliseconds(), (juce::int64) 1767323045678);
    EXPECT_FALSE (odd.hasProperty ("id")) << "only the selected fields";
}

TEST_F (Substitute, DriveMultipartUploadsOfSevenPieces)
{
    const auto token = services.grantTokens (Service::google).accessToken;
    const juce::String boundary = "---orvojuce-boundary-1a2b3c";
    const auto uploadUrl = endpoints.googleDriveBase + "/upload/drive/v3/files?uploadType=multipart";

    const auto body = [&] (const juce::MemoryBlock& data, const juce::String& name)
    {
        juce::MemoryOutputStream out;
        out << "--" << boundary << "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n"
            << "{\n  \"name\": \"" << name << "\",\n  \"parents\": [\n    \"root\"\n  ]\n}"
            << "\r\n--" << boundary << "\r\nContent-Type: application/octet-stream\r\n\r\n";
        out.write (data.getData(), data.getSize());
        out << "\r\n--" << boundary << "--\r\n";
        return out.getMemoryBlock();
    };
    const auto post = [&] (const juce::MemoryBlock& content, const juce::String& type)
    {
        auto headers = bearer (token);
        headers.emplace_back ("Content-Type", type);
        return send ("POST", uploadUrl, headers, content);
    };
    const auto related = "multipart/related; boundary=" + boundary;

    const char binary[] = "\r\n--\r\n--" "---orvojuce\0\xff\r\n\r\n--";
    const juce::MemoryBlock datas[] = { {}, juce::MemoryBlock (binary, sizeof (binary) - 1) };

    for (const auto& data : datas)
    {
        const auto answer = post (body (data, "f.bin"), related);
        ASSERT_EQ (answer.status, 200) << answer.getBodyText();
        const auto id = jsonOf (answer)["id"].toString();

        const auto stored = services.getState()["drive"];
        const auto& last = stored[stored.size() - 1];
        EXPECT_EQ (last["id"].toString(), id);
        EXPECT_EQ (last["name"].toString(), "f.bin");
        juce::MemoryOutputStream content;
        juce::Base64::convertFromBase64 (content, last["contentBase64"].toString());
        EXPECT_TRUE (sameBytes (content.getMemoryBlock(), data));

        const auto downloaded = send ("GET", endpoints.googleDriveBase + "/drive/v3/files/" + juce::URL::addEscapeChars (id, true) + "?alt=media", bearer (token));
        EXPECT_EQ (downloaded.status, 200);
        EXPECT_TRUE (sameBytes (downloaded.body, data));
    }

    const auto good = body (bytesOf ("x"), "g.bin");
    const auto text = good.toString();
    const struct { const char* label; juce::MemoryBlock content; juce::String type; } refused[] = {
        { "no closing line end", bytesOf (text.dropLastCharacters (2)), related },
        { "other boundary", good, "multipart/related; boundary=other" },
        { "mixed, not related", good, "multipart/mixed; boundary=" + boundary },
        { "no data piece", bytesOf (text.replace ("\r\n--" + boundary + "\r\nContent-Type: application/octet-stream\r\n\r\n", "")), related },
        { "an eighth piece", bytesOf (text.replace ("\r\nx\r\n", "\r\nx\r\n--" + boundary + "\r\nContent-Type: text/plain\r\n\r\ny\r\n")), related },
        { "metadata not JSON", bytesOf (text.replace ("{\n  \"name\"", "{name")), related },
    };

    for (const auto& r : refused)
        EXPECT_EQ (post (r.content, r.type).status, 400) << r.label;

    EXPECT_EQ (services.getState()["drive"].size(), 2) << "nothing stored from a refused upload";
}

TEST_F (Substitute, GraphPathsAndDownloadAddresses)
{
    const auto token = services.grantTokens (Service::microsoft).accessToken;
    const auto item = endpoints.microsoftGraphBase + "/v1.0/me/drive/root:/";
    auto octet = bearer (token);
    octet.emplace_back ("Content-Type", "application/octet-stream");

    const auto put = send ("PUT", item + "Pre%20sets/a%2Bb%C3%A9.bin:/content", octet, bytesOf ("DATA\r\n"));
    EXPECT_EQ (put.status, 201) << put.getBodyText();
    EXPECT_EQ (send ("PUT", item + "Pre%20sets/a%2Bb%C3%A9.bin:/content", octet, bytesOf ("DATA\r\n")).status, 200) << "replaced";

    const auto stored = services.getState()["graph"];
    juce::StringArray paths;

    for (const auto& entry : *stored.getArray())
        paths.add (entry["path"].toString());

    EXPECT_EQ (paths.joinIntoString ("|"), juce::String (juce::CharPointer_UTF8 ("Pre sets|Pre sets/a+b\xc3\xa9.bin")));

    const auto metadata = jsonOf (send ("GET", item + "Pre%20sets/a%2Bb%C3%A9.bin", bearer (token)));
    EXPECT_EQ (metadata["name"].toString(), juce::String (juce::CharPointer_UTF8 ("a+b\xc3\xa9.bin")));
    EXPECT_EQ ((int) metadata["size"], 6);
    EXPECT_FALSE (metadata.hasProperty ("folder"));
    EXPECT_TRUE (juce::Time::fromISO8601 (metadata["lastModifiedDateTime"].toString()).toMilliseconds() > 0);

    const auto folder = jsonOf (send ("GET", item + "Pre%20sets", bearer (token)));
    EXPECT_EQ ((int) folder["folder"]["childCount"], 1);
    EXPECT_FALSE (folder.hasProperty ("@microsoft.graph.downloadUrl"));

    for (const auto* bad : { "a//b", "%zz", "a%2Fb", "%2E%2E/x", "a%20/%20", "a%FF" })
        EXPECT_EQ (send ("GET", item + bad, bearer (token)).status, 400) << bad;

    EXPECT_EQ (send ("GET", item + "missing.bin", bearer (token)).status, 404);
    EXPECT_EQ (send ("PUT", item + "Pre%20sets:/content", octet, bytesOf ("x")).status, 409) << "a folder is never replaced by a file";

    // The download address needs no authorisation, and only its exact bytes open it.
    const auto address = metadata["@microsoft.graph.downloadUrl"].toString();
    ASSERT_TRUE (address.endsWith ("?tempauth=a+b%2Bc")) << address;
    const auto downloaded = send ("GET", address);
    EXPECT_EQ (downloaded.status, 200);
    EXPECT_EQ (downloaded.body, bytesOf ("DATA\r\n"));
    EXPECT_EQ (send ("GET", address.replace ("a+b%2Bc", "a%20b%2Bc")).status, 401) << "a re-encoded address";
    EXPECT_EQ (services.getState()["leaks"].size(), 0);

    EXPECT_EQ (send ("GET", address, bearer (token)).status, 200);
    const auto leaks = services.getState()["leaks"];
    ASSERT_EQ (leaks.size(), 1);
    EXPECT_TRUE (address.endsWith (leaks[0].toString()));
}

TEST_F (Substitute, ExpectIsAnsweredAtOnce)
{
    juce::StreamingSocket socket;
    ASSERT_TRUE (socket.connect ("127.0.0.1", services.getServer().getPort(), 5000));

    const juce::String form = "client_id=x";
    const juce::String head = "POST /google-oauth/token HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                              + juce::String (form.length()) + "\r\nExpect: 100-continue\r\n\r\n";
    ASSERT_EQ (socket.write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8()), (int) head.getNumBytesAsUTF8());

    // Nothing of the body has gone out: the interim answer must come first.
    const auto readUntilBlankLine = [&socket]
    {
        juce::String received;

        while (! received.endsWith ("\r\n\r\n") && socket.waitUntilReady (true, 5000) == 1)
        {
            char c = 0;

            if (socket.read (&c, 1, false) != 1)
                break;

            received += juce::String::charToString (c);
        }

        return received;
    };

    EXPECT_EQ (readUntilBlankLine(), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_EQ (socket.write (form.toRawUTF8(), form.length()), form.length());
    const auto final = readUntilBlankLine();
    EXPECT_TRUE (final.startsWith ("HTTP/1.1 401")) << final;
    EXPECT_TRUE (final.containsIgnoreCase ("Content-Length:")) << final;

    const auto requests = services.getServer().getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_TRUE (requests[0].continueSent);
}

bool processIsGone (int pid)
{
    return ::kill (pid, 0) != 0 && errno == ESRCH;
}

bool exitsWithin (velt::test::LoopbackServer& server, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        if (server.hasExited())
            return true;

        juce::Thread::sleep (50);
    }

    return server.hasExited();
}

TEST (SubstituteLifetime, EveryWayOfStopping)
{
    {
        CloudServices services;
        ASSERT_TRUE (services.isRunning());
        services.getServer().stop();
        EXPECT_TRUE (services.getServer().hasExited()) << "shutdown command";
    }
    {
        CloudServices services;
        ASSERT_TRUE (services.isRunning());
        services.getServer().closeCommandPipe();
        EXPECT_TRUE (exitsWithin (services.getServer(), 10000)) << "the test process gone";
    }
    {
        CloudServices services ({ "--idle-timeout", "1" });
        ASSERT_TRUE (services.isRunning());
        EXPECT_TRUE (exitsWithin (services.getServer(), 15000)) << "idle time-out";
    }
}

TEST (SubstituteLifetime, AFailedTestLeavesNoServerRunning)
{
    static int pid = 0;

    EXPECT_FATAL_FAILURE ({
        CloudServices services;
        pid = services.getServer().getProcessId();
        ASSERT_TRUE (false) << "a test that fails while the server runs";
    }, "a test that fails");

    ASSERT_GT (pid, 0);
    EXPECT_TRUE (processIsGone (pid));
}
}
