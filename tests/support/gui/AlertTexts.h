#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velt::test
{
/** The texts an alert shows, in child order: its labels (title, message), then its visible
    buttons. */
inline juce::StringArray getAlertTexts (juce::Component& alert)
{
    juce::StringArray texts;

    for (auto* child : alert.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
        else if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isVisible())
            texts.add (button->getButtonText());
    }

    return texts;
}
}
