#include "processor/VeltAudioProcessor.h"

#include "editor/services/EditorServices.h"
#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "files/CheckedXml.h"
#include "files/StoredNumber.h"
#include "processor/ProgramChangeRelay.h"
#include "processor/RestoredStateMessage.h"
#include "programs/ProgramTree.h"

#include <limits>

namespace
{
    const char* const bypassTags[] = { "FxBypassPhaser", "FxBypassChorus", "FxBypassDelay1", "FxBypassDelay2", "FxBypassReverb" };

    void addValue (juce::XmlElement& root, const char* tag, const juce::String& text)
    {
        ProgramTree::addTextChild (root, tag, text);
    }

    // Highest controller number and editor dimension a stored state may set.
    constexpr int lastController = 127;
    constexpr int largestEditorDimension = 16384;

    // The host state is JUCE's binary XML form: magic, length, text, NUL. It is parsed here
    // rather than with getXmlFromBinary so that its XML goes through the checked entry.
    std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int size)
    {
        constexpr juce::uint32 magic = 0x21324356;

        if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return nullptr;

        const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length == 0)
            return nullptr;

        const auto* text = static_cast<const char*> (data) + 8;
        auto textSize = (size_t) juce::jmin ((juce::int64) size - 8, (juce::int64) length);

        // A writer that counted the closing NUL in the length leaves it at the text's end.
        if (text[textSize - 1] == 0)
            --textSize;

        return CheckedXml::parse (text, textSize, XmlKind::hostState).root;
    }
}

void VeltAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto tree = previewing && previewStash != nullptr ? std::make_unique<juce::XmlElement> (*previewStash)
                                                      : createCurrentProgramXml();

    auto& root = *tree;
    addValue (root, "ProgramIndex", juce::String (getCurrentProgram()));
    addValue (root, "Tuning", juce::String (core->getA4Frequency()));
    addValue (root, "MidiProgramChangeFilter", getMidiProgramChangeFilter() ? "1" : "0");
    addValue (root, "MobileEditor", mobileEditor ? "1" : "0");
    addValue (root, "MobileEditorSize", juce::String (mobileEditorSize));
    addValue (root, "DesktopEditorSize", juce::String (desktopEditorSize));
    addValue (root, "EditorWidth", juce::String (editorWidth));
    addValue (root, "EditorHeight", juce::String (editorHeight));
    addValue (root, "KnobMode", juce::String (knobMode));
    addValue (root, "BackgroundAudio", backgroundAudio ? "1" : "0");
    addValue (root, "BreathCC", juce::String (core->getBreathController()));
    addValue (root, "VibratoCC", juce::String (core->getVibratoController()));
    addValue (root, "GlideCC", juce::String (core->getGlideController()));

    for (int e = 0; e < numEffects; ++e)
        addValue (root, bypassTags[e], getFxBypass (e) ? "1" : "0");

    copyXmlToBinary (root, destination);
}

void VeltAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto tree = parseStateBlob (data, sizeInBytes);

    if (tree == nullptr)
        return;

    RestoredState restored;
    restored.knobMode = knobMode;
    restored.mobileEditor = mobileEditor;
    restored.mobileEditorSize = mobileEditorSize;
    restored.desktopEditorSize = desktopEditorSize;

    const auto text = [&tree] (const char* tag) { return getChildElementText (tree.get(), tag); };

    // Every stored number is limited to what its use can take as it is read.
    const auto integer = [&text] (const char* tag, int lowest, int highest)
    {
        return StoredNumber::readInteger (text (tag), lowest, highest);
    };
    const auto flag = [&integer] (const char* tag) { return integer (tag, -1, 1) != 0; };

    // A selection still on its way to the message thread is older than this state.
    if (programChangeRelay != nullptr)
        programChangeRelay->cancel();

    if (text ("ProgramIndex").isNotEmpty())
    {
        const auto index = integer ("ProgramIndex", -1, std::numeric_limits<int>::max());

        if (juce::isPositiveAndBelow (index, getNumPrograms()))
            selectProgram (index);
    }

    if (text ("KnobMode").isNotEmpty())
    {
        const auto mode = integer ("KnobMode", -1, 2);
        knobMode = mode == 0 || mode == 1 ? mode : 0;
        restored.knobMode = knobMode;
        restored.hasKnobMode = true;
    }

    if (text ("BreathCC").isNotEmpty())  core->setBreathController (integer ("BreathCC", 0, lastController));
    if (text ("VibratoCC").isNotEmpty()) core->setVibratoController (integer ("VibratoCC", 0, lastController));
    if (text ("GlideCC").isNotEmpty())   core->setGlideController (integer ("GlideCC", 0, lastController));
    if (text ("BackgroundAudio").isNotEmpty()) backgroundAudio = flag ("BackgroundAudio");
    if (text ("Tuning").isNotEmpty()) core->setTuning (text ("Tuning").getDoubleValue());
    if (text ("MidiProgramChangeFilter").isNotEmpty()) setMidiProgramChangeFilter (flag ("MidiProgramChangeFilter"));

    if (text ("MobileEditor").isNotEmpty())
    {
        mobileEditor = flag ("MobileEditor");
        restored.mobileEditor = mobileEditor;
        restored.hasMobileEditor = true;
    }

    if (text ("MobileEditorSize").isNotEmpty())
    {
        mobileEditorSize = integer ("MobileEditorSize", 1, 2);
        restored.mobileEditorSize = mobileEditorSize;
        restored.hasMobileEditorSize = true;
    }

    if (text ("DesktopEditorSize").isNotEmpty())
    {
        desktopEditorSize = integer ("DesktopEditorSize", 1, 5);
        restored.desktopEditorSize = desktopEditorSize;
        restored.hasDesktopEditorSize = true;
    }

    if (text ("EditorWidth").isNotEmpty())  editorWidth = integer ("EditorWidth", -1, largestEditorDimension);
    if (text ("EditorHeight").isNotEmpty()) editorHeight = integer ("EditorHeight", -1, largestEditorDimension);

    for (int e = 0; e < numEffects; ++e)
    {
        if (text (bypassTags[e]).isEmpty())
            continue;

        const auto bypassed = flag (bypassTags[e]);
        effects->setBypassed (e, bypassed);
        restored.bypassIndices.add (e);
        restored.bypassValues.add (bypassed);
    }

    applyProgramXml (*tree, true);
    updateModifiedState();

    restored.hasEditorSize = editorWidth >= 1 && editorHeight >= 1;
    restored.editorWidth = editorWidth;
    restored.editorHeight = editorHeight;

    if (restored.needsDelivery())
        (new RestoredStateMessage (*this, restored))->post();
}

void VeltAudioProcessor::deliverRestoredState (const RestoredState& restored)
{
    if (restored.hasKnobMode)
        setKnobMode (restored.knobMode);

    if (restored.hasMobileEditor)
        setMobileEditor (restored.mobileEditor);

    if (restored.hasMobileEditorSize)
        setMobileEditorSize (restored.mobileEditorSize);

    if (restored.hasDesktopEditorSize)
        setDesktopEditorSize (restored.desktopEditorSize);

    for (int i = 0; i < restored.bypassIndices.size(); ++i)
        setFxBypass (restored.bypassIndices[i], restored.bypassValues[i]);

    if (restored.hasEditorSize)
        if (auto* editor = getEditorServices())
            editor->requestSize (restored.editorWidth, restored.editorHeight);
}
