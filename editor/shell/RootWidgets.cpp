#include "editor/shell/RootWidgets.h"

#include "editor/services/IconButtons.h"
#include "editor/services/VeltResources.h"
#include "orvojuce/widgets/OrvoLed.h"

namespace RootWidgets
{
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float height, juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (juce::String(), TRANS (text));
    label->setFont (juce::Font (height));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    return label;
}

std::unique_ptr<orvojuce::OrvoLed> makeMeter (bool bipolar)
{
    return std::make_unique<orvojuce::OrvoLed> (
        VeltResources::getImage (bipolar ? VeltResources::bipolarMeterStrip : VeltResources::unipolarMeterStrip),
        VeltResources::meterStripFrames);
}

std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, juce::Button::Listener& listener, juce::Colour colour)
{
    auto button = std::make_unique<juce::TextButton> (TRANS (text));
    button->addListener (&listener);

    if (! colour.isTransparent())
        button->setColour (juce::TextButton::buttonColourId, colour);

    return button;
}

std::unique_ptr<juce::TextButton> makeOctaveButton (const juce::String& text, juce::Button::Listener& listener)
{
    auto button = makeTextButton (text, listener, textButtonColour);
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    return button;
}

std::unique_ptr<juce::ImageButton> makeIconButton (const juce::String& icon, juce::Button::Listener& listener)
{
    auto button = std::make_unique<juce::ImageButton> (juce::String());

    if (icon.isNotEmpty())
        IconButtons::setIcon (*button, icon);

    button->addListener (&listener);
    return button;
}

void MeterRows::build (juce::Component& parent, float captionHeight, const Place& captionBounds, const Place& meterBounds)
{
    static constexpr const char* names[numRows] = { "BREATH", "VIBRATO", "VIB.RAW", "GLIDE", "PITCH B." };
    static constexpr bool bipolar[numRows] = { false, true, false, false, true };

    auto addCaption = [&] (int row)
    {
        captions[(size_t) row] = makeLabel (names[row], captionHeight, juce::Justification::centredLeft);
        parent.addAndMakeVisible (*captions[(size_t) row]);
        captions[(size_t) row]->setBounds (captionBounds (row));
    };

    auto addMeter = [&] (int row)
    {
        meters[(size_t) row] = makeMeter (bipolar[row]);
        parent.addAndMakeVisible (*meters[(size_t) row]);
        meters[(size_t) row]->setBounds (meterBounds (row));
    };

    for (int row = pitchBend; row > breath; --row)
    {
        addCaption (row);
        addMeter (row);
    }

    addMeter (breath);
    addCaption (breath);
}

void MeterRows::fillSlots (MainComponentBase::WidgetSlots& slots) const
{
    slots.breathMeter = meters[breath].get();
    slots.vibratoMeter = meters[vibrato].get();
    slots.rawVibratoMeter = meters[rawVibrato].get();
    slots.glideMeter = meters[glide].get();
    slots.pitchBendMeter = meters[pitchBend].get();
}

void KeyboardRow::build (juce::Component& parent, juce::MidiKeyboardState& state, juce::Button::Listener& listener, int topToUse)
{
    top = topToUse;
    keyboard = std::make_unique<juce::MidiKeyboardComponent> (state, juce::MidiKeyboardComponent::horizontalKeyboard);
    parent.addAndMakeVisible (*keyboard);
    octaveUp = makeOctaveButton (">", listener);
    parent.addAndMakeVisible (*octaveUp);
    octaveDown = makeOctaveButton ("<", listener);
    parent.addAndMakeVisible (*octaveDown);
    octaveDown->setBounds (0, top, octaveButtonWidth, height);
}

void KeyboardRow::layout (int parentWidth)
{
    keyboard->setBounds (parentWidth / 2 - keyboardWidth / 2, top, keyboardWidth, height);
    octaveUp->setBounds (parentWidth - octaveButtonWidth, top, octaveButtonWidth, height);
}

void KeyboardRow::fillSlots (MainComponentBase::WidgetSlots& slots) const
{
    slots.keyboard = keyboard.get();
    slots.octaveUp = octaveUp.get();
    slots.octaveDown = octaveDown.get();
}
}
