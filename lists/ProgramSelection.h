#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class VeltAudioProcessor;

/** The steps every program list takes on the processor's preview, in one place:
      open      beginPreview() (the snapshot), then reloadBank() once the list is built;
      audition  audition(), as often as the player likes: the engine only;
      commit    commit() or commitUserPreset(): the preview ends keeping what plays, before the
                selection, which the processor ignores while previewing;
      cancel    cancel(): the snapshot comes back;
      overwrite askOverwrite(), then overwrite() on Yes.

    Logic only, no component: a list holds one and calls it from its handlers. The steps that
    end a list (commit, cancel, overwrite) close it last through the close function, by default
    the open editor's showProgramList (false, false). Closing deletes the list and with it this
    object, so the caller returns at once. [message thread]
*/
class ProgramSelection
{
public:
    using Close = std::function<void()>;

    /** close replaces the editor's showProgramList (false, false), for a list that another
        view owns. */
    explicit ProgramSelection (VeltAudioProcessor& processor, Close close = {});

    /** The snapshot of what plays now; the processor ignores program selections until the
        preview ends. */
    void beginPreview();

    /** Reloads the bank file when it is newer on disk than at the last load or save. */
    void reloadBank();

    /** Plays bank slot index, or user preset index, without telling the host; an index that
        names no program is ignored. */
    void audition (int index, bool fromUserPresets);

    /** Ends the preview keeping what plays, selects bank slot index (nothing when it is no
        slot), then closes. */
    void commit (int index);

    /** Ends the preview keeping what plays, applies user preset index with notification (the
        program index stays; nothing when it is no preset), then closes. */
    void commitUserPreset (int index);

    /** Ends the preview keeping what plays, applies community patch index with notification
        when it was downloaded and is a program (the program index stays), then closes. */
    void commitCommunityPatch (int index);

    /** Ends the preview with the snapshot restored (nothing without a preview), then closes. */
    void cancel();

    /** The overwrite question for bank slot target: the translated question, lineBreak, then
        "<edit buffer name> >> <target, three digits>:<target's name>". */
    juce::String getOverwriteQuestion (int target, const juce::String& lineBreak) const;

    /** Asks the overwrite question over the open editor's current root; onResult receives 1
        for Yes and 2 for No. False, asking nothing, when no editor is open or target is no
        slot. */
    bool askOverwrite (int target, const juce::String& lineBreak, std::function<void (int)> onResult) const;

    /** Stores the edit buffer into bank slot target and saves the bank, selects the slot,
        then closes. */
    void overwrite (int target);

    /** Closes the list. */
    void close();

private:
    VeltAudioProcessor& processor;
    Close closeList;

    JUCE_DECLARE_NON_COPYABLE (ProgramSelection)
};
