#include "lists/ProgramSelection.h"

#include "editor/services/EditorServices.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/VeltAudioProcessor.h"

ProgramSelection::ProgramSelection (VeltAudioProcessor& processorToUse, Close close)
    : processor (processorToUse), closeList (std::move (close))
{
}

void ProgramSelection::beginPreview()
{
    processor.beginPreview();
}

void ProgramSelection::reloadBank()
{
    processor.loadPresetBank (false);
}

void ProgramSelection::audition (int index, bool fromUserPresets)
{
    processor.previewProgram (index, fromUserPresets);
}

void ProgramSelection::commit (int index)
{
    processor.endPreview (false);
    processor.setCurrentProgram (index);
    close();
}

void ProgramSelection::commitUserPreset (int index)
{
    processor.endPreview (false);
    processor.selectUserPreset (index);
    close();
}

void ProgramSelection::commitCommunityPatch (int index)
{
    processor.endPreview (false);
    processor.loadCommunityPatch (index);
    close();
}

void ProgramSelection::cancel()
{
    processor.endPreview (true);
    close();
}

juce::String ProgramSelection::getOverwriteQuestion (int target, const juce::String& lineBreak) const
{
    return TRANS ("Are you sure to overwrite?") + lineBreak + processor.getCurrentProgramName() + " >> "
           + juce::String::formatted ("%03d", target) + ":" + processor.getProgramName (target);
}

bool ProgramSelection::askOverwrite (int target, const juce::String& lineBreak, std::function<void (int)> onResult) const
{
    auto* editor = processor.getEditorServices();
    auto* root = editor != nullptr ? editor->getCurrentRoot() : nullptr;

    if (root == nullptr || ! juce::isPositiveAndBelow (target, processor.getNumPrograms()))
        return false;

    orvojuce::OrvoAlertComponent::showYesNo (root, TRANS ("Write a program"), getOverwriteQuestion (target, lineBreak),
                                             std::move (onResult));
    return true;
}

void ProgramSelection::overwrite (int target)
{
    processor.storeCurrentProgram (target);
    processor.setCurrentProgram (target);
    close();
}

void ProgramSelection::close()
{
    // The call deletes the list that owns this object: nothing of it is read afterwards.
    if (closeList)
    {
        auto closeNow = closeList;
        closeNow();
    }
    else if (auto* editor = processor.getEditorServices())
    {
        editor->showProgramList (false, false);
    }
}
