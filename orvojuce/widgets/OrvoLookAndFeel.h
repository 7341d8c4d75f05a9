#pragma once

#include "orvojuce/widgets/OrvoTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvojuce
{

/** A look-and-feel that gives sliders an in-place editable OrvoLabel as value box,
    draws text editors with rounded corners and opens popup menus inside the parent
    component their options name. */
class OrvoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvoLookAndFeel() = default;

    /** Copied into every slider value box this look-and-feel creates. */
    void setKeyboardParentProvider (OrvoTextEditor::ComponentProvider provider);

    //==============================================================================
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

private:
    OrvoTextEditor::ComponentProvider keyboardParentProvider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoLookAndFeel)
};

} // namespace orvojuce
