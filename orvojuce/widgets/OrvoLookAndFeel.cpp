#include "orvojuce/widgets/OrvoLookAndFeel.h"

#include "orvojuce/widgets/OrvoLabel.h"

namespace orvojuce
{

namespace
{
    constexpr float cornerRadius = 3.0f;
}

void OrvoLookAndFeel::setKeyboardParentProvider (OrvoTextEditor::ComponentProvider provider)
{
    keyboardParentProvider = std::move (provider);
}

void OrvoLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerRadius);
}

void OrvoLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const bool focused = editor.hasKeyboardFocus (true);
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId
                                            : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerRadius, focused ? 2.0f : 1.0f);
}

juce::Component* OrvoLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return options.getParentComponent();
}

juce::Label* OrvoLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new OrvoLabel();
    label->setEditable (true, true, false);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::Label::backgroundColourId, slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));

    if (keyboardParentProvider)
        label->setKeyboardParentProvider (keyboardParentProvider);

    return label;
}

} // namespace orvojuce
