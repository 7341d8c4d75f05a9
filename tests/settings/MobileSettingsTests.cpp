#include "SettingsTestPage.h"

#include "editor/VeltAudioProcessorEditor.h"
#include "editor/shell/MainComponentBase.h"
#include "engine/VeltCore.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "orvojuce/widgets/OrvoScreenKeyboard.h"
#include "orvojuce/widgets/OrvoTextEditor.h"
#include "processor/ProcessorSettings.h"
#include "processor/TranslationTables.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/IphoneAudioSettingsComponent.h"
#include "settings/IphoneMidiSettingsComponent.h"
#include "settings/IphonePresetsSettingsComponent.h"
#include "settings/IphoneSettingsComponent.h"
#include "settings/IphoneUISerttingsComponent.h"
#include "tests/support/net/FakeOpener.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

/** A compact main component with its settings button, filling the editor's root. */
struct CompactRoot : MainComponentBase,
                     juce::Button::Listener
{
    explicit CompactRoot (VeltAudioProcessor& processorToUse) : MainComponentBase (processorToUse)
    {
        settingsButton.addListener (this);
        addAndMakeVisible (settingsButton);
        slots.settings = &settingsButton;
        setSize (568, 320);
        settingsButton.setBounds (0, 290, 60, 30);
        initialise();
    }

    void buttonClicked (juce::Button* button) override { MainComponentBase::buttonClicked (button); }

    juce::TextButton settingsButton { "settings" };
};

/** The processor in the compact layout with its editor open, and the compact main component
    over the editor's root. */
struct CompactSession
{
    explicit CompactSession (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Standalone,
                             bool onDesktop = false)
        : session (wrapper, onDesktop)
    {
        session.getProcessor().setMobileEditor (true);
        session.getRoot().addAndMakeVisible (root);
    }

    ~CompactSession() { session.getRoot().removeChildComponent (&root); }

    /** Opens a new editor, which picks its typeface for the language active now, with the
        compact main component over its root. */
    void reopenEditor()
    {
        root.showSettings (false);
        session.getRoot().removeChildComponent (&root);
        session.reopenEditor();
        session.getRoot().addAndMakeVisible (root);
    }

    /** The container the settings button opens. */
    IphoneSettingsComponent& openSettings()
    {
        click (root.settingsButton);
        auto* panel = dynamic_cast<IphoneSettingsComponent*> (root.getSettingsPanel());
        jassert (panel != nullptr);
        return *panel;
    }

    template <typename Page>
    Page& openTab (int index)
    {
        auto& tabs = openSettings().getTabs();
        tabs.setCurrentTabIndex (index);
        auto* page = dynamic_cast<Page*> (tabs.getTabContentComponent (index));
        jassert (page != nullptr);
        return *page;
    }

    VeltAudioProcessor& getProcessor() { return session.getProcessor(); }

    SettingsSession session;
    CompactRoot root { session.getProcessor() };
};

juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

juce::Button& button (juce::Component& parent, const juce::String& text)
{
    auto* found = findButton (parent, text);
    jassert (found != nullptr);
    return *found;
}

juce::Label* findLabel (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
            return label;

    return nullptr;
}

juce::MemoryBlock stateOf (VeltAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

//==============================================================================
TEST (MobileSettings, TheSettingsButtonOpensTheTabbedPanelAndItsCloseDeletesItAll)
{
    CompactSession compact;
    auto& panel = compact.openSettings();
    EXPECT_EQ (compact.root.getSettingsPanel(), &panel);
    EXPECT_EQ (panel.getParentComponent(), &compact.root);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 568, 175));

    auto& tabs = panel.getTabs();
    EXPECT_EQ (tabs.getBounds(), juce::Rectangle<int> (0, 32, 568, 143));
    EXPECT_EQ (tabs.getOrientation(), juce::TabbedButtonBar::TabsAtBottom);
    EXPECT_EQ (tabs.getTabBarDepth(), 29);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "AUDIO", "MIDI", "PRESETS", "UI" }));

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        EXPECT_EQ (tabs.getTabBackgroundColour (i), juce::Colour (0xffd3d3d3));

    auto& close = button (panel, "X");
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (536, 8, 24, 24));
    EXPECT_TRUE (close.isVisible());
    EXPECT_EQ (panel.getQuitButton().getBounds(), juce::Rectangle<int> (416, 8, 88, 24));
    EXPECT_FALSE (panel.getQuitButton().isVisible());
    EXPECT_NE (findLabel (panel, "SETTINGS"), nullptr);

    std::vector<juce::Component::SafePointer<juce::Component>> pages;

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        pages.emplace_back (tabs.getTabContentComponent (i));

    EXPECT_NE (dynamic_cast<IphoneAudioSettingsComponent*> (pages[0].getComponent()), nullptr);
    EXPECT_NE (dynamic_cast<IphoneMidiSettingsComponent*> (pages[1].getComponent()), nullptr);
    EXPECT_NE (dynamic_cast<IphonePresetsSettingsComponent*> (pages[2].getComponent()), nullptr);
    EXPECT_NE (dynamic_cast<IphoneUISerttingsComponent*> (pages[3].getComponent()), nullptr);

    // Pressed again: the old panel and its pages go, one new panel stands.
    juce::Component::SafePointer<juce::Component> first (&panel);
    auto& second = compact.openSettings();
    EXPECT_EQ (first.getComponent(), nullptr);

    for (const auto& page : pages)
        EXPECT_EQ (page.getComponent(), nullptr);

    int panels = 0;

    for (auto* child : compact.root.getChildren())
        panels += dynamic_cast<IphoneSettingsComponent*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (panels, 1);

    // The close runs inside its own click and deletes the panel with its four pages.
    juce::Component::SafePointer<juce::Component> secondPanel (&second);
    std::vector<juce::Component::SafePointer<juce::Component>> secondPages;

    for (int i = 0; i < second.getTabs().getNumTabs(); ++i)
        secondPages.emplace_back (second.getTabs().getTabContentComponent (i));

    click (button (second, "X"));
    EXPECT_EQ (secondPanel.getComponent(), nullptr);
    EXPECT_EQ (compact.root.getSettingsPanel(), nullptr);

    for (const auto& page : secondPages)
        EXPECT_EQ (page.getComponent(), nullptr);
}

TEST (MobileSettings, TheHiddenQuitButtonAsksFirst)
{
    CompactSession compact;
    auto& panel = compact.openSettings();
    click (panel.getQuitButton());

    auto* alert = compact.session.findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (getAlertTexts (*alert), juce::StringArray ({ "Quit", "Are you sure to quit from the app?", "Yes", "No" }));
    EXPECT_EQ (compact.root.getSettingsPanel(), &panel) << "the quit button closes nothing";

    // No and Escape keep the application running (Yes would end this test's message loop).
    answer (*alert, 2);
    EXPECT_EQ (compact.session.findAlert(), nullptr);
    EXPECT_EQ (compact.root.getSettingsPanel(), &panel);
}

TEST (MobileSettings, EachTabAsTheStandAloneApplicationShowsIt)
{
    CompactSession compact;
    auto& processor = compact.getProcessor();
    processor.setTripKey ("secret");
    processor.setUserName ("Player One");
    auto& panel = compact.openSettings();
    const char* names[] = { "audio", "midi", "presets", "ui" };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (names[i]);
        panel.getTabs().setCurrentTabIndex (i);
        const auto shot = Snapshot::of (panel, 2.0f);
        EXPECT_TRUE (shot.save (names[i]).existsAsFile());

        // The panel's dark ground beside the title, the tab bar's light grey at the bottom.
        EXPECT_EQ (shot.at (2 * 300, 2 * 20), juce::Colour (0xff202020));
        auto* page = panel.getTabs().getCurrentContentComponent();
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->getWidth(), 568);
        EXPECT_EQ (Snapshot::of (*page).at (560, 4), juce::Colour (0xff202020));
    }
}

//==============================================================================
TEST (MobileSettings, AudioAndMidiTabsPerWrapper)
{
    const struct
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool audioButtonShown, programChangeTicked;
    } cases[] = {
        { juce::AudioProcessor::wrapperType_Standalone, true, true },
        { juce::AudioProcessor::wrapperType_VST3, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.wrapper));
        CompactSession compact (c.wrapper);
        auto& audio = compact.openTab<IphoneAudioSettingsComponent> (0);
        auto& audioButton = button (audio, "Audio Device Settings...");
        EXPECT_EQ (audioButton.isVisible(), c.audioButtonShown);
        EXPECT_EQ (audioButton.getBounds(), juce::Rectangle<int> (304, 56, 248, 24));

        auto& midi = *dynamic_cast<IphoneMidiSettingsComponent*> (
            static_cast<IphoneSettingsComponent*> (compact.root.getSettingsPanel())->getTabs().getTabContentComponent (1));
        auto& programChange = button (midi, "Receive MIDI Program Change");
        EXPECT_EQ (programChange.getToggleState(), c.programChangeTicked);
        EXPECT_FALSE (button (midi, "Bluetooth MIDI Setup...").isVisible());
        EXPECT_EQ (button (midi, "Bluetooth MIDI Setup...").getBounds(), juce::Rectangle<int> (304, 72, 248, 24));

        click (programChange);
        EXPECT_EQ (compact.getProcessor().getMidiProgramChangeFilter(), c.programChangeTicked) << "unticked: filtered";
    }
}

TEST (MobileSettings, AudioTabBypassesByRoleAndTheTuningStaysInItsRange)
{
    CompactSession compact;
    auto& processor = compact.getProcessor();
    auto& audio = compact.openTab<IphoneAudioSettingsComponent> (0);

    // Chorus is made first; each toggle still bypasses its own effect.
    const struct
    {
        const char* text;
        int effect;
        juce::Rectangle<int> bounds;
    } toggles[] = {
        { "Phaser", 0, { 16, 56, 80, 24 } }, { "Chorus", 1, { 112, 56, 80, 24 } }, { "Delay 1", 2, { 208, 56, 80, 24 } },
        { "Delay 2", 3, { 16, 80, 80, 24 } }, { "Reverb", 4, { 112, 80, 80, 24 } },
    };

    for (const auto& toggle : toggles)
    {
        SCOPED_TRACE (toggle.text);
        auto& control = button (audio, toggle.text);
        EXPECT_EQ (control.getBounds(), toggle.bounds);
        click (control);

        for (int effect = 0; effect < 5; ++effect)
            EXPECT_EQ (processor.getFxBypass (effect), effect == toggle.effect);

        click (control);
    }

    // A value typed into the text box ends at the nearest limit.
    juce::Slider* slider = nullptr;

    for (auto* child : audio.getChildren())
        if (auto* s = dynamic_cast<juce::Slider*> (child))
            slider = s;

    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (72, 8, 176, 24));
    juce::Label* textBox = nullptr;

    for (auto* child : slider->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            textBox = label;

    ASSERT_NE (textBox, nullptr);
    ASSERT_TRUE (textBox->isEditable());

    const struct
    {
        const char* typed;
        double hz;
    } typed[] = { { "441.5", 441.5 }, { "450", 445.0 }, { "430", 435.0 }, { "440", 440.0 } };

    for (const auto& t : typed)
    {
        SCOPED_TRACE (t.typed);
        textBox->setText (t.typed, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (processor.getCore().getA4Frequency(), t.hz);
    }
}

TEST (MobileSettings, BackgroundChangesNothingButItsTick)
{
    CompactSession compact;
    auto& processor = compact.getProcessor();
    processor.setUserName ("Player One");   // the settings file exists
    auto& audio = compact.openTab<IphoneAudioSettingsComponent> (0);
    auto& background = audio.getBackgroundToggle();
    EXPECT_EQ (background.getBounds(), juce::Rectangle<int> (304, 8, 112, 24));
    EXPECT_FALSE (background.getToggleState());

    const auto settingsFile = ProcessorSettings::getDefaultSettingsFile();
    const auto settingsBefore = settingsFile.loadFileAsString();
    const auto bankBefore = getBankFile (processor).loadFileAsString();
    const auto stateBefore = stateOf (processor);
    ASSERT_TRUE (settingsBefore.isNotEmpty());

    click (background);
    EXPECT_TRUE (background.getToggleState());
    click (background);
    EXPECT_FALSE (background.getToggleState());

    EXPECT_EQ (settingsFile.loadFileAsString(), settingsBefore);
    EXPECT_EQ (getBankFile (processor).loadFileAsString(), bankBefore);
    EXPECT_TRUE (stateOf (processor) == stateBefore);
}

/** Counts the changes a combo reports. */
struct ChangeCounter : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    int changes = 0;
};

TEST (MobileSettings, MidiCombosOpenOnTheCoreNumbersAndSetThem)
{
    CompactSession compact;
    auto& core = compact.getProcessor().getCore();
    core.setBreathController (7);
    core.setVibratoController (96);
    core.setGlideController (0);

    auto& midi = compact.openTab<IphoneMidiSettingsComponent> (1);
    std::vector<juce::ComboBox*> combos;

    for (auto* child : midi.getChildren())
        if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
            combos.push_back (combo);

    ASSERT_EQ (combos.size(), 3u);
    ChangeCounter counter;

    for (auto* combo : combos)
        combo->addListener (&counter);

    pumpFor (50);
    EXPECT_EQ (counter.changes, 0) << "the refresh sent no change";

    const int ids[] = { 8, 97, 1 };
    const int y[] = { 8, 40, 72 };

    for (size_t i = 0; i < combos.size(); ++i)
    {
        EXPECT_EQ (combos[i]->getSelectedId(), ids[i]);
        EXPECT_EQ (combos[i]->getBounds(), juce::Rectangle<int> (128, y[i], 136, 24));
    }

    EXPECT_EQ (core.getBreathController(), 7);

    combos[0]->setText ("AFT TOUCH", juce::sendNotificationSync);
    EXPECT_EQ (core.getBreathController(), 96);
    combos[2]->setText ("02:BREATH", juce::sendNotificationSync);
    EXPECT_EQ (core.getGlideController(), 2);

    for (auto* combo : combos)
        combo->removeListener (&counter);
}

//==============================================================================
/** What the trip key field ends with after an action on it. */
enum class FieldAction
{
    focusAndLeave,
    clear,
    type
};

TEST (MobileSettings, PresetsTabStoresTheIdentityWhenAFieldLosesFocus)
{
    const struct
    {
        const char* stored;
        FieldAction action;
        const char* typed;
        const char* storedAfter;
        const char* shown;
    } cases[] = {
        { "", FieldAction::focusAndLeave, nullptr, "", "" },
        { "abc", FieldAction::focusAndLeave, nullptr, "abc", "********" },
        { "abc", FieldAction::clear, nullptr, "", "" },
        { "abc", FieldAction::type, "  x  ", "x", "********" },
        { "", FieldAction::type, "   ", "", "" },   // blanks store no key and show none
    };

    CompactSession compact (juce::AudioProcessor::wrapperType_Standalone, true);
    auto& processor = compact.getProcessor();
    const auto settingsFile = ProcessorSettings::getDefaultSettingsFile();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.stored) + " / " + (c.typed != nullptr ? c.typed : "-"));
        processor.setTripKey (c.stored);
        auto& page = compact.openTab<IphonePresetsSettingsComponent> (2);
        auto& field = page.getTripKeyEditor();
        EXPECT_EQ (field.getPasswordCharacter(), (juce::juce_wchar) '*');
        EXPECT_EQ (field.getText(), juce::String (c.stored).isEmpty() ? "" : "********");

        field.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&field] { return field.hasKeyboardFocus (false); }, 2000));
        EXPECT_EQ (field.getText(), c.stored) << "the stored key while focused, shown as stars";

        const auto fileBefore = settingsFile.loadFileAsString();

        if (c.action == FieldAction::clear)
        {
            field.selectAll();
            field.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        }
        else if (c.action == FieldAction::type)
        {
            field.selectAll();
            field.insertTextAtCaret (c.typed);
        }

        if (c.action != FieldAction::focusAndLeave)
        {
            pumpFor (20);
            EXPECT_EQ (processor.getTripKey(), c.stored) << "typing alone stores nothing";
            EXPECT_EQ (settingsFile.loadFileAsString(), fileBefore);
        }

        // A press on empty page space takes the focus.
        MouseDriver (page).click ({ 150.0f, 100.0f }, juce::Time::currentTimeMillis());
        ASSERT_TRUE (pumpUntil ([&field] { return ! field.hasKeyboardFocus (false); }, 2000));

        EXPECT_EQ (processor.getTripKey(), c.storedAfter);
        EXPECT_EQ (field.getText(), c.shown);
        EXPECT_EQ (ProcessorSettings().getTripKey(), c.storedAfter) << "written at the focus loss";
    }

    // Escape in the user name field gives the focus away and stores what was typed.
    auto& page = compact.openTab<IphonePresetsSettingsComponent> (2);
    auto& userName = page.getUserNameEditor();
    userName.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&userName] { return userName.hasKeyboardFocus (false); }, 2000));
    userName.selectAll();
    userName.insertTextAtCaret (" Player Two");
    userName.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&userName] { return ! userName.hasKeyboardFocus (false); }, 2000));
    EXPECT_EQ (processor.getUserName(), " Player Two") << "as typed";
    EXPECT_EQ (ProcessorSettings().getUserName(), " Player Two");
}

TEST (MobileSettings, PresetsTabButtonsPerWrapper)
{
    const struct
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool bankFilesShown;
    } cases[] = {
        { juce::AudioProcessor::wrapperType_Standalone, true },
        { juce::AudioProcessor::wrapperType_VST3, false },
        { juce::AudioProcessor::wrapperType_AudioUnitv3, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.wrapper));
        CompactSession compact (c.wrapper);
        auto& page = compact.openTab<IphonePresetsSettingsComponent> (2);

        EXPECT_EQ (button (page, "Restore Factory Presets").getBounds(), juce::Rectangle<int> (16, 72, 248, 24));
        EXPECT_TRUE (button (page, "Restore Factory Presets").isVisible());
        EXPECT_EQ (button (page, "Load Presets...").getBounds(), juce::Rectangle<int> (16, 40, 248, 24));
        EXPECT_EQ (button (page, "Backup Presets...").getBounds(), juce::Rectangle<int> (16, 8, 248, 24));
        EXPECT_EQ (button (page, "Load Presets...").isVisible(), c.bankFilesShown);
        EXPECT_EQ (button (page, "Backup Presets...").isVisible(), c.bankFilesShown);
        EXPECT_FALSE (button (page, "Save State on iCloud").isVisible()) << "never on this platform";
        EXPECT_TRUE (button (page, "?").isVisible());
        EXPECT_EQ (page.getUserNameEditor().getBounds(), juce::Rectangle<int> (360, 40, 192, 24));
        EXPECT_EQ (page.getTripKeyEditor().getBounds(), juce::Rectangle<int> (344, 72, 184, 24));

        if (! c.bankFilesShown)
        {
            EXPECT_TRUE (Snapshot::of (page, 2.0f).save ("plug-in").existsAsFile());
        }

        // The shared handlers act: the trip help over the editor's main component.
        click (button (page, "?"));
        auto* alert = compact.session.findAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (getAlertTexts (*alert)[0], "What is Trip?");
        alert->dismiss();
    }
}

//==============================================================================
TEST (MobileSettings, UiTabKnobModeLanguageAndSizes)
{
    CompactSession compact;
    auto& processor = compact.getProcessor();
    processor.setKnobMode (1);
    auto& ui = compact.openTab<IphoneUISerttingsComponent> (3);
    auto& rotary = button (ui, "Rotary");
    auto& vertical = button (ui, "Vertical");

    for (const auto* text : { "Knob Mode", "Language", "* Restart is required" })
        EXPECT_NE (findLabel (ui, text), nullptr) << text;

    for (const auto* text : { "Switch to Desktop View", "Small", "Large", "End User License Agreement", "Privacy Policy" })
        EXPECT_TRUE (button (ui, text).isVisible()) << text;

    for (const auto* text : { "Fullscreen", "Wi-Fi Connection" })
        EXPECT_FALSE (button (ui, text).isVisible()) << text;

    EXPECT_FALSE (findLabel (ui, "View Size")->isVisible());

    const auto lit = [&] { return (rotary.getToggleState() ? 1 : 0) + (vertical.getToggleState() ? 1 : 0); };
    EXPECT_EQ (lit(), 1);
    EXPECT_TRUE (vertical.getToggleState());

    const struct
    {
        juce::Button* clicked;
        int mode;
    } steps[] = { { &vertical, 0 }, { &rotary, 1 }, { &rotary, 0 }, { &vertical, 1 }, { &vertical, 0 } };

    for (const auto& step : steps)
    {
        click (*step.clicked);
        EXPECT_EQ (processor.getKnobMode(), step.mode);
        EXPECT_EQ (lit(), 1);
        EXPECT_EQ (rotary.getToggleState(), step.mode == 0);
    }

    const struct
    {
        const char* text;
        int size, editorWidth;
    } sizes[] = { { "Large", 2, 1136 }, { "Small", 1, 568 } };

    for (const auto& size : sizes)
    {
        click (button (ui, size.text));
        EXPECT_EQ (processor.getMobileEditorSize(), size.size);
        EXPECT_EQ (compact.session.getEditor().getWidth(), size.editorWidth);
    }

    // The licence link lies over the lowest 8 units of "Small" and "Large" and takes the press.
    EXPECT_EQ (ui.getComponentAt (440, 68), &ui.getLicenceLink());
    EXPECT_EQ (ui.getComponentAt (520, 68), &ui.getLicenceLink());
    EXPECT_EQ (ui.getComponentAt (440, 60), &button (ui, "Small"));
}

TEST (MobileSettings, UiTabLanguageComboWithTheJapaneseTable)
{
    // A system language the tables do not hold: unknown codes end as the empty one.
    const ScopedEnvironment systemLanguage ("LANGUAGE", "fr_FR");
    CompactSession compact;
    auto& processor = compact.getProcessor();
    processor.setLanguage ("ja", false);
    compact.reopenEditor();   // with the typeface for Japanese

    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = { { "ja", "Japanese" }, { "", "System Default" }, { "fr", "System Default" }, { "en", "English" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        processor.setLanguage (c.stored, false);
        TranslationTables::install ("ja");
        auto& ui = compact.openTab<IphoneUISerttingsComponent> (3);
        juce::ComboBox* combo = nullptr;

        for (auto* child : ui.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                combo = box;

        ASSERT_NE (combo, nullptr);
        EXPECT_EQ (combo->getText(), c.shown);
        EXPECT_EQ (combo->getItemText (0), "System Default");
        EXPECT_EQ (combo->getItemText (1), "English");
        EXPECT_EQ (combo->getItemText (2), "Japanese");
        EXPECT_NE (findLabel (ui, juce::translate ("Language")), nullptr);
        EXPECT_NE (juce::translate ("Language"), "Language");

        if (juce::String (c.stored) == "ja")
        {
            EXPECT_TRUE (Snapshot::of (*compact.root.getSettingsPanel(), 2.0f).save ("ui-japanese").existsAsFile());
        }
    }

    TranslationTables::install ("en");
}

TEST (MobileSettings, UiTabLinksOpenOnlyTheirConfiguredPages)
{
    const struct
    {
        const char* licence;   // nullptr: not configured
        bool opened;
    } cases[] = {
        { "https://www.example.org/licence?lang=en&v=2", true },
        { nullptr, false },
        { "http://www.example.org/licence", false },
        { "https://example.org/\"; touch /tmp/x; \"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.licence != nullptr ? c.licence : "none");
        const FakeOpener opener;
        CompactSession compact;

        if (c.licence != nullptr)
        {
            const auto file = compact.session.getHome().getChildFile (".VELT3/VELT3Services.settings");
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            juce::PropertiesFile configuration (file, {});
            configuration.setValue ("licenceAgreementPage", c.licence);
            ASSERT_TRUE (configuration.save());
        }

        auto& ui = compact.openTab<IphoneUISerttingsComponent> (3);
        auto& licence = ui.getLicenceLink();
        EXPECT_EQ (licence.getButtonText(), "End User License Agreement");
        EXPECT_EQ (licence.getTooltip(), c.licence != nullptr ? c.licence : "");
        EXPECT_EQ (ui.getPrivacyPolicyLink().getTooltip(), "") << "not configured";

        click (ui.getPrivacyPolicyLink());
        click (licence);

        if (c.opened)
        {
            EXPECT_EQ (opener.waitForLog(), "[" + juce::String (c.licence) + "]\n") << "as configured, one argument";
        }
        else
        {
            pumpFor (200);
            EXPECT_EQ (opener.getLog(), "");
        }
    }
}

TEST (MobileSettings, PresetsFieldsDockTheirKeyboardOnTheEditorsMainComponent)
{
    CompactSession compact (juce::AudioProcessor::wrapperType_Standalone, true);
    auto& page = compact.openTab<IphonePresetsSettingsComponent> (2);

    for (auto* field : { &page.getUserNameEditor(), &page.getTripKeyEditor() })
    {
        field->showScreenKeyboard = true;
        field->grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([field] { return field->getScreenKeyboard() != nullptr; }, 2000));
        EXPECT_EQ (field->getScreenKeyboard()->getParentComponent(), compact.getProcessor().getEditorMainComponent());
        page.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([field] { return field->getScreenKeyboard() == nullptr; }, 2000));
    }
}
}
