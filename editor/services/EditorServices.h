#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the processor, the pages, the lists and the settings pages call on the open editor.

    The editor implements it; everything below the editor shell knows the editor only through
    this interface, found with VeltAudioProcessor::getEditorServices(). Every operation runs on
    the message thread: callers on another thread post their call there.
*/
class EditorServices
{
public:
    virtual ~EditorServices();

    /** [message thread] Stores the size; the editor applies it at its next timer tick. */
    virtual void requestSize (int width, int height) = 0;

    /** [message thread] Shows the desktop root when desktop is true, else the compact root,
        building it on first use, then applies that layout's size step. */
    virtual void setLayout (bool desktop) = 0;

    /** [message thread] Sizes the editor by a desktop size step (1..5, others as 5); only while
        the desktop layout is chosen. */
    virtual void applyDesktopEditorSize (int size) = 0;

    /** [message thread] Sizes the editor by a compact size step (2 doubles, others as 1); only
        while the compact layout is chosen. */
    virtual void applyMobileEditorSize (int size) = 0;

    /** [message thread] Switches the application window into or out of full screen. */
    virtual void setFullScreen (bool on) = 0;

    /** [message thread] The last value given to setFullScreen. */
    virtual bool isFullScreen() const = 0;

    /** [message thread] Opens or closes the settings panel over the current root. */
    virtual void showSettings (bool show) = 0;

    /** [message thread] Opens or closes the program list of the current layout; writeMode
        opens it for storing the edit buffer into a slot. */
    virtual void showProgramList (bool show, bool writeMode) = 0;

    /** [message thread] Opens or closes the comment panel over the current root. */
    virtual void showInfoPanel (bool show) = 0;

    /** [message thread] The root view shown now; the parent of panels and alerts. */
    virtual juce::Component* getCurrentRoot() const = 0;
};
