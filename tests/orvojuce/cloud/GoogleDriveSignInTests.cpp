#include "GoogleDriveSession.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

const char* const deviceFlow = "device flow authentication required";

class GoogleDriveSignIn : public ::testing::Test
{
protected:
    Answer authenticate()
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->authenticate (answers.result()); });
    }

    /** A request that needs a token, to see what a refresh left behind. */
    Answer probeRequest()
    {
        return session.answerOf ([&] (Answers& answers)
        {
            session.provider->makeApiRequest (session.endpoints.googleDriveBase + "/probe", "GET", {}, juce::String(), answers.result());
        });
    }

    void scriptTokenAnswer (const juce::String& body, int status = 200)
    {
        ASSERT_TRUE (session.services.getServer().script (
            ScriptedAnswer::text (status, body, "/google-oauth/token").header ("Content-Type", "application/json").once()));
    }

    GoogleDriveSession session;
};

TEST_F (GoogleDriveSignIn, AuthenticateWithoutCredentialsOrTokensSendsNothing)
{
    auto credentials = CloudServices::getCredentials();
    credentials.googleClientSecret.clear();
    session.storeExpired();
    session.provider = orvojuce::OrvoGoogleDriveProvider::create (credentials, session.endpoints);

    auto answer = authenticate();
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Client credentials not set.");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);

    session.tokenStore().remove();
    session.provider = session.makeProvider (session.endpoints);
    answer = authenticate();
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, deviceFlow);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);

    EXPECT_TRUE (session.services.getServer().getRequests().empty());
}

TEST_F (GoogleDriveSignIn, ValidTokenIsAnsweredWithoutTraffic)
{
    session.signIn();
    const auto answer = authenticate();

    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.text, "Already authenticated.");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
    EXPECT_TRUE (session.services.getServer().getRequests().empty());
}

TEST_F (GoogleDriveSignIn, ExpiredTokenIsRefreshedWithTheExactForm)
{
    const auto stored = session.storeExpired ("a+b/c");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);

    Answers answers;
    const auto before = juce::Time::currentTimeMillis();
    session.provider->authenticate (answers.result());
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticating);
    ASSERT_TRUE (session.settle (answers));
    const auto after = juce::Time::currentTimeMillis();

    EXPECT_TRUE (answers->ok);
    EXPECT_EQ (answers->text, "Authentication refreshed successfully.");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
    EXPECT_TRUE (session.provider->isTokenValid());

    const auto posts = session.tokenRequests();
    ASSERT_EQ (posts.size(), 1u);
    EXPECT_EQ (posts[0].method, "POST");
    EXPECT_EQ (posts[0].header ("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ (posts[0].bodyText(), "client_id=dummy-google-client-id&client_secret=dummy-google-client-secret"
                                    "&refresh_token=a%2Bb%2Fc&grant_type=refresh_token");

    // The answer holds no refresh token: the old one stays, in memory and in the file.
    const auto saved = session.tokenStore().load();
    EXPECT_NE (saved.accessToken, stored.accessToken);
    EXPECT_TRUE (saved.accessToken.startsWith ("at-google-"));
    EXPECT_EQ (saved.refreshToken, "a+b/c");
    EXPECT_GE (saved.tokenExpiry, before + 3500 * 1000);
    EXPECT_LE (saved.tokenExpiry, after + 3500 * 1000);

    session.provider = session.makeProvider (session.endpoints);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated) << "read back at creation";
}

TEST_F (GoogleDriveSignIn, FailedRefreshesEndInTheDeviceFlow)
{
    // A revoked refresh token: invalid_grant signs out and deletes the file.
    const auto stored = session.storeExpired();
    session.services.revoke (stored.refreshToken);
    auto answer = authenticate();
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, deviceFlow);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_FALSE (session.provider->getTokenFilePath().exists());
    EXPECT_EQ (session.tokenRequests().size(), 1u);

    answer = authenticate();
    EXPECT_EQ (answer.text, deviceFlow);
    EXPECT_EQ (session.tokenRequests().size(), 1u) << "no tokens left to refresh with";

    // A token service that cannot be reached changes nothing.
    session.storeExpired();
    const auto fileBefore = session.provider->getTokenFilePath().loadFileAsString();
    auto unreachable = session.endpoints;
    unreachable.googleOAuthBase = GoogleDriveSession::closedBase() + "/google-oauth";
    session.provider = session.makeProvider (unreachable);

    answer = authenticate();
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, deviceFlow);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_EQ (session.provider->getTokenFilePath().loadFileAsString(), fileBefore);
}

TEST_F (GoogleDriveSignIn, TokenLifetimeIsCutByOneHundredSeconds)
{
    const struct { const char* expiresIn; juce::int64 offsetSeconds; bool valid; } cases[] = {
        { "3600", 3500, true }, { "\"3600\"", 3500, true }, { "100", 0, false }, { "50", -50, false }, { nullptr, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expiresIn == nullptr ? "absent" : c.expiresIn);
        session.storeExpired();
        const auto storedExpiry = session.tokenStore().load().tokenExpiry;
        scriptTokenAnswer (juce::String ("{\"access_token\": \"at-scripted\"")
                           + (c.expiresIn == nullptr ? juce::String() : juce::String (", \"expires_in\": ") + c.expiresIn) + "}");

        const auto before = juce::Time::currentTimeMillis();
        const auto answer = authenticate();
        const auto after = juce::Time::currentTimeMillis();

        EXPECT_TRUE (answer.ok);
        EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
        EXPECT_EQ (session.provider->isTokenValid(), c.valid);

        const auto saved = session.tokenStore().load();
        EXPECT_EQ (saved.accessToken, "at-scripted");

        if (c.expiresIn == nullptr)
        {
            EXPECT_EQ (saved.tokenExpiry, storedExpiry);
        }
        else
        {
            EXPECT_GE (saved.tokenExpiry, before + c.offsetSeconds * 1000);
            EXPECT_LE (saved.tokenExpiry, after + c.offsetSeconds * 1000);
        }
    }
}

TEST_F (GoogleDriveSignIn, UnusableTokenAnswersChangeNoToken)
{
    // Each answer fails the refresh: the status shows the error, the tokens and file stay.
    const char* const answers[] = {
        "<html>Service Unavailable</html>",
        "[\"access_token\"]",
        "{}",
        "{\"access_token\": \"at\\r\\nX-Injected: 1\"}",
        "{\"access_token\": \"at-fine\", \"refresh_token\": \"rt\\u0001\"}",
        "{\"access_token\": \"at\\u007f\"}",
        "{\"error\": \"temporarily_unavailable\", \"error_description\": \"try later\"}",
    };

    for (const auto* body : answers)
    {
        SCOPED_TRACE (body);
        session.storeExpired();
        const auto fileBefore = session.provider->getTokenFilePath().loadFileAsString();
        scriptTokenAnswer (body, juce::String (body).contains ("error") ? 503 : 200);

        const auto answer = probeRequest();
        EXPECT_FALSE (answer.ok);
        EXPECT_EQ (answer.text, "Authentication required.");
        EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Error);
        EXPECT_EQ (session.provider->getTokenFilePath().loadFileAsString(), fileBefore);
        EXPECT_TRUE (session.driveRequests().empty());
    }

    // invalid_grant without a description: signed out, no file.
    session.storeExpired();
    scriptTokenAnswer ("{\"error\": \"invalid_grant\"}", 400);
    EXPECT_EQ (probeRequest().text, "Authentication required.");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_FALSE (session.provider->getTokenFilePath().exists());
}

TEST_F (GoogleDriveSignIn, SignInTokensAreStoredReadBackAndForgotten)
{
    const auto before = juce::Time::currentTimeMillis();
    ASSERT_TRUE (session.provider->setTokens ("at-panel", "rt-panel"));
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
    EXPECT_TRUE (session.provider->isTokenValid());

    auto saved = session.tokenStore().load();
    EXPECT_EQ (saved.accessToken, "at-panel");
    EXPECT_EQ (saved.refreshToken, "rt-panel");
    EXPECT_GE (saved.tokenExpiry, before + 3500000);
    EXPECT_LE (saved.tokenExpiry, juce::Time::currentTimeMillis() + 3500000);
    EXPECT_FALSE (session.provider->getTokenFilePath().loadFileAsString().contains ("at-panel")) << "stored protected";

    // An empty refresh token keeps the held one; a token that cannot be a header value changes nothing.
    EXPECT_TRUE (session.provider->setTokens ("at-second", ""));
    EXPECT_FALSE (session.provider->setTokens ("at\r\nX: y", "rt-other"));
    EXPECT_FALSE (session.provider->setTokens ("at-third", "rt\n"));
    EXPECT_FALSE (session.provider->setTokens ("", "rt-other"));
    saved = session.tokenStore().load();
    EXPECT_EQ (saved.accessToken, "at-second");
    EXPECT_EQ (saved.refreshToken, "rt-panel");

    // A later provider reads the file back; a stored token with a line break counts as none.
    session.provider = session.makeProvider (session.endpoints);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);
    EXPECT_TRUE (session.provider->isTokenValid());

    session.tokenStore().save ({ "at\nbad", "rt\rbad", juce::Time::currentTimeMillis() + 3600000 });
    session.provider = session.makeProvider (session.endpoints);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_FALSE (session.provider->isTokenValid());
    EXPECT_EQ (authenticate().text, deviceFlow);
    EXPECT_TRUE (session.tokenRequests().empty());

    session.provider->setTokens ("at-panel", "rt-panel");
    session.provider->signOut();
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_FALSE (session.provider->isTokenValid());
    EXPECT_FALSE (session.provider->getTokenFilePath().exists());
    session.provider->signOut();
    EXPECT_FALSE (session.provider->getTokenFilePath().exists());
}
}
