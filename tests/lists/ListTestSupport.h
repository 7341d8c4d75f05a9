#pragma once

#include "editor/VeltAudioProcessorEditor.h"
#include "lists/MacPresetListComponent.h"
#include "lists/MacProgramListComponent.h"
#include "lists/MacUserPresetListComponent.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/VeltAudioProcessor.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <map>
#include <vector>

namespace velt::test::lists
{
/** What the engine plays, as its program tree, and what the host sees, every parameter. */
struct ProgramState
{
    juce::String engine;
    std::vector<float> host;

    bool operator== (const ProgramState& other) const { return engine == other.engine && host == other.host; }
};

inline ProgramState captureState (VeltAudioProcessor& processor)
{
    ProgramState state;
    state.engine = processor.createCurrentProgramXml()->toString();

    for (auto* parameter : processor.getParameters())
        state.host.push_back (parameter->getValue());

    return state;
}

/** The state setCurrentProgram gives each of the slots, taken in turn; selects first at the end. */
inline std::map<int, ProgramState> captureSlots (VeltAudioProcessor& processor, std::initializer_list<int> slots, int first = 0)
{
    std::map<int, ProgramState> states;

    for (auto slot : slots)
    {
        processor.setCurrentProgram (slot);
        states[slot] = captureState (processor);
    }

    processor.setCurrentProgram (first);
    return states;
}

/** The patch hash of what the engine plays. */
inline juce::String engineHash (VeltAudioProcessor& processor)
{
    return VeltAudioProcessor::hashProgramTree (processor.createCurrentProgramXml().get());
}

/** The processor's notices about programs, from registration on. */
struct ListenerLog : VeltAudioProcessor::Listener
{
    explicit ListenerLog (VeltAudioProcessor& p) : processor (p) { processor.addProcessorListener (this); }
    ~ListenerLog() override { processor.removeProcessorListener (this); }

    void currentProgramChanged (int index) override { programChanges.push_back (index); }
    void programLoaded() override { ++loads; }
    void programListChanged() override { ++listChanges; }

    VeltAudioProcessor& processor;
    std::vector<int> programChanges;
    int loads = 0;
    int listChanges = 0;
};

template <typename Child>
Child* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<Child*> (child))
            return found;

    return nullptr;
}

inline MacProgramListComponent* findPanel (VeltAudioProcessorEditor& editor)
{
    return findChild<MacProgramListComponent> (*editor.getCurrentRoot());
}

/** Title and message of an alert. */
inline juce::StringArray alertTexts (orvojuce::OrvoAlertComponent& alert)
{
    juce::StringArray texts;

    for (auto* child : alert.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());

    return texts;
}

/** Presses the alert's button with that text; the click arrives with the next messages. */
inline void answer (orvojuce::OrvoAlertComponent& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            button->triggerClick();

    pumpFor();
}

/** The names of the tabs, in order. */
inline juce::StringArray tabNames (juce::TabbedComponent& tabs)
{
    return tabs.getTabbedButtonBar().getTabNames();
}

/** The centre of a row's cell in the table's coordinates, for the table as it is scrolled. */
inline juce::Point<int> rowCentre (juce::TableListBox& table, int row, int x = 100)
{
    const auto* viewport = table.getViewport();
    return { x, viewport->getY() + row * table.getRowHeight() - viewport->getViewPositionY() + table.getRowHeight() / 2 };
}

/** A double-click with the real mouse at a row; the table must be on the desktop. */
inline void doubleClickRow (juce::TableListBox& table, int row, juce::int64 timeMs)
{
    MouseDriver mouse (table);
    const auto at = rowCentre (table, row).toFloat();
    mouse.click (at, timeMs, 20);
    mouse.click (at, timeMs + 100, 20);
    pumpFor();
}

inline juce::File bankFile (VeltAudioProcessor& processor)
{
    return processor.getPresetBankUrl().getLocalFile();
}

/** The bank file as it is on disk. */
inline std::unique_ptr<juce::XmlElement> readBankFile (VeltAudioProcessor& processor)
{
    return juce::parseXML (bankFile (processor).loadFileAsString());
}
}
