#include "editor/pages/VeltFxTabbedComponent.h"

namespace
{
const juce::Colour lit (0xFFFF0000);
const juce::Colour dark (0xFF8B0000);
}

VeltFxTabbedComponent::CustomTabButton::CustomTabButton()
{
    setSize (defaultWidth, defaultHeight);
}

void VeltFxTabbedComponent::CustomTabButton::setOn (bool shouldBeOn)
{
    if (on == shouldBeOn)
        return;

    on = shouldBeOn;
    repaint();
}

void VeltFxTabbedComponent::CustomTabButton::paint (juce::Graphics& g)
{
    g.setColour (on ? lit : dark);
    g.fillRect (2, 3, getWidth() - 4, getHeight() - 6);
}

//==============================================================================
VeltFxTabbedComponent::VeltFxTabbedComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtBottom)
{
}

juce::TabBarButton* VeltFxTabbedComponent::createTabButton (const juce::String& tabName, int)
{
    auto* button = new juce::TabBarButton (tabName, getTabbedButtonBar());
    button->setExtraComponent (new CustomTabButton(), juce::TabBarButton::beforeText);
    return button;
}

VeltFxTabbedComponent::CustomTabButton* VeltFxTabbedComponent::findIndicator (int tabIndex) const
{
    auto* button = getTabbedButtonBar().getTabButton (tabIndex);
    return button != nullptr ? dynamic_cast<CustomTabButton*> (button->getExtraComponent()) : nullptr;
}

void VeltFxTabbedComponent::setTabIndicator (int tabIndex, bool on)
{
    if (auto* indicator = findIndicator (tabIndex))
        indicator->setOn (on);
}

bool VeltFxTabbedComponent::getTabIndicator (int tabIndex) const
{
    const auto* indicator = findIndicator (tabIndex);
    return indicator != nullptr && indicator->isOn();
}
