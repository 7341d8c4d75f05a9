#include "lists/IphoneProgramList.h"

#include "editor/services/IconButtons.h"
#include "lists/IphoneCommunityListComponent.h"
#include "lists/IphonePresetListComponent.h"
#include "lists/ListTableStyle.h"
#include "lists/ProgramSelection.h"
#include "processor/ScreenKeyEvents.h"
#include "processor/VeltAudioProcessor.h"

namespace
{
const juce::Colour tabColour { 0xffd3d3d3 };
const juce::Colour octaveButtonColour { 0xff505050 };
constexpr int lowestNote = 48;
constexpr int highestNote = 72;
constexpr int keysPerWidth = 15;
}

void IphoneProgramList::MyTab::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    if (auto* page = getTabContentComponent (newCurrentTabIndex))
        page->giveAwayKeyboardFocus();
}

IphoneProgramList::IphoneProgramList (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    tabs = std::make_unique<MyTab>();
    addAndMakeVisible (*tabs);
    tabs->addTab (TRANS ("Presets"), tabColour, new IphonePresetListComponent (processor), true);
    tabs->addTab (TRANS ("Community"), tabColour, new IphoneCommunityListComponent (processor), true);
    tabs->setCurrentTabIndex (0);
    tabs->setBounds (0, 0, designWidth, designHeight);

    keyboardButton = std::make_unique<juce::ImageButton> (juce::String());
    IconButtons::setIcon (*keyboardButton, "keyboard");
    keyboardButton->addListener (this);
    addAndMakeVisible (*keyboardButton);

    keyboard = std::make_unique<juce::MidiKeyboardComponent> (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
    addAndMakeVisible (*keyboard);

    octaveUpButton = std::make_unique<juce::TextButton> (TRANS (">"));
    octaveDownButton = std::make_unique<juce::TextButton> (TRANS ("<"));

    for (auto* octave : { octaveUpButton.get(), octaveDownButton.get() })
    {
        octave->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
        octave->addListener (this);
        octave->setColour (juce::TextButton::buttonColourId, octaveButtonColour);
        addAndMakeVisible (*octave);
    }

    // The snapshot and the bank reload come after the pages exist, as the pages expect.
    ProgramSelection selection (processor);
    selection.beginPreview();
    selection.reloadBank();

    if (auto* presets = dynamic_cast<IphonePresetListComponent*> (tabs->getTabContentComponent (0)))
        presets->getTable().updateContent();

    tabs->setOutline (0);
    tabs->setIndent (0);
    tabs->setTabBarDepth (tabBarDepth);
    setSize (designWidth, designHeight);

    keyboard->setAvailableRange (lowestNote, highestNote);

    if (keyboard->getWidth() > 0)
        keyboard->setKeyWidth ((float) keyboard->getWidth() / (float) keysPerWidth);

    keyboardState.addListener (this);
    keyboardShown = true;
    layoutForKeyboard();
}

IphoneProgramList::~IphoneProgramList()
{
    // Deleted without a commit or cancel (with the editor): the snapshot comes back, or every
    // later program change would be ignored. After a commit or cancel this does nothing.
    processor.endPreview (true);

    // A key held now must not sound on with full breath after the keyboard is gone.
    keyboardState.allNotesOff (0);
    keyboardState.removeListener (this);
}

void IphoneProgramList::paint (juce::Graphics& g)
{
    g.fillAll (ListTableStyle::background);
}

void IphoneProgramList::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    keyboardButton->setBounds (w - 560, 32, 24, 24);
    keyboard->setBounds (w / 2 - 255, h - 64, 510, 64);
    octaveUpButton->setBounds (w - 29, h - 64, 29, 64);
    octaveDownButton->setBounds (0, h - 64, 29, 64);
}

void IphoneProgramList::slideTo (juce::Component& component, juce::Rectangle<int> bounds)
{
    juce::Desktop::getInstance().getAnimator().animateComponent (&component, bounds, 1.0f, slideMs, false, 1.0, 1.0);
}

void IphoneProgramList::layoutForKeyboard()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto k = keyboardShown ? keyboard->getHeight() : 0;
    const auto d = tabs->getTabBarDepth();

    slideTo (*tabs, { 0, 0, w, h - k });

    for (int i = 0; i < tabs->getNumTabs(); ++i)
        if (auto* page = tabs->getTabContentComponent (i))
            slideTo (*page, { 0, d, w, h - k - d });
}

void IphoneProgramList::buttonClicked (juce::Button* button)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (button == keyboardButton.get())
    {
        const auto octaveWidth = octaveUpButton->getWidth();
        const auto octaveHeight = octaveUpButton->getHeight();
        const auto k = keyboard->getHeight();
        const auto keyboardX = (w - keyboard->getWidth()) / 2;

        if (keyboardShown)
        {
            // Nothing may sound on once the keys are out of reach.
            keyboardState.allNotesOff (0);
            slideTo (*keyboard, keyboard->getBounds().withPosition (keyboardX, h));
            slideTo (*octaveUpButton, { w, h, octaveWidth, octaveHeight });
            slideTo (*octaveDownButton, { -octaveWidth, h, octaveWidth, octaveHeight });
            keyboardShown = false;
        }
        else
        {
            for (auto* part : std::initializer_list<juce::Component*> { keyboard.get(), octaveUpButton.get(), octaveDownButton.get() })
                part->setVisible (true);

            slideTo (*keyboard, keyboard->getBounds().withPosition (keyboardX, h - k));
            slideTo (*octaveUpButton, { w - octaveWidth, h - k, octaveWidth, octaveHeight });
            slideTo (*octaveDownButton, { 0, h - k, octaveWidth, octaveHeight });
            keyboardShown = true;
        }

        layoutForKeyboard();
    }
    else if (button == octaveUpButton.get())
    {
        const auto end = keyboard->getRangeEnd();

        if (end + 12 <= 127)
            keyboard->setAvailableRange (end - 12, end + 12);
    }
    else if (button == octaveDownButton.get())
    {
        const auto start = keyboard->getRangeStart();

        if (start - 12 >= 0)
            keyboard->setAvailableRange (start - 12, start + 12);
    }
}

void IphoneProgramList::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    ScreenKeyEvents::noteOn (processor.getCore(), midiChannel, midiNoteNumber, velocity);
}

void IphoneProgramList::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float)
{
    ScreenKeyEvents::noteOff (processor.getCore(), midiChannel, midiNoteNumber);
}
