#include "OneDriveSession.h"

#include <gtest/gtest.h>

namespace velt::test::onedrive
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

OrvoOneDriveProvider::MetadataCallback Answers::info()
{
    return [keep = answer] (bool ok, FileInfo info)
    {
        note (*keep);
        keep->ok = ok;
        keep->info = info;
    };
}

OrvoOneDriveProvider::ApiCallback Answers::api()
{
    return [keep = answer] (bool ok, int status, juce::var json)
    {
        note (*keep);
        keep->ok = ok;
        keep->status = status;
        keep->json = json;
        keep->text = json.toString();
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

std::shared_ptr<OrvoOneDriveProvider> OneDriveSession::makeProvider (const orvojuce::CloudEndpoints& endpointsToUse) const
{
    return OrvoOneDriveProvider::create (CloudServices::getCredentials(), endpointsToUse);
}

orvojuce::CloudTokenStore OneDriveSession::tokenStore()
{
    return orvojuce::CloudTokenStore::named (orvojuce::CloudTokenStore::oneDriveFileName);
}

CloudServices::Tokens OneDriveSession::signIn()
{
    const auto tokens = services.grantTokens (CloudServices::Service::microsoft);
    EXPECT_TRUE (provider->setTokens (tokens.accessToken, tokens.refreshToken));
    return tokens;
}

CloudServices::Tokens OneDriveSession::storeExpired (const juce::String& refreshToken)
{
    const auto tokens = services.grantTokens (CloudServices::Service::microsoft, 3600, refreshToken);
    EXPECT_TRUE (tokenStore().save ({ tokens.accessToken, tokens.refreshToken, juce::Time::currentTimeMillis() - 1000 }));
    provider = makeProvider (endpoints);
    return tokens;
}

bool OneDriveSession::pumpUntil (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + settleLimitMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

bool OneDriveSession::settle (const Answers& answers, int calls)
{
    return pumpUntil ([&] { return answers->calls >= calls && answers.allReleased() && provider.use_count() == 1; });
}

void OneDriveSession::forgetRequests()
{
    forgottenRequests = services.getServer().getRequests().size();
}

std::vector<RecordedRequest> OneDriveSession::requestsTo (const juce::String& prefix)
{
    auto all = services.getServer().getRequests();
    std::vector<RecordedRequest> matching;

    for (auto i = forgottenRequests; i < all.size(); ++i)
        if (all[i].target.startsWith (prefix))
            matching.push_back (std::move (all[i]));

    return matching;
}

void OneDriveSession::script (const ScriptedAnswer& answer)
{
    EXPECT_TRUE (services.getServer().script (answer));
}

void OneDriveSession::seedItem (const juce::String& path, const juce::MemoryBlock& content, juce::int64 modifiedMs)
{
    auto item = jsonObject ({ { "path", path }, { "contentBase64", juce::Base64::toBase64 (content.getData(), content.getSize()) } });

    if (modifiedMs != 0)
        item.getDynamicObject()->setProperty ("modifiedTime", modifiedMs);

    EXPECT_FALSE (services.seed (jsonObject ({ { "graphItems", juce::Array<juce::var> { item } } })).isVoid());
}

void OneDriveSession::seedFolder (const juce::String& path)
{
    const auto item = jsonObject ({ { "path", path }, { "folder", true } });
    EXPECT_FALSE (services.seed (jsonObject ({ { "graphItems", juce::Array<juce::var> { item } } })).isVoid());
}

juce::var OneDriveSession::graphItem (const juce::String& path)
{
    const auto state = services.getState();

    if (const auto* items = state["graph"].getArray())
        for (const auto& item : *items)
            if (item["path"].toString() == path)
                return item;

    return {};
}

juce::MemoryBlock OneDriveSession::graphContent (const juce::String& path)
{
    juce::MemoryOutputStream decoded;
    juce::Base64::convertFromBase64 (decoded, graphItem (path)["contentBase64"].toString());
    return decoded.getMemoryBlock();
}

juce::var OneDriveSession::leaks()
{
    return services.getState()["leaks"];
}

void OneDriveSession::holdUploads (const juce::StringArray& paths)
{
    juce::Array<juce::var> held;

    for (const auto& path : paths)
        held.add (path);

    const auto settings = jsonObject ({ { "microsoft", jsonObject ({ { "holdPuts", held } }) } });
    EXPECT_FALSE (services.seed (jsonObject ({ { "settings", settings } })).isVoid());
}

juce::String OneDriveSession::graphUrl (const juce::String& tail) const
{
    return endpoints.microsoftGraphBase + "/v1.0/me/drive/root:/" + tail;
}

juce::String OneDriveSession::closedBase()
{
    // A port that was free a moment ago and has nobody listening on it now.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String (port);
}
}
