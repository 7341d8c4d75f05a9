#include "CloudSession.h"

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

OrvoCachedCloudProvider::FileInfoCallback Answers::info()
{
    return [keep = answer] (bool ok, FileInfo info)
    {
        note (*keep);
        keep->ok = ok;
        keep->info = info;
    };
}

std::function<void (bool, int, juce::var)> Answers::api()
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

bool CloudSession::pumpUntil (const std::function<bool()>& done)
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

void CloudSession::forgetRequests()
{
    forgottenRequests = services.getServer().getRequests().size();
}

std::vector<RecordedRequest> CloudSession::requestsTo (const juce::String& prefix)
{
    auto all = services.getServer().getRequests();
    std::vector<RecordedRequest> matching;

    for (auto i = forgottenRequests; i < all.size(); ++i)
        if (all[i].target.startsWith (prefix))
            matching.push_back (std::move (all[i]));

    return matching;
}

juce::String CloudSession::closedBase()
{
    // A port that was free a moment ago and has nobody listening on it now.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String (port);
}

}
