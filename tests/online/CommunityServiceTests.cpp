#include "online/CommunityService.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

using velt::test::LoopbackServer;
using velt::test::ScriptedAnswer;

TEST (CommunityService, EscapesFieldsByteByByteKeepingOnlyUnreservedCharacters)
{
    struct Case { const char* text; const char* escaped; };
    const Case cases[] {
        { "Brass Lead", "Brass%20Lead" },
        { "a_b-c.d~e(f)", "a_b-c.d~e(f)" },
        { "\xc3\xa9t\xc3\xa9 / \xe9\x9f\xb3", "%C3%A9t%C3%A9%20%2F%20%E9%9F%B3" },
        { "50%+\"q\"\r\n", "50%25%2B%22q%22%0D%0A" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CommunityService::escapeFieldText (juce::String::fromUTF8 (c.text)), c.escaped) << c.text;
}

TEST (CommunityService, EscapesJsonStringsOnlyWhereJsonNeedsIt)
{
    EXPECT_EQ (CommunityService::escapeJsonText (juce::String::fromUTF8 ("a\"b\\c\nd\te\x01 \xc3\xa9/")),
               juce::String::fromUTF8 ("a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9/"));
}

TEST (CommunityService, RefusesStoragePathsThatLeaveTheFileHostUnsent)
{
    LoopbackServer files;
    ASSERT_TRUE (files.isRunning());
    files.script (ScriptedAnswer::text (200, "<VELTState/>"));

    const CommunityService service ({ {}, {}, files.getBaseUrl() + "/files/" });
    orvojuce::HttpClient client;

    for (const auto* path : { "../secret", "a/../../b", "x?y=1", "x#frag", "https://evil.example/x", "//evil.example/x",
                              "@evil.example/x", "%2e%2e/x", "a%2Fb", "a\\b", "a b", "javascript:x", "" })
    {
        const auto result = service.downloadPatch (client, path);
        EXPECT_FALSE (result.downloaded) << path;
    }

    EXPECT_TRUE (files.getRequests().empty());

    const auto good = service.downloadPatch (client, "2024/u1:v2.veltprog");
    EXPECT_TRUE (good.downloaded);
    ASSERT_EQ (files.getRequests().size(), 1u);
    EXPECT_EQ (files.getRequests()[0].target, "/files/2024/u1:v2.veltprog");
}
