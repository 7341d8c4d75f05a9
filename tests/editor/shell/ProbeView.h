#pragma once

#include "editor/services/VeltResources.h"
#include "editor/shell/MainComponentBase.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "orvojuce/widgets/OrvoLed.h"

#include <functional>
#include <memory>

namespace velt::test
{
/** A view on MainComponentBase with every slot filled, built the way the roots build theirs:
    widgets made and added, slots filled, initialise() last; its button listener passes every
    click to the base. The save dialog is never opened: tests answer it through saveExportTo, as its callback does. */
class ProbeView : public MainComponentBase,
                  private juce::Button::Listener
{
public:
    explicit ProbeView (VeltAudioProcessor& processorToUse)
        : MainComponentBase (processorToUse),
          keyboard (getKeyboardState(), juce::MidiKeyboardComponent::horizontalKeyboard),
          visualiser (2)
    {
        for (auto* label : { &number, &name, &version })
            addAndMakeVisible (*label);

        name.setEditable (true);

        for (auto* button : { &list, &previous, &next, &info, &settingsButton, &write, &upload, &keys, &up, &down, &live })
        {
            addAndMakeVisible (*button);
            button->addListener (this);
        }

        for (auto* meter : { &breath, &vibrato, &rawVibrato, &glide, &bend })
            addAndMakeVisible (*meter);

        addAndMakeVisible (keyboard);
        addAndMakeVisible (visualiser);

        slots.programNumber = &number;
        slots.programName = &name;
        slots.programList = &list;
        slots.previousProgram = &previous;
        slots.nextProgram = &next;
        slots.info = &info;
        slots.settings = &settingsButton;
        slots.write = &write;
        slots.upload = &upload;
        slots.keyboardToggle = &keys;
        slots.breathMeter = &breath;
        slots.vibratoMeter = &vibrato;
        slots.rawVibratoMeter = &rawVibrato;
        slots.glideMeter = &glide;
        slots.pitchBendMeter = &bend;
        slots.keyboard = &keyboard;
        slots.octaveUp = &up;
        slots.octaveDown = &down;
        slots.visualiser = &visualiser;
        slots.version = &version;
        slots.liveView = &live;

        setSize (568, 320);
        number.setBounds (8, 8, 60, 24);
        name.setBounds (72, 8, 200, 24);
        version.setBounds (480, 8, 80, 24);
        int x = 8;

        for (auto* button : { &list, &previous, &next, &info, &settingsButton, &write, &upload, &keys, &up, &down, &live })
        {
            button->setBounds (x, 40, 44, 32);
            x += 50;
        }

        int y = 80;

        for (auto* meter : { &breath, &vibrato, &rawVibrato, &glide, &bend })
        {
            meter->setBounds (8, y, 140, 6);
            y += 10;
        }

        visualiser.setBounds (160, 80, 400, 60);
        keyboard.setBounds (8, 160, 552, 150);

        initialise();
    }

    ~ProbeView() override
    {
        detachFromProcessor();
    }

    void handleAsyncUpdate() override
    {
        ++refreshes;
        MainComponentBase::handleAsyncUpdate();
    }

    using MainComponentBase::getKeyboardState;
    using MainComponentBase::getProgramStepRepeat;

    juce::Label number, name, version;
    juce::TextButton list { "list" }, previous { "<" }, next { ">" }, info { "info" }, settingsButton { "settings" },
        write { "write" }, upload { "upload" }, keys { "keys" }, up { "up" }, down { "down" }, live { "live" };
    orvojuce::OrvoLed breath { VeltResources::getImage (VeltResources::unipolarMeterStrip), VeltResources::meterStripFrames },
        vibrato { VeltResources::getImage (VeltResources::bipolarMeterStrip), VeltResources::meterStripFrames },
        rawVibrato { VeltResources::getImage (VeltResources::unipolarMeterStrip), VeltResources::meterStripFrames },
        glide { VeltResources::getImage (VeltResources::unipolarMeterStrip), VeltResources::meterStripFrames },
        bend { VeltResources::getImage (VeltResources::bipolarMeterStrip), VeltResources::meterStripFrames };
    juce::MidiKeyboardComponent keyboard;
    VisualiserView visualiser { visualiserBufferSize };

    int refreshes = 0;
    int dialogs = 0;

    void buttonClicked (juce::Button* button) override { MainComponentBase::buttonClicked (button); }

private:
    void launchSaveDialog (juce::FileChooser&, std::function<void (const juce::FileChooser&)>) override
    {
        ++dialogs;
    }
};

/** The texts of the alerts shown over parent, title and message of each, in order. */
inline juce::StringArray alertTexts (juce::Component& parent)
{
    juce::StringArray texts;

    for (auto* child : parent.getChildren())
        if (dynamic_cast<orvojuce::OrvoAlertComponent*> (child) != nullptr)
            for (auto* part : child->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (part))
                    texts.add (label->getText());

    return texts;
}

/** Dismisses every alert over parent without answering. */
inline void dismissAlerts (juce::Component& parent)
{
    for (int i = parent.getNumChildComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<orvojuce::OrvoAlertComponent*> (parent.getChildComponent (i)))
            alert->dismiss();
}
}
