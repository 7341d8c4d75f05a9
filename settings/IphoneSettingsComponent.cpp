#include "settings/IphoneSettingsComponent.h"

#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/IphoneAudioSettingsComponent.h"
#include "settings/IphoneMidiSettingsComponent.h"
#include "settings/IphonePresetsSettingsComponent.h"
#include "settings/IphoneUISerttingsComponent.h"
#include "settings/SettingsControls.h"

IphoneSettingsComponent::IphoneSettingsComponent (VeltAudioProcessor& processorToUse)
    : SettingsComponentBase (processorToUse)
{
    closeButton = SettingsControls::makePanelButton (juce::translate ("X"), *this);
    addAndMakeVisible (*closeButton);

    titleLabel = SettingsControls::makeCaption (juce::translate ("SETTINGS"), juce::Font (24.0f, juce::Font::plain));
    titleLabel->setBounds (8, 8, 128, 24);
    addAndMakeVisible (*titleLabel);

    tabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtBottom);
    tabs->setTabBarDepth (29);
    addAndMakeVisible (*tabs);

    const juce::Colour tabColour (0xffd3d3d3);
    tabs->addTab (juce::translate ("AUDIO"), tabColour, new IphoneAudioSettingsComponent (processor), true);
    tabs->addTab (juce::translate ("MIDI"), tabColour, new IphoneMidiSettingsComponent (processor), true);
    tabs->addTab (juce::translate ("PRESETS"), tabColour, new IphonePresetsSettingsComponent (processor), true);
    tabs->addTab (juce::translate ("UI"), tabColour, new IphoneUISerttingsComponent (processor), true);
    tabs->setCurrentTabIndex (0);
    tabs->setBounds (0, 32, panelWidth, panelHeight - 32);

    quitButton = SettingsControls::makePanelButton (juce::translate ("Quit App"), *this);
    addChildComponent (*quitButton);

    tabs->setIndent (0);
    tabs->setOutline (0);

    fillSlot (Slot::closeButton, closeButton.get());
    updateControls();
    setSize (panelWidth, panelHeight);
}

IphoneSettingsComponent::~IphoneSettingsComponent()
{
    closeButton.reset();
    titleLabel.reset();
    tabs.reset();
    quitButton.reset();
}

void IphoneSettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == quitButton.get())
        askToQuit();

    // May delete this panel: nothing may follow.
    handleButtonClicked (button);
}

void IphoneSettingsComponent::askToQuit()
{
    auto* parent = processor.getEditorMainComponent();

    if (parent == nullptr)
        return;

    orvojuce::OrvoAlertComponent::showYesNo (parent, juce::translate ("Quit"), juce::translate ("Are you sure to quit from the app?"),
                                             [panel = juce::Component::SafePointer<IphoneSettingsComponent> (this)] (int result)
                                             {
                                                 if (panel != nullptr)
                                                     panel->quitConfirmed (result);
                                             });
}

void IphoneSettingsComponent::quitConfirmed (int result)
{
    if (result == 1)
        juce::MessageManager::getInstance()->stopDispatchLoop();
}

void IphoneSettingsComponent::resized()
{
    const auto centre = getWidth() / 2;
    closeButton->setBounds (centre + 252, 8, 24, 24);
    quitButton->setBounds (centre + 132, 8, 88, 24);
}

void IphoneSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202020));
}
