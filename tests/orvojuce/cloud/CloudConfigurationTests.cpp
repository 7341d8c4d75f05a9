#include "orvojuce/cloud/CloudCredentials.h"
#include "orvojuce/cloud/CloudEndpoints.h"
#include "orvojuce/cloud/CloudPath.h"
#include "orvojuce/net/ServiceConfiguration.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using orvojuce::CloudEndpoints;
using Service = CloudEndpoints::Service;

TEST (CloudEndpoints, BaseGuard)
{
    const struct { const char* base; bool accepted; } cases[] = {
        { "https://oauth.example.com", true },
        { "https://api.example.com:8443/drive-prefix/", true },
        { "HTTPS://api.example.com", true },
        { "http://127.0.0.1:41234/google-oauth", true },
        { "http://[::1]:41234", true },
        { "http://localhost:8080", true },
        { "http://localhost", true },
        { "http://api.example.com", false },
        { "http://127.0.0.2:80", false },
        { "http://127.0.0.1.example.com", false },
        { "http://localhost.example.com", false },
        { "http://127.0.0.1@evil.example.com", false },
        { "http://evil.example.com#@127.0.0.1", false },
        { "http://127.0.0.1:80x", false },
        { "http://[::2]:80", false },
        { "https://", false },
        { "https:///path", false },
        { "https://host name", false },
        { "https://host/?q=1", false },
        { "ftp://files.example.com", false },
        { "file:///etc/passwd", false },
        { "//api.example.com", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CloudEndpoints::checkBase (c.base).isEmpty(), c.accepted) << c.base;
}

TEST (CloudEndpoints, AddressesFromProperties)
{
    juce::PropertySet properties;
    properties.setValue ("googleOAuthBase", " http://127.0.0.1:5000/google-oauth/ ");
    properties.setValue ("googleDriveBase", "http://drive.example.com");
    properties.setValue ("microsoftGraphBase", "https://graph.example.com//");
    const auto endpoints = CloudEndpoints::fromProperties (properties);

    const auto token = endpoints.addressOf (Service::googleOAuth, "/token");
    EXPECT_TRUE (token.isValid());
    EXPECT_EQ (token.url, "http://127.0.0.1:5000/google-oauth/token");
    EXPECT_EQ (endpoints.addressOf (Service::microsoftGraph, "/v1.0/me").url, "https://graph.example.com/v1.0/me");

    const auto plainHttp = endpoints.addressOf (Service::googleDrive, "/drive/v3/files");
    EXPECT_FALSE (plainHttp.isValid());
    EXPECT_EQ (plainHttp.url, "");
    EXPECT_EQ (plainHttp.error, "The cloud setting \"googleDriveBase\" is not an https address.");

    const auto missing = endpoints.addressOf (Service::microsoftLogin, "/consumers/oauth2/v2.0/token");
    EXPECT_EQ (missing.error, "The cloud setting \"microsoftLoginBase\" is not set.");
    EXPECT_EQ (missing.url, "");
}

/** The documented example is the one place the real services' values live: read as the
    service configuration, it must name every setting, pass the guard and carry no credential. */
TEST (CloudEndpoints, ExampleConfigurationIsComplete)
{
    const velt::test::TemporaryHome home;
    const juce::File example (juce::String (VELT_SOURCE_DIR) + "/orvojuce/cloud/cloud-services.example.settings");
    ASSERT_TRUE (example.existsAsFile());
    EXPECT_TRUE (CloudEndpoints::load().googleOAuthBase.isEmpty()) << "no configuration, no address";

    ::setenv ("VELT3_SERVICES_FILE", example.getFullPathName().toRawUTF8(), 1);
    const auto endpoints = CloudEndpoints::load();
    const auto credentials = orvojuce::CloudCredentials::load();
    const auto file = orvojuce::ServiceConfiguration::load();
    ::unsetenv ("VELT3_SERVICES_FILE");

    for (const auto service : { Service::googleOAuth, Service::googleDrive, Service::microsoftLogin, Service::microsoftGraph,
                                Service::googleVerification, Service::microsoftVerification })
    {
        const auto address = endpoints.addressOf (service);
        EXPECT_TRUE (address.isValid()) << address.error;
        EXPECT_TRUE (address.url.startsWith ("https://")) << CloudEndpoints::settingName (service);
    }

    EXPECT_TRUE (endpoints.googleDriveScope.endsWith ("/auth/drive.file"));

    EXPECT_TRUE (credentials.googleClientId.isEmpty() && credentials.googleClientSecret.isEmpty()
                 && credentials.oneDriveClientId.isEmpty() && credentials.oneDriveClientSecret.isEmpty());
    for (const auto* key : { "googleClientId", "googleClientSecret", "oneDriveClientId", "oneDriveClientSecret" })
        EXPECT_TRUE (file.containsKey (key)) << key;
}

TEST (CloudCredentials, ReadFromProperties)
{
    juce::PropertySet properties;
    properties.setValue ("googleClientId", "dummy-google-id");
    properties.setValue ("googleClientSecret", "dummy-google-secret");
    properties.setValue ("oneDriveClientId", "dummy-onedrive-id");
    const auto credentials = orvojuce::CloudCredentials::fromProperties (properties);

    EXPECT_EQ (credentials.googleClientId, "dummy-google-id");
    EXPECT_EQ (credentials.googleClientSecret, "dummy-google-secret");
    EXPECT_EQ (credentials.oneDriveClientId, "dummy-onedrive-id");
    EXPECT_EQ (credentials.oneDriveClientSecret, "");
}

TEST (CloudPath, SplitTable)
{
    const struct { const char* path; const char* pieces; } accepted[] = {
        { "a/b", "a|b" }, { "a//b", "a|b" }, { "a\\b", "a|b" }, { "a/ /b/", "a|b" }, { " /a", "a" },
        { "a/ b /c", "a| b |c" }, { "a/~x/.hidden/...", "a|~x|.hidden|..." }, { "", "" }, { "  ", "" },
    };

    for (const auto& c : accepted)
    {
        const auto pieces = orvojuce::CloudPath::split (c.path);
        ASSERT_TRUE (pieces.has_value()) << c.path;
        EXPECT_EQ (pieces->joinIntoString ("|"), c.pieces) << c.path;
    }

    for (const auto* path : { "/a", "\\a", "~", "~a", "~/a", ".", "..", "a/.", "a/../b", "a\\..", "./a" })
        EXPECT_FALSE (orvojuce::CloudPath::split (path).has_value()) << path;
}

TEST (CloudPath, ServicePathTable)
{
    const struct { const char* path; const char* pieces; } accepted[] = {
        { "/a//b/", "a|b" }, { "a\\b", "a\\b" }, { " a / /b", " a |b" }, { "~/x", "~|x" }, { "///", "" }, { "", "" },
        { "a/.hidden/...", "a|.hidden|..." },
    };

    for (const auto& c : accepted)
    {
        const auto pieces = orvojuce::CloudPath::splitServicePath (c.path);
        ASSERT_TRUE (pieces.has_value()) << c.path;
        EXPECT_EQ (pieces->joinIntoString ("|"), c.pieces) << c.path;
    }

    for (const auto* path : { ".", "..", "/..", "a/.", "a/../b", "./a" })
        EXPECT_FALSE (orvojuce::CloudPath::splitServicePath (path).has_value()) << path;
}
}
