#include "CloudSides.h"

#include "GoogleDriveSession.h"
#include "OneDriveSession.h"

#include "orvojuce/cloud/OrvoLocalStorageProvider.h"

#include <gtest/gtest.h>

namespace velt::test
{
namespace
{
    const char* const folderMimeType = "application/vnd.google-apps.folder";

    /** A whole second a minute ago: service times that a cache file's time can match. */
    juce::int64 wholeSecondInThePast()
    {
        return (juce::Time::currentTimeMillis() / 1000 - 60) * 1000;
    }

    juce::MemoryBlock decoded (const juce::var& base64)
    {
        juce::MemoryOutputStream bytes;
        juce::Base64::convertFromBase64 (bytes, base64.toString());
        return bytes.getMemoryBlock();
    }

    /** What the two sides do alike with their sessions. */
    template <typename Session>
    class SessionSide : public CloudSide
    {
    public:
        SessionSide()
        {
            session.signIn();
            attach (*session.provider);
        }

        CloudSession& getSession() override { return session; }
        OrvoCachedCloudProvider& getProvider() override { return *session.provider; }
        long countHolders() const override { return session.provider.use_count(); }

        void reset() override
        {
            EXPECT_TRUE (session.services.reset());
            session.forgetRequests();
            session.signIn();
            cacheRoot.deleteRecursively();
        }

    protected:
        Session session;
    };

    class OneDriveSide : public SessionSide<OneDriveSession>
    {
    public:

        juce::Time seedCloudCopy (const juce::String& path, const juce::MemoryBlock& content) override
        {
            const auto modified = wholeSecondInThePast();
            session.seedItem (path, content, modified);
            return juce::Time (modified);
        }

        juce::MemoryBlock cloudContent (const juce::String& path) override { return session.graphContent (path); }

        int countUploads() override
        {
            int puts = 0;

            for (const auto& request : session.graphRequests())
                puts += request.method == "PUT" ? 1 : 0;

            return puts;
        }

        void failNextMetadata() override
        {
            session.script (ScriptedAnswer::text (500, "{}", "/microsoft-graph/v1.0/me/drive/root:/").onlyFor ("GET").once());
        }

        void failNextDownload() override
        {
            session.script (ScriptedAnswer::text (403, "denied", "/download/").once());
        }

        juce::String downloadFailureText() const override { return "Failed to download file content."; }

        bool holdUploads (const juce::StringArray& paths) override
        {
            session.holdUploads (paths);
            return true;
        }
    };

    class GoogleDriveSide : public SessionSide<GoogleDriveSession>
    {
    public:

        juce::Time seedCloudCopy (const juce::String& path, const juce::MemoryBlock& content) override
        {
            const auto modified = wholeSecondInThePast();
            const auto pieces = juce::StringArray::fromTokens (path, "/", "");
            juce::String parent ("root");

            for (int i = 0; i < pieces.size(); ++i)
            {
                const auto last = i == pieces.size() - 1;
                auto item = jsonObject ({ { "name", pieces[i] }, { "parents", juce::Array<juce::var> { parent } },
                                          { "modifiedTime", modified } });

                if (last)
                    item.getDynamicObject()->setProperty ("contentBase64", juce::Base64::toBase64 (content.getData(), content.getSize()));
                else
                    item.getDynamicObject()->setProperty ("mimeType", folderMimeType);

                parent = session.services.seed (jsonObject ({ { "driveItems", juce::Array<juce::var> { item } } }))["driveIds"][0].toString();
            }

            return juce::Time (modified);
        }

        juce::MemoryBlock cloudContent (const juce::String& path) override
        {
            juce::String parent ("root");
            juce::var item;

            for (const auto& piece : juce::StringArray::fromTokens (path, "/", ""))
            {
                item = session.findItem (piece, parent);
                parent = item["id"].toString();
            }

            return decoded (item["contentBase64"]);
        }

        int countUploads() override { return (int) session.requestsTo ("/google-drive/upload/").size(); }

        void failNextMetadata() override
        {
            session.services.getServer().script (ScriptedAnswer::text (500, "{}", "/google-drive/drive/v3/files?").once());
        }

        void failNextDownload() override
        {
            session.services.getServer().script (ScriptedAnswer::text (403, "{}", "/google-drive/drive/v3/files/").once());
        }

        juce::String downloadFailureText() const override { return "Failed to download file content."; }

        bool holdUploads (const juce::StringArray&) override { return false; }
    };
}

SyncReports::Receiver SyncReports::receiver() const
{
    return [shared = shared, hook = &onReport] (SyncStatus status, const juce::String& text)
    {
        if (*hook)
            (*hook) (status, text);

        const juce::ScopedLock lock (shared->lock);
        shared->reports.add (juce::String ((int) status) + " " + text);
    };
}

juce::StringArray SyncReports::get() const
{
    const juce::ScopedLock lock (shared->lock);
    return shared->reports;
}

void CloudSide::attach (OrvoCachedCloudProvider& provider)
{
    cacheRoot = getSession().home.getFolder().getChildFile ("cache");
    provider.setLocalProvider (orvojuce::OrvoLocalStorageProvider::create (cacheRoot));
    provider.onSyncStatusChanged = reports.receiver();
}

LoadCalls CloudSide::load (const juce::String& path)
{
    auto calls = std::make_shared<LoadCalls>();

    getProvider().loadFile (path, [calls] (bool ok, juce::MemoryBlock bytes, juce::String text)
    {
        calls->calls.emplace_back (ok, ok ? bytes.toString() : text);
        calls->onMessageThread = calls->onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    });

    calls->insideTheCall = calls->calls.size();
    EXPECT_TRUE (pumpUntil ([&] { return calls.use_count() == 1 && countHolders() == 1; }));
    return *calls;
}

bool CloudSide::drain()
{
    return pumpUntil ([this] { return countHolders() == 1; });
}

std::vector<CloudSideCase> cloudSideCases()
{
    return {
        { "OneDrive", [] { return std::unique_ptr<CloudSide> (std::make_unique<OneDriveSide>()); } },
        { "GoogleDrive", [] { return std::unique_ptr<CloudSide> (std::make_unique<GoogleDriveSide>()); } },
    };
}

std::string labelOf (const ::testing::TestParamInfo<CloudSideCase>& info)
{
    return info.param.label;
}
}
