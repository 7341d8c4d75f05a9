#include "SettingsTestPage.h"

#include "settings/IphoneSettingsComponent.h"
#include "editor/VeltAudioProcessorEditor.h"
#include "editor/shell/MainComponentBase.h"
#include "engine/VeltCore.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "orvojuce/widgets/OrvoWiFiSelector.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/ConfiguredPage.h"
#include "settings/PresetBankFiles.h"
#include "tests/support/gui/ApplicationStandIn.h"
#include "tests/support/net/FakeOpener.h"
#include "tests/support/wifi/FakeWiFiTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace velt::test;

TEST (SettingsActions, ControllerCombosSetTheCoreNumbers)
{
    const struct
    {
        Slot combo;
        int32_t (VeltCore::*read)() const noexcept;
    } combos[] = {
        { Slot::breathControlCombo, &VeltCore::getBreathController },
        { Slot::vibratoControlCombo, &VeltCore::getVibratoController },
        { Slot::glideControlCombo, &VeltCore::getGlideController },
    };

    const struct
    {
        const char* text;
        int number;
    } choices[] = { { "00:BANK", 0 }, { "02:BREATH", 2 }, { "95:PHASER", 95 }, { "AFT TOUCH", 96 } };

    SettingsSession session;
    auto& page = session.openPage();
    auto& core = session.getProcessor().getCore();

    for (const auto& combo : combos)
    {
        auto& box = page.get<juce::ComboBox> (combo.combo);

        for (const auto& choice : choices)
        {
            SCOPED_TRACE (choice.text);

            for (int position = 0; position < box.getNumItems(); ++position)
                if (box.getItemText (position) == choice.text)
                    box.setSelectedItemIndex (position, juce::sendNotificationSync);

            EXPECT_EQ ((core.*combo.read)(), choice.number);
        }
    }
}

TEST (SettingsActions, TuningIsSetAndClampedByTheCore)
{
    SettingsSession session;
    auto& slider = session.openPage().get<juce::Slider> (Slot::tuningSlider);
    auto& core = session.getProcessor().getCore();

    slider.setValue (445.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (core.getA4Frequency(), 445.0);
    EXPECT_NEAR (core.getTuningOffset(), 12.0 * std::log2 (445.0 / 440.0), 1.0e-6);

    // A slider that lets more through still reaches only the core's range.
    slider.setRange (400.0, 500.0, 0.1);
    slider.setValue (450.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (core.getA4Frequency(), 445.0);
    slider.setValue (420.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (core.getA4Frequency(), 435.0);
}

TEST (SettingsActions, TogglesWriteTheProcessorValues)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    processor.setMidiProgramChangeFilter (false);
    processor.setKnobMode (0);
    auto& page = session.openPage();

    auto& programChange = page.get<juce::Button> (Slot::programChangeToggle);
    ASSERT_TRUE (programChange.getToggleState());
    click (programChange);
    EXPECT_TRUE (processor.getMidiProgramChangeFilter()) << "off: program changes are filtered";
    click (programChange);
    EXPECT_FALSE (processor.getMidiProgramChangeFilter());

    const Slot bypass[] = { Slot::phaserBypassToggle, Slot::chorusBypassToggle, Slot::delay1BypassToggle,
                            Slot::delay2BypassToggle, Slot::reverbBypassToggle };

    for (int effect = 0; effect < 5; ++effect)
    {
        click (page.get<juce::Button> (bypass[effect]));

        for (int other = 0; other < 5; ++other)
            EXPECT_EQ (processor.getFxBypass (other), other <= effect) << "after effect " << effect;
    }

    click (page.get<juce::Button> (Slot::chorusBypassToggle));
    EXPECT_FALSE (processor.getFxBypass (1));

    // Not a radio pair: each click switches the mode, a click on the lit toggle too.
    auto& rotary = page.get<juce::Button> (Slot::rotaryToggle);
    auto& vertical = page.get<juce::Button> (Slot::verticalToggle);

    const struct
    {
        juce::Button* clicked;
        int mode;
    } steps[] = { { &rotary, 1 }, { &vertical, 0 }, { &vertical, 1 }, { &rotary, 0 } };

    for (const auto& step : steps)
    {
        click (*step.clicked);
        EXPECT_EQ (processor.getKnobMode(), step.mode);
        EXPECT_EQ (rotary.getToggleState(), step.mode == 0);
        EXPECT_EQ (vertical.getToggleState(), step.mode == 1);
    }
}

TEST (SettingsActions, LayoutAndSizeButtonsReachTheProcessor)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    processor.setMobileEditor (true);
    auto& page = session.openPage();

    click (page.get<juce::Button> (Slot::largeSizeButton));
    EXPECT_EQ (processor.getMobileEditorSize(), 2);
    EXPECT_EQ (session.getEditor().getWidth(), 1136);
    click (page.get<juce::Button> (Slot::smallSizeButton));
    EXPECT_EQ (processor.getMobileEditorSize(), 1);
    EXPECT_EQ (session.getEditor().getWidth(), 568);

    click (page.get<juce::Button> (Slot::switchToDesktopButton));
    EXPECT_FALSE (processor.isMobileEditor());
    session.closePage();
}

TEST (SettingsActions, LanguageChoiceIsStoredAndInstalled)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    auto& combo = session.openPage().get<juce::ComboBox> (Slot::languageCombo);

    combo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.getLanguage(), "ja");
    EXPECT_EQ (juce::translate ("Yes"), juce::String (juce::CharPointer_UTF8 ("\xe3\x81\xaf\xe3\x81\x84")));

    combo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor.getLanguage(), "en");
    EXPECT_EQ (juce::translate ("Yes"), "Yes");
}

int countProgramsIn (const juce::File& bankFile)
{
    const auto bank = PresetBankFiles::readBackup (bankFile);
    return bank != nullptr ? bank->getNumChildElements() : 0;
}

TEST (SettingsActions, CloudChoiceStoresTheFlagAndCopiesOneWay)
{
    const struct
    {
        int button;   // 0: Escape
        bool flagSet;
        int inMemory, inFile;
    } cases[] = {
        { 1, true, 3, 3 },    // "Yes": local to the cloud, the bank saved
        { 2, true, 5, 5 },    // "No": the cloud to local, the bank read back
        { 3, false, 3, 5 },   // "Cancel": nothing
        { 0, false, 3, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        SettingsSession session;
        auto& processor = session.getProcessor();
        processor.setSaveStatusOnIcloud (false);

        // Five programs in the bank file, three in memory.
        processor.replacePresetBankTree (makeSmallBank (processor, 5));
        processor.savePresetBank();
        processor.replacePresetBankTree (makeSmallBank (processor, 3));
        const auto bankFile = getBankFile (processor);
        ASSERT_EQ (countProgramsIn (bankFile), 5);

        auto& page = session.openPage();
        click (page.get<juce::Button> (Slot::icloudToggle));
        auto* alert = session.findAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (getAlertTexts (*alert), juce::StringArray ({ "Do you want to overwrite all programs on iCloud?",
                                                               "Select \"Yes\" to copy local to iCloud, \"No\" to copy iCloud to local, or \"Cancel\" to keep iCloud sync disabled.",
                                                               "Yes", "No", "Cancel" }));

        answer (*alert, c.button);

        ASSERT_EQ (session.findAlert(), nullptr);
        EXPECT_EQ (processor.getSaveStatusOnIcloud(), c.flagSet);
        EXPECT_EQ (processor.getNumPrograms(), c.inMemory);
        EXPECT_EQ (countProgramsIn (bankFile), c.inFile);
    }
}

TEST (SettingsActions, CloudToggleOffStoresAndSaves)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    processor.setSaveStatusOnIcloud (true);
    const auto bankFile = getBankFile (processor);
    ASSERT_TRUE (bankFile.deleteFile());

    auto& toggle = session.openPage().get<juce::Button> (Slot::icloudToggle);
    toggle.setToggleState (true, juce::dontSendNotification);
    click (toggle);
    EXPECT_EQ (session.findAlert(), nullptr);
    EXPECT_FALSE (processor.getSaveStatusOnIcloud());
    EXPECT_TRUE (bankFile.existsAsFile());
}

TEST (SettingsActions, WifiButtonKeepsOneSelectorOpen)
{
    FakeWiFiTool wifi;
    wifi.answer ("list", "");
    SettingsSession session;
    auto& page = session.openPage();

    const auto countSelectors = [&session]
    {
        int n = 0;

        for (auto* child : session.getRoot().getChildren())
            n += dynamic_cast<orvojuce::OrvoWiFiSelector*> (child) != nullptr ? 1 : 0;

        return n;
    };

    click (page.get<juce::Button> (Slot::wifiButton));
    click (page.get<juce::Button> (Slot::wifiButton));
    ASSERT_EQ (countSelectors(), 1);

    juce::Component* selector = nullptr;

    for (auto* child : session.getRoot().getChildren())
        if (dynamic_cast<orvojuce::OrvoWiFiSelector*> (child) != nullptr)
            selector = child;

    EXPECT_EQ (selector->getBounds(), session.getRoot().getLocalBounds());
    EXPECT_EQ (session.getRoot().getIndexOfChildComponent (selector), session.getRoot().getNumChildComponents() - 1) << "in front";

    // Its own close button closes it through the page.
    juce::Button* closeButton = nullptr;

    for (auto* child : selector->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "X")
            closeButton = button;

    ASSERT_NE (closeButton, nullptr);
    click (*closeButton);

    EXPECT_EQ (countSelectors(), 0);
    EXPECT_FALSE (page.hasWifiSelector());

    // One still open goes with the page.
    click (page.get<juce::Button> (Slot::wifiButton));
    ASSERT_EQ (countSelectors(), 1);
    session.closePage();
    EXPECT_EQ (countSelectors(), 0);
}

/** A main component with none of its slots filled. */
struct BareMainComponent : MainComponentBase
{
    explicit BareMainComponent (VeltAudioProcessor& processorToUse) : MainComponentBase (processorToUse)
    {
        setSize (568, 320);
        initialise();
    }
};

template <typename Panel>
int countChildren (juce::Component& parent)
{
    int count = 0;

    for (auto* child : parent.getChildren())
        count += dynamic_cast<Panel*> (child) != nullptr ? 1 : 0;

    return count;
}

TEST (SettingsActions, CloseDeletesThePanelOfAHostAndNothingElse)
{
    SettingsSession session;
    auto& processor = session.getProcessor();

    // In a host that holds it as its panel: the page is gone after its own click.
    PanelHost host;
    auto owned = std::make_unique<SettingsTestPage> (processor);
    juce::Component::SafePointer<SettingsTestPage> page (owned.get());
    auto& close = page->get<juce::Button> (Slot::closeButton);
    host.show (std::move (owned));
    click (close);
    EXPECT_EQ (page.getComponent(), nullptr);
    EXPECT_EQ (host.getPanel(), nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 0);

    // In a main component: its panel goes, whichever page asks.
    BareMainComponent main (processor);
    main.showSettings (true);
    ASSERT_EQ (countChildren<IphoneSettingsComponent> (main), 1);
    SettingsTestPage inMain (processor);
    main.addAndMakeVisible (inMain);
    click (inMain.get<juce::Button> (Slot::closeButton));
    EXPECT_EQ (countChildren<IphoneSettingsComponent> (main), 0);
    EXPECT_EQ (inMain.getParentComponent(), &main);
    click (inMain.get<juce::Button> (Slot::closeButton));
    EXPECT_EQ (inMain.getNotifications(), 2) << "with no panel open the second click did nothing";

    // Over the editor's root, or without a parent: nothing happens.
    auto& overRoot = session.openPage();
    click (overRoot.get<juce::Button> (Slot::closeButton));
    EXPECT_EQ (overRoot.getParentComponent(), &session.getRoot());

    SettingsTestPage alone (processor);
    click (alone.get<juce::Button> (Slot::closeButton));
    EXPECT_EQ (alone.getNotifications(), 1) << "the click arrived and did nothing";
}

TEST (SettingsActions, AudioSetupAndDownloadMessageNeedTheHolder)
{
    SettingsSession session;
    const auto settingsFile = RecordingHolder::getSettingsFile();

    {
        auto& page = session.openPage();
        click (page.get<juce::Button> (Slot::audioSetupButton));
        click (page.get<juce::Button> (Slot::downloadMessageToggle));
        EXPECT_FALSE (settingsFile.exists()) << "no file written";
    }

    RecordingHolder holder;
    auto& page = session.openPage();
    click (page.get<juce::Button> (Slot::audioSetupButton));
    EXPECT_EQ (holder.audioDialogs, 1);
    EXPECT_EQ (holder.deviceStateSaves, 0);

    // Each click reaches the file at once, long before the settings' own save delay.
    auto& download = page.get<juce::Button> (Slot::downloadMessageToggle);
    ASSERT_TRUE (download.getToggleState());

    for (const auto* expected : { "0", "1" })
    {
        click (download);
        const auto stored = juce::parseXML (settingsFile);
        ASSERT_NE (stored, nullptr);
        const auto* value = stored->getChildByAttribute ("name", "PluginDownloadWarning");
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (value->getStringAttribute ("val"), expected);
    }
}

TEST (SettingsActions, FullScreenToggleNeedsTheHolder)
{
    SettingsSession session (juce::AudioProcessor::wrapperType_Standalone, true);
    auto& desktop = juce::Desktop::getInstance();

    // Inside an application the editor would take its window into full screen if asked.
    const ApplicationStandIn application;

    auto& toggle = session.openPage().get<juce::Button> (Slot::fullscreenToggle);
    click (toggle);
    EXPECT_EQ (desktop.getKioskModeComponent(), nullptr);
    EXPECT_FALSE (session.getEditor().isFullScreen());

    RecordingHolder holder;
    auto& page = session.openPage();
    auto& withHolder = page.get<juce::Button> (Slot::fullscreenToggle);
    EXPECT_FALSE (withHolder.getToggleState());
    click (withHolder);
    EXPECT_TRUE (session.getEditor().isFullScreen());
    EXPECT_EQ (desktop.getKioskModeComponent(), session.getEditor().getTopLevelComponent());

    // A page built now shows the editor's state.
    EXPECT_TRUE (session.openPage().get<juce::Button> (Slot::fullscreenToggle).getToggleState());
    click (session.getPage().get<juce::Button> (Slot::fullscreenToggle));
    EXPECT_FALSE (session.getEditor().isFullScreen());
    EXPECT_EQ (desktop.getKioskModeComponent(), nullptr);
}

TEST (SettingsActions, DownloadButtonOpensOnlyAConfiguredHttpsPage)
{
    const struct
    {
        const char* configured;
        bool opened;
    } cases[] = {
        { "https://www.example.org/plug-ins?os=linux", true },
        { nullptr, false },
        { "  ", false },
        { "http://www.example.org/plug-ins", false },
        { "http://127.0.0.1:8080/plug-ins", false },
        { "https://example.org/\"; touch /tmp/x; \"", false },
        { "/usr/bin/xterm", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.configured != nullptr ? c.configured : "none");
        const FakeOpener opener;
        SettingsSession session;

        if (c.configured != nullptr)
        {
            const auto file = session.getHome().getChildFile (".VELT3/VELT3Services.settings");
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            juce::PropertiesFile configuration (file, {});
            configuration.setValue ("pluginDownloadPage", c.configured);
            ASSERT_TRUE (configuration.save());
        }

        click (session.openPage().get<juce::Button> (Slot::downloadButton));

        if (c.opened)
        {
            EXPECT_EQ (opener.waitForLog(), "[" + juce::String (c.configured) + "]\n");
        }
        else
        {
            // Refused before anything is started.
            EXPECT_FALSE (ConfiguredPage::open (ConfiguredPage::pluginDownload));
            EXPECT_EQ (opener.getLog(), "");
        }
    }
}
}
