#include "OneDriveSession.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

constexpr juce::int64 tokenLifetimeMs = 3500000;
const char* const tokenPath = "/microsoft-login/consumers/oauth2/v2.0/token";

class OneDriveSignIn : public ::testing::Test
{
protected:
    /** authenticate, checking that the answer is posted rather than given inside the call. */
    Answer authenticate()
    {
        return session.answerOf ([this] (Answers& answers) { session.provider->authenticate (answers.result()); });
    }

    OneDriveSession session;
};

TEST_F (OneDriveSignIn, SetTokensKeepsTheStoredRefreshTokenAndIsReadBack)
{
    const auto before = juce::Time::currentTimeMillis();
    EXPECT_TRUE (session.provider->setTokens ("access-1", "refresh-1"));
    EXPECT_TRUE (session.provider->setTokens ("access-2", ""));
    const auto after = juce::Time::currentTimeMillis();

    const auto saved = session.tokenStore().load();
    EXPECT_EQ (saved.accessToken, "access-2");
    EXPECT_EQ (saved.refreshToken, "refresh-1") << "an empty refresh token keeps the stored one, in the file too";
    EXPECT_GE (saved.tokenExpiry, before + tokenLifetimeMs);
    EXPECT_LE (saved.tokenExpiry, after + tokenLifetimeMs);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
    EXPECT_EQ (session.provider->getTokenFilePath().getFileName(), "onedrive_tokens.json");

    // Tokens that would break a header line or a form are refused and change nothing.
    EXPECT_FALSE (session.provider->setTokens ("access\r\nX-Injected: 1", "refresh-3"));
    EXPECT_FALSE (session.provider->setTokens ("access-3", juce::String ("refresh") + juce::String::charToString (1)));
    EXPECT_EQ (session.tokenStore().load(), saved);

    // A new provider signs in from the file, as after a restart.
    session.provider = session.makeProvider (session.endpoints);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
    EXPECT_TRUE (session.provider->isTokenValid());

    session.provider->signOut();
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_FALSE (session.provider->getTokenFilePath().exists());
    EXPECT_FALSE (session.provider->isTokenValid());
}

TEST_F (OneDriveSignIn, AnExpiryEqualToNowIsNotValid)
{
    const auto now = juce::Time::currentTimeMillis();
    ASSERT_TRUE (session.tokenStore().save ({ "access", "refresh", now }));
    session.provider = session.makeProvider (session.endpoints);

    EXPECT_FALSE (session.provider->isTokenValid());
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
}

TEST_F (OneDriveSignIn, AuthenticateAnswersEveryBranchOnALaterTurn)
{
    // Nothing stored: the device flow, and nothing sent.
    auto answer = authenticate();
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "device flow authentication required");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);

    // A valid token: no traffic.
    session.signIn();
    answer = authenticate();
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.text, "Already authenticated");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
    EXPECT_TRUE (session.services.getServer().getRequests().empty());
}

TEST_F (OneDriveSignIn, ExpiredTokenIsRefreshedWithTheExactForm)
{
    // The service announces 60 s; the provider still counts 3,500,000 ms.
    session.services.seed (jsonObject ({ { "settings", jsonObject ({ { "microsoft", jsonObject ({ { "expiresIn", 60 } }) } }) } }));
    const auto stored = session.storeExpired ("1//r+t/x");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);

    Answers answers;
    const auto before = juce::Time::currentTimeMillis();
    session.provider->authenticate (answers.result());
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticating);
    ASSERT_TRUE (session.settle (answers));
    const auto after = juce::Time::currentTimeMillis();

    EXPECT_TRUE (answers->ok);
    EXPECT_EQ (answers->text, "Refreshed token successfully");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);

    const auto posts = session.tokenRequests();
    ASSERT_EQ (posts.size(), 1u);
    EXPECT_EQ (posts[0].target, tokenPath);
    EXPECT_EQ (posts[0].method, "POST");
    EXPECT_EQ (posts[0].header ("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ (posts[0].bodyText(), "client_id=dummy-onedrive-client-id&scope=files.ReadWrite%20offline_access"
                                    "&refresh_token=1%2F%2Fr%2Bt%2Fx&grant_type=refresh_token");
    EXPECT_FALSE (posts[0].bodyText().contains ("client_secret"));

    const auto saved = session.tokenStore().load();
    EXPECT_NE (saved.accessToken, stored.accessToken);
    EXPECT_TRUE (saved.accessToken.startsWith ("at-microsoft-"));
    EXPECT_EQ (saved.refreshToken, "1//r+t/x") << "the answer held no refresh token";
    EXPECT_GE (saved.tokenExpiry, before + tokenLifetimeMs);
    EXPECT_LE (saved.tokenExpiry, after + tokenLifetimeMs);
}

TEST_F (OneDriveSignIn, RefusedRefreshEndsNotAuthenticatedWithTheAnswer)
{
    const auto stored = session.storeExpired();
    const juce::String refusal ("{\"error\": \"invalid_grant\", \"error_description\": \"expired\"}");
    session.script (ScriptedAnswer::text (400, refusal, tokenPath).once());

    Answers answers;
    session.provider->authenticate (answers.result());
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticating);
    ASSERT_TRUE (session.settle (answers));

    EXPECT_FALSE (answers->ok);
    EXPECT_EQ (answers->text, "Refresh token failed. Status: 400, Response: " + refusal);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_EQ (session.tokenStore().load().refreshToken, stored.refreshToken) << "a failed refresh keeps the tokens";
}

TEST_F (OneDriveSignIn, RefreshAnswersThatCannotBeUsed)
{
    struct Case
    {
        const char* label;
        int status;
        juce::String body;
        juce::String message;
    };

    const juce::String prefix ("Refresh token failed. Status: ");
    const std::vector<Case> cases {
        { "not JSON", 200, "<html>ok</html>", prefix + "200, Response: <html>ok</html>" },
        { "not an object", 200, "[\"access_token\"]", prefix + "200, Response: [\"access_token\"]" },
        { "no access token", 200, "{\"token_type\": \"Bearer\"}", prefix + "200, Response: {\"token_type\": \"Bearer\"}" },
        { "control characters", 200, "{\"access_token\": \"a\\r\\nb\"}", prefix + "200, Response: a token holds control characters." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        session.storeExpired();
        session.script (ScriptedAnswer::text (c.status, c.body, tokenPath).once());

        const auto answer = authenticate();
        EXPECT_FALSE (answer.ok);
        EXPECT_EQ (answer.text, c.message);
        EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    }

    // No token service at all.
    session.storeExpired();
    auto unreachable = session.endpoints;
    unreachable.microsoftLoginBase = OneDriveSession::closedBase() + "/microsoft-login";
    session.provider = session.makeProvider (unreachable);
    EXPECT_EQ (authenticate().text, "Network error: Stream creation failed.");
}
}
