#include "processor/VeltAudioProcessor.h"

#include "files/CheckedXml.h"
#include "online/CommunityPatchList.h"
#include "online/CommunityService.h"
#include "online/UpdateChecker.h"
#include "processor/FetchPatchDataThread.h"
#include "processor/ProcessorMessages.h"
#include "programs/PatchHash.h"
#include "programs/ProgramTree.h"

namespace
{
constexpr juce::int64 patchListLifetimeMs = 300000;
}

//==============================================================================
VeltAudioProcessor::FetchPatchDataThread::FetchPatchDataThread (VeltAudioProcessor& processorToUse)
    : juce::Thread ("FetchPatchDataThread"), processor (processorToUse)
{
}

VeltAudioProcessor::FetchPatchDataThread::~FetchPatchDataThread()
{
    stop();
}

void VeltAudioProcessor::FetchPatchDataThread::stop()
{
    client.cancel();
    stopThread (-1);
}

void VeltAudioProcessor::FetchPatchDataThread::run()
{
    const auto text = processor.fetchPatchList();

    if (text.isEmpty())
        return;

    juce::Array<CommunityPatch> records;
    const auto wasArray = CommunityPatchList::parse (text, records);

    if (! wasArray)
        juce::Logger::writeToLog ("JSON data is not an array.");

    // The lists are read and changed only on the message thread: the records are installed
    // there, right before the listeners hear of them.
    (new PatchListUpdatedMessage (processor, [records = std::move (records), wasArray] (VeltAudioProcessor& p) mutable
                                  {
                                      p.installFetchedPatches (std::move (records), wasArray);
                                  }))
        ->post();
}

//==============================================================================
void VeltAudioProcessor::refreshPatchListIfStale()
{
    if ((juce::uint64) (serviceClock() - lastPatchFetchMs.load()) < (juce::uint64) patchListLifetimeMs)
        return;

    fetchPatchDataThread->startThread();
}

juce::String VeltAudioProcessor::fetchPatchList()
{
    return CommunityService::fromConfiguration().fetchPatchList (fetchPatchDataThread->getClient());
}

void VeltAudioProcessor::installFetchedPatches (juce::Array<CommunityPatch> records, bool wasArray)
{
    allPatches = std::move (records);

    if (wasArray)
        setPatchSearchText (patchSearchText);

    if (! allPatches.isEmpty())
        lastPatchFetchMs = serviceClock();
}

void VeltAudioProcessor::setPatchSearchText (const juce::String& text)
{
    patchSearchText = text;
    filteredPatches = CommunityPatchList::filter (allPatches, text);
}

void VeltAudioProcessor::sortPatchList (const juce::String& column, bool forwards)
{
    CommunityPatchSorter { column, forwards }.sort (filteredPatches);
    notifyPatchListChanged();
}

void VeltAudioProcessor::notifyPatchListChanged()
{
    (new PatchListUpdatedMessage (*this))->post();
}

void VeltAudioProcessor::removePatchByUuid (juce::Array<CommunityPatch>& patches, const juce::String& uuid)
{
    CommunityPatchList::removeByUuid (patches, uuid);
}

//==============================================================================
void VeltAudioProcessor::downloadPatch (int index)
{
    if (! juce::isPositiveAndBelow (index, filteredPatches.size()))
        return;

    if (filteredPatches.getReference (index).data.isNotEmpty())
    {
        (new PatchAlreadyDownloadedMessage (*this, index))->post();
        return;
    }

    orvojuce::HttpClient client;
    const auto result = CommunityService::fromConfiguration().downloadPatch (client, filteredPatches.getReference (index).s3Path);

    if (! result.downloaded)
    {
        callListeners ([index, &result] (Listener& l) { l.communityPatchDownloadFailed (index, result.message); });
        return;
    }

    filteredPatches.getReference (index).data = result.text;
    (new PatchDownloadedMessage (*this, index))->post();
}

bool VeltAudioProcessor::loadCommunityPatch (int index)
{
    if (! juce::isPositiveAndBelow (index, filteredPatches.size()))
        return false;

    // Downloaded text is outside input: checked as a program file, and it must be a program tree.
    const auto parsed = CheckedXml::parse (filteredPatches.getReference (index).data, XmlKind::programFile, "downloaded patch");

    if (! ProgramTree::isProgramTree (parsed.root.get()))
        return false;

    applyProgramXml (*parsed.root, true);
    return true;
}

void VeltAudioProcessor::deletePatch (int index)
{
    if (! juce::isPositiveAndBelow (index, filteredPatches.size()))
        return;

    const auto uuid = filteredPatches.getReference (index).uuid;
    orvojuce::HttpClient client;
    const auto result = CommunityService::fromConfiguration().deletePatch (client, uuid, getTripKey());

    if (! result.succeeded)
    {
        callListeners ([&uuid, &result] (Listener& l) { l.communityPatchDeleteFailed (uuid, result.message); });
        return;
    }

    removePatchByUuid (filteredPatches, uuid);
    removePatchByUuid (allPatches, uuid);
    callListeners ([&uuid] (Listener& l) { l.communityPatchDeleted (uuid); });
}

void VeltAudioProcessor::uploadPatch (std::function<void (bool)> onDone, orvojuce::HttpClient* client)
{
    const auto fail = [this, &onDone] (const juce::String& title, const juce::String& text)
    {
        postUploadResult (title, text);

        if (onDone != nullptr)
            onDone (false);
    };

    CommunityService::Upload upload;

    {
        // The program is read and its author written while the message thread, which makes
        // every program change, is held.
        const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

        if (! lock.lockWasGained())
            return fail (TRANS ("Error"), TRANS ("No data to upload."));

        if (getUserName().isEmpty() || getTripKey().isEmpty())
            return fail (TRANS ("Error"), TRANS ("Cannot upload without your name and trip key. You need to specify your name and trip key in settings to upload your patch."));

        setProgramAuthor (getUserName());
        auto tree = createCurrentProgramXml();

        if (tree == nullptr)
            return fail (TRANS ("Error"), TRANS ("No data to upload."));

        PatchHash::computePatchMD5 (tree.get());
        upload.patchMD5 = PatchHash::getPatchMD5 (tree.get());
        upload.xmlText = tree->toString();
        upload.programName = getCurrentProgramName();
        upload.authorName = getUserName();
        upload.tripKey = getTripKey();
        upload.comment = getProgramComment();
    }

    if (upload.programName.isEmpty())
        return fail ("Error", "Cannot upload without program name.");

    upload.uuid = juce::Uuid().toString();

    orvojuce::HttpClient ownClient;
    const auto result = CommunityService::fromConfiguration().uploadPatch (client != nullptr ? *client : ownClient, upload);

    if (! result.succeeded)
        return fail (result.title, result.message);

    // The next community list fetches afresh and shows the new patch.
    lastPatchFetchMs = 0;

    if (onDone != nullptr)
        onDone (true);
}

void VeltAudioProcessor::postUploadResult (const juce::String& title, const juce::String& text)
{
    (new UploadResultMessage (*this, title, text))->post();
}

//==============================================================================
void VeltAudioProcessor::startUpdateCheck (juce::Component* editor, const juce::String& baseUrl, const juce::String& productCode)
{
    if (updateChecker == nullptr)
        updateChecker = std::make_unique<UpdateChecker> (serviceClock);

    updateChecker->startUpdateCheck (editor, baseUrl, productCode);
}

void VeltAudioProcessor::setServiceClock (Clock clock)
{
    serviceClock = std::move (clock);
}
