#include "online/UpdateService.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

using velt::test::LoopbackServer;
using velt::test::ScriptedAnswer;

TEST (UpdateService, ComparesVersionsPartByPartAsNumbers)
{
    struct Case { const char* latest; bool newer; };
    const Case cases[] {
        { "1.50.91", false }, { "1.50.100", true }, { "1.6", false }, { "1.50.91.1", true }, { "1.50", false },
        { " 1.50.92 ", true }, { "2", true }, { "1.50.91.0", false }, { "1.50.9x1", false }, { "1.51beta", true },
        { "x.y", false }, { "1.50.+92", true }, { "1.50.-1", false }, { "", false }, { "99999999999999999999", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateService::isNewerVersion ("1.50.91", c.latest), c.newer) << c.latest;

    EXPECT_EQ (UpdateService::getInstalledVersion(), "1.50.91");
}

TEST (UpdateService, ChoosesTheBaseOfTheConfiguredChannel)
{
    UpdateService::Configuration configuration { "dev", "https://dev", "https://beta", "https://prod", "VELT3" };
    EXPECT_EQ (configuration.selectBase(), "https://dev");
    configuration.releaseChannel = "beta";
    EXPECT_EQ (configuration.selectBase(), "https://beta");
    configuration.releaseChannel = "Dev";
    EXPECT_EQ (configuration.selectBase(), "https://prod");
}

TEST (UpdateService, ReadsTheLatestReleaseOfAProduct)
{
    LoopbackServer server;
    ASSERT_TRUE (server.isRunning());
    orvojuce::HttpClient client;

    server.script (ScriptedAnswer::text (200, R"({"latest": {"windows": {"version": " 1.51.0 "}},
        "productPageUrl": "null", "downloadPageUrl": " https://example.org/download "})"));
    UpdateReleaseInfo info;
    ASSERT_TRUE (UpdateService::fetchLatestRelease (client, server.getBaseUrl() + "///", "VELT3", info));
    EXPECT_EQ (info.version, "1.51.0");
    EXPECT_TRUE (info.productPageUrl.isEmpty());
    EXPECT_EQ (info.downloadPageUrl, "https://example.org/download");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].requestLine, "GET /products/VELT3/release HTTP/1.1");

    const char* const refused[] {
        R"({"latest": {"mac": {"version": "9.0"}}})",
        R"({"latest": {"windows": {"version": ""}}})",
        R"({"latest": "9.0"})",
        R"(["9.0"])",
        "not json",
    };

    for (const auto* body : refused)
    {
        server.reset();
        server.script (ScriptedAnswer::text (200, body));
        UpdateReleaseInfo none;
        EXPECT_FALSE (UpdateService::fetchLatestRelease (client, server.getBaseUrl(), "VELT3", none)) << body;
    }

    server.reset();
    server.script (ScriptedAnswer::text (404, R"({"latest": {"windows": {"version": "9.0"}}})"));
    UpdateReleaseInfo notFound;
    EXPECT_FALSE (UpdateService::fetchLatestRelease (client, server.getBaseUrl(), "VELT3", notFound));
}
