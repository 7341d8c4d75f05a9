#include "settings/MobileAudioSettingsComponent.h"

#include "app/holder/StandaloneHolder.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
std::unique_ptr<juce::Component> makeDeviceContent()
{
    auto* holder = StandaloneHolder::get();

    if (holder == nullptr)
        return std::make_unique<juce::Component>();

    // As the holder's own dialog offers them to this stereo synth: up to two channels each
    // way in stereo pairs, MIDI inputs, no MIDI output.
    return std::make_unique<juce::AudioDeviceSelectorComponent> (holder->getDeviceManager(), 0, 2, 0, 2,
                                                                 true, false, true, false);
}
}

MobileAudioSettingsComponent::MobileAudioSettingsComponent()
    : background (std::make_unique<juce::Component>()),
      deviceContent (makeDeviceContent()),
      closeButton (std::make_unique<juce::TextButton> (juce::String())),
      foreground (std::make_unique<juce::Component>())
{
    closeButton->setButtonText ("X");
    closeButton->addListener (this);

    for (auto* member : { background.get(), deviceContent.get(), static_cast<juce::Component*> (closeButton.get()), foreground.get() })
        addAndMakeVisible (*member);

    setSize (panelWidth, panelHeight);
}

MobileAudioSettingsComponent::~MobileAudioSettingsComponent()
{
    background.reset();
    deviceContent.reset();
    closeButton.reset();
    foreground.reset();
}

void MobileAudioSettingsComponent::buttonClicked (juce::Button* button)
{
    if (button != closeButton.get())
        return;

    if (auto* holder = StandaloneHolder::get())
        holder->saveAudioDeviceState();

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void MobileAudioSettingsComponent::resized()
{
    deviceContent->setBounds (0, 40, getWidth() - 40, getHeight() - 40);
    closeButton->setBounds (getWidth() / 2 + 252, 8, 24, 24);
}

void MobileAudioSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
}
