#include "GoogleDriveSession.h"

#include <gtest/gtest.h>

namespace velt::test
{
namespace
{
    constexpr juce::uint32 settleLimitMs = 30000;
}

void Answers::note (Answer& answer)
{
    ++answer.calls;
    answer.onMessageThread = answer.onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
}

OrvoCloudStorageProvider::ResultCallback Answers::result()
{
    return [keep = answer] (bool ok, juce::String text)
    {
        note (*keep);
        keep->ok = ok;
        keep->text = text;
    };
}

OrvoCloudStorageProvider::DataCallback Answers::data()
{
    return [keep = answer] (bool ok, juce::MemoryBlock bytes, juce::String text)
    {
        note (*keep);
        keep->ok = ok;
        keep->data = std::move (bytes);
        keep->text = text;
    };
}

OrvoCloudStorageProvider::ListCallback Answers::list()
{
    return [keep = answer] (bool ok, juce::Array<FileInfo> files, juce::String text)
    {
        note (*keep);
        keep->ok = ok;
        keep->files = files;
        keep->text = text;
    };
}

OrvoGoogleDriveProvider::FileInfoCallback Answers::info()
{
    return [keep = answer] (bool ok, FileInfo info)
    {
        note (*keep);
        keep->ok = ok;
        keep->info = info;
    };
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

GoogleDriveSession::GoogleDriveSession() = default;

std::shared_ptr<OrvoGoogleDriveProvider> GoogleDriveSession::makeProvider (const orvojuce::CloudEndpoints& endpointsToUse) const
{
    return OrvoGoogleDriveProvider::create (CloudServices::getCredentials(), endpointsToUse);
}

orvojuce::CloudTokenStore GoogleDriveSession::tokenStore() const
{
    return orvojuce::CloudTokenStore::named (orvojuce::CloudTokenStore::googleDriveFileName);
}

CloudServices::Tokens GoogleDriveSession::signIn (int expiresInSeconds)
{
    const auto tokens = services.grantTokens (CloudServices::Service::google, expiresInSeconds);
    provider->setTokens (tokens.accessToken, tokens.refreshToken);
    return tokens;
}

CloudServices::Tokens GoogleDriveSession::storeExpired (const juce::String& refreshToken)
{
    const auto tokens = services.grantTokens (CloudServices::Service::google, 3600, refreshToken);
    tokenStore().save ({ tokens.accessToken, tokens.refreshToken, juce::Time::currentTimeMillis() - 1000 });
    provider = makeProvider (endpoints);
    return tokens;
}

bool GoogleDriveSession::pumpUntil (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + settleLimitMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // Anything posted together with the awaited answer is delivered as well.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return true;
}

bool GoogleDriveSession::settle (const Answers& answers, int calls)
{
    return pumpUntil ([&] { return answers->calls >= calls && provider.use_count() == 1; });
}

Answer GoogleDriveSession::answerOf (const std::function<void (Answers&)>& start)
{
    Answers answers;
    start (answers);
    EXPECT_EQ (answers->calls, 0) << "answered inside the call";
    EXPECT_TRUE (settle (answers));
    EXPECT_EQ (answers->calls, 1);
    EXPECT_TRUE (answers->onMessageThread);
    return answers.get();
}

bool GoogleDriveSession::drain()
{
    return pumpUntil ([&] { return provider.use_count() == 1; });
}

void GoogleDriveSession::forgetRequests()
{
    forgottenRequests = services.getServer().getRequests().size();
}

std::vector<RecordedRequest> GoogleDriveSession::requestsTo (const juce::String& prefix)
{
    auto all = services.getServer().getRequests();
    std::vector<RecordedRequest> matching;

    for (auto i = forgottenRequests; i < all.size(); ++i)
        if (all[i].target.startsWith (prefix))
            matching.push_back (std::move (all[i]));

    return matching;
}

juce::Array<juce::var> GoogleDriveSession::driveItems()
{
    const auto state = services.getState();

    if (const auto* items = state["drive"].getArray())
        return *items;

    return {};
}

juce::var GoogleDriveSession::findItem (const juce::String& name, const juce::String& parent)
{
    for (const auto& item : driveItems())
        if (item["name"].toString() == name && item["parents"][0].toString() == parent)
            return item;

    return {};
}

juce::String GoogleDriveSession::seedFile (const juce::String& name, const juce::MemoryBlock& content, const juce::String& parent)
{
    const juce::Array<juce::var> items { jsonObject ({ { "name", name }, { "parents", juce::Array<juce::var> { parent } },
                                                       { "contentBase64", juce::Base64::toBase64 (content.getData(), content.getSize()) } }) };
    return services.seed (jsonObject ({ { "driveItems", items } }))["driveIds"][0].toString();
}

juce::String GoogleDriveSession::seedFolder (const juce::String& name, const juce::String& parent)
{
    const juce::Array<juce::var> items { jsonObject ({ { "name", name }, { "parents", juce::Array<juce::var> { parent } },
                                                       { "mimeType", "application/vnd.google-apps.folder" } }) };
    return services.seed (jsonObject ({ { "driveItems", items } }))["driveIds"][0].toString();
}

juce::String GoogleDriveSession::closedBase()
{
    // A port that was free a moment ago and has nobody listening on it now.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String (port);
}
}
