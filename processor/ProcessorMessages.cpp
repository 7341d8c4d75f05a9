#include "processor/ProcessorMessages.h"

#include "orvojuce/widgets/OrvoAlertComponent.h"

PatchDownloadedMessage::PatchDownloadedMessage (VeltAudioProcessor& processorToUse, int index)
    : processor (&processorToUse), patchIndex (index)
{
}

void PatchDownloadedMessage::messageCallback()
{
    if (auto* p = processor.get())
        p->callListeners ([this] (VeltAudioProcessor::Listener& l) { l.communityPatchDownloaded (patchIndex); });
}

PatchAlreadyDownloadedMessage::PatchAlreadyDownloadedMessage (VeltAudioProcessor& processorToUse, int index)
    : processor (&processorToUse), patchIndex (index)
{
}

void PatchAlreadyDownloadedMessage::messageCallback()
{
    if (auto* p = processor.get())
        p->callListeners ([this] (VeltAudioProcessor::Listener& l) { l.communityPatchDownloaded (patchIndex); });
}

PatchListUpdatedMessage::PatchListUpdatedMessage (VeltAudioProcessor& processorToUse, InstallRecords install)
    : processor (&processorToUse), installRecords (std::move (install))
{
}

void PatchListUpdatedMessage::messageCallback()
{
    if (auto* p = processor.get())
    {
        if (installRecords != nullptr)
            installRecords (*p);

        p->callListeners ([] (VeltAudioProcessor::Listener& l) { l.communityPatchListChanged(); });
    }
}

UploadResultMessage::UploadResultMessage (VeltAudioProcessor& processorToUse, juce::String titleToShow, juce::String textToShow)
    : processor (&processorToUse), title (std::move (titleToShow)), text (std::move (textToShow))
{
}

void UploadResultMessage::messageCallback()
{
    const juce::MessageManagerLock lock;

    if (auto* p = processor.get())
        if (auto* root = p->getEditorMainComponent())
            orvojuce::OrvoAlertComponent::showOk (root, title, text);
}
