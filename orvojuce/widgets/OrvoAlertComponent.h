#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvojuce
{

/** The message box of the user interface: a child laid over a parent component that
    dims the parent and shows a centred box with a title, a message and one to three
    buttons.

    The alert owns itself. Once the user answers (a button, Space, Return or Escape) it
    calls its result callback with the 1-based number of the chosen button, removes
    itself from the parent and deletes itself. It also deletes itself, without calling
    back, when its parent is deleted first. Message thread only.
*/
class OrvoAlertComponent : public juce::Component,
                           public juce::Button::Listener,
                           private juce::ComponentListener
{
public:
    /** Shows an alert over parent, which must not be null. At most three of the button
        texts are used, shown as passed; the int argument is ignored. */
    OrvoAlertComponent (juce::Component* parent,
                        const juce::String& title,
                        const juce::String& message,
                        const juce::StringArray& buttonTexts,
                        int unused,
                        std::function<void (int)> onResult);

    /** An alert with the translated button "OK" (result 1). */
    static void showOk (juce::Component* parent, const juce::String& title,
                        const juce::String& message, std::function<void (int)> onResult = {});

    /** An alert with the translated buttons "Yes" (1) and "No" (2). */
    static void showYesNo (juce::Component* parent, const juce::String& title,
                           const juce::String& message, std::function<void (int)> onResult = {});

    /** An alert with the translated buttons "Yes" (1), "No" (2) and "Cancel" (3). */
    static void showYesNoCancel (juce::Component* parent, const juce::String& title,
                                 const juce::String& message, std::function<void (int)> onResult = {});

    /** The layout factor of every alert; 1.0 until changed. Read at construction for
        the fonts and at every layout and paint. */
    static void setScaleFactor (float newFactor) noexcept { scaleFactor = newFactor; }
    static float getScaleFactor() noexcept { return scaleFactor; }

    /** Removes and deletes the alert without calling the result callback. */
    void dismiss();

    int getButtonCount() const noexcept { return buttonCount; }
    int getSelectedButton() const noexcept { return selectedButton; }
    juce::Rectangle<int> getBoxBounds() const noexcept { return boxBounds; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** Lays the children out for the factor s and stores the box. */
    void layoutForScale (float s);

private:
    ~OrvoAlertComponent() override = default;

    void closeWithResult (int result);
    void updateButtonColours();
    void updateFontsForScale();
    void detachFromParent();
    juce::Rectangle<int> computeBox (float s) const;

    void componentBeingDeleted (juce::Component& component) override;

    inline static float scaleFactor = 1.0f;

    std::function<void (int)> onResult;
    int buttonCount = 0;
    int selectedButton = 1;
    juce::Rectangle<int> boxBounds;
    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::TextButton button1, button2, button3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoAlertComponent)
};

} // namespace orvojuce
