#include "GoogleDriveSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace velt::test;

juce::String listingUrl (const GoogleDriveSession& session)
{
    return session.endpoints.googleDriveBase + "/drive/v3/files?q=%27root%27%20in%20parents%20and%20trashed%20%3D%20false&fields=files(id)";
}

TEST (GoogleDriveLifetime, ReleasedProviderFinishesItsWork)
{
    GoogleDriveSession session;
    const auto file = session.seedFile ("f.bin", bytesOf ("f"));

    // The token has expired, so every operation starts with a refresh of its own.
    session.storeExpired();
    Answers authenticated, listed, uploaded, downloaded, described;
    session.provider->authenticate (authenticated.result());
    session.provider->listFiles ("", listed.list());
    session.provider->uploadFile ("a/b.bin", bytesOf ("b"), "path", uploaded.result());
    session.provider->downloadFile (file, downloaded.data());
    session.provider->getFileInfo ("f.bin", described.info());

    const std::weak_ptr<OrvoGoogleDriveProvider> watched = session.provider;
    session.provider.reset();

    const std::initializer_list<const Answers*> all { &authenticated, &listed, &uploaded, &downloaded, &described };
    ASSERT_TRUE (session.pumpUntil ([&]
    {
        int calls = 0;

        for (const auto* answers : all)
            calls += (*answers)->calls;

        return watched.expired() && calls == (int) all.size();
    }));

    for (const auto* answers : all)
    {
        EXPECT_EQ ((*answers)->calls, 1);
        EXPECT_TRUE ((*answers)->ok) << (*answers)->text;
        EXPECT_TRUE ((*answers)->onMessageThread);
    }

    EXPECT_TRUE (sameBytes (downloaded->data, bytesOf ("f")));
    EXPECT_TRUE (session.findItem ("b.bin", session.findItem ("a")["id"].toString()).isObject());
}

TEST (GoogleDriveLifetime, RefreshesRaceRequestsWithoutTearingTheTokens)
{
    GoogleDriveSession session;
    session.storeExpired();
    const auto provider = session.provider;

    // A worker reads the tokens all the time, as the sync thread and blocking saves do.
    std::atomic<bool> stop { false };
    std::atomic<int> blockingAnswers { 0 };
    std::thread reader ([&, url = listingUrl (session)]
    {
        while (! stop)
        {
            int status = 0;
            provider->makeApiRequestBlocking (url, "GET", {}, {}, status);
            provider->isTokenValid();
            provider->getAuthStatus();
            blockingAnswers += status == 200 ? 1 : 0;
        }
    });

    // Every request finds the token expired and starts a refresh of its own.
    std::vector<Answers> answers (6);

    for (auto& a : answers)
        provider->makeApiRequest (listingUrl (session), "GET", {}, juce::String(), a.result());

    Answers authenticated;
    provider->authenticate (authenticated.result());

    const auto allAnswered = [&]
    {
        for (const auto& a : answers)
            if (a->calls == 0)
                return false;

        return authenticated->calls == 1;
    };

    const auto answered = session.pumpUntil (allAnswered);

    // Sign-in tokens and a sign-out arrive from the message thread while the worker still reads.
    provider->setTokens (session.services.grantTokens (CloudServices::Service::google).accessToken, "");
    session.pumpUntil ([&] { return blockingAnswers > 0; });
    provider->signOut();

    stop = true;
    reader.join();
    ASSERT_TRUE (answered);
    ASSERT_TRUE (session.pumpUntil ([&] { return provider.use_count() == 2; }));

    for (const auto& a : answers)
    {
        EXPECT_EQ (a->calls, 1);
        EXPECT_TRUE (a->ok) << a->text;
        EXPECT_TRUE (a->text.contains ("\"files\"")) << a->text;
    }

    EXPECT_TRUE (authenticated->ok);
    EXPECT_GT (blockingAnswers.load(), 0);
    EXPECT_EQ (session.tokenRequests().size(), answers.size() + 1);
    EXPECT_EQ (provider->getAuthStatus(), AuthStatus::NotAuthenticated);
}
}
