#include "SettingsTestPage.h"

#include "editor/VeltAudioProcessorEditor.h"
#include "processor/VeltAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

/** Every text a label holds that anyone could see: its change notifications, the opening and
    closing of its editor and its text value. */
struct LabelRecorder : juce::Label::Listener,
                       juce::Value::Listener
{
    explicit LabelRecorder (juce::Label& labelToWatch) : label (labelToWatch)
    {
        label.addListener (this);
        value.referTo (label.getTextValue());
        value.addListener (this);
    }

    ~LabelRecorder() override
    {
        value.removeListener (this);
        label.removeListener (this);
    }

    void labelTextChanged (juce::Label*) override { texts.add (label.getText()); }
    void editorShown (juce::Label*, juce::TextEditor&) override { texts.add (label.getText()); }
    void editorHidden (juce::Label*, juce::TextEditor&) override { texts.add (label.getText()); }
    void valueChanged (juce::Value& changed) override { texts.add (changed.toString()); }

    juce::Label& label;
    juce::Value value;
    juce::StringArray texts;
};

enum class EditEnd
{
    returnKey,
    escapeKey,
    clickOnPage
};

/** What the label's editor held when it opened. */
struct OpenedEditor
{
    juce::String text;
    juce::juce_wchar passwordCharacter = 0;
};

/** Opens the label's editor, replaces its text by typed and ends the edit as told. */
void edit (SettingsTestPage& page, juce::Label& label, const juce::String& typed, EditEnd end, juce::int64& clock,
           OpenedEditor& opened)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (false); }, 2000)) << "typing needs the focus";
    opened = { editor->getText(), editor->getPasswordCharacter() };

    editor->selectAll();
    editor->insertTextAtCaret (typed);
    pumpFor (20);
    ASSERT_TRUE (label.isBeingEdited()) << "still editing while focused";

    switch (end)
    {
        case EditEnd::returnKey: editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
        case EditEnd::escapeKey: editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); break;
        case EditEnd::clickOnPage:
            MouseDriver (page).click ({ 300.0f, 290.0f }, clock += 1000);
            break;
    }

    ASSERT_TRUE (pumpUntil ([&label] { return ! label.isBeingEdited(); }, 2000));
}

TEST (TripKey, TheTypedKeyIsStoredTrimmedAndTheLabelOnlyEverShowsTheMask)
{
    SettingsSession session (juce::AudioProcessor::wrapperType_Standalone, true);
    auto& processor = session.getProcessor();
    processor.setTripKey ("");
    auto& page = session.openPage();
    auto& label = page.get<juce::Label> (Slot::tripKeyLabel);
    LabelRecorder recorder (label);
    juce::int64 clock = 0;

    const struct
    {
        const char* typed;
        EditEnd end;
        const char* key;
        const char* shown;
    } cases[] = {
        { "  abc ", EditEnd::returnKey, "abc", "********" },
        { "", EditEnd::clickOnPage, "", "" },
        { "   ", EditEnd::returnKey, "", "" },            // blanks store no key and show none
        { "def", EditEnd::clickOnPage, "def", "********" },
        { "ghi", EditEnd::escapeKey, "def", "********" }, // Escape keeps the stored key
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\"");
        const auto stored = processor.getTripKey();
        OpenedEditor opened;
        edit (page, label, c.typed, c.end, clock, opened);
        EXPECT_EQ (opened.passwordCharacter, (juce::juce_wchar) '*');
        EXPECT_EQ (opened.text, stored) << "the editor edits the real key, shown as stars";
        EXPECT_EQ (processor.getTripKey(), c.key);
        EXPECT_EQ (label.getText(), c.shown);
    }

    pumpFor (50);

    for (const auto& text : recorder.texts)
        EXPECT_TRUE (text == SettingsComponentBase::tripKeyMask || text.isEmpty()) << "the label held \"" << text << "\"";
}

TEST (TripKey, AClickOnEmptyPageSpaceCommitsAUserNameEdit)
{
    SettingsSession session (juce::AudioProcessor::wrapperType_Standalone, true);
    auto& page = session.openPage();
    auto& label = page.get<juce::Label> (Slot::userNameLabel);
    juce::int64 clock = 0;

    OpenedEditor opened;
    edit (page, label, "Player Two", EditEnd::clickOnPage, clock, opened);
    EXPECT_EQ (opened.passwordCharacter, 0);
    EXPECT_EQ (session.getProcessor().getUserName(), "Player Two");
    EXPECT_EQ (label.getText(), "Player Two");
    EXPECT_TRUE (page.hasKeyboardFocus (false)) << "the page took the focus";
}
}
