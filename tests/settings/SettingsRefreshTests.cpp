#include "SettingsTestPage.h"

#include "editor/VeltAudioProcessorEditor.h"
#include "engine/VeltCore.h"
#include "processor/VeltAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace velt::test;

bool contains (const std::vector<Slot>& slots, Slot slot)
{
    return std::find (slots.begin(), slots.end(), slot) != slots.end();
}

TEST (SettingsRefresh, EachWrapperShowsItsControls)
{
    // Hidden everywhere on this platform; the plug-in wrappers also hide what only the
    // application offers. The cloud toggle shows on no wrapper here.
    const std::vector<Slot> hiddenEverywhere { Slot::bluetoothMidiButton, Slot::icloudToggle, Slot::switchToMobileButton,
                                               Slot::viewSizeLabel, Slot::viewSizeCombo, Slot::fullscreenToggle,
                                               Slot::wifiButton };
    auto hiddenInPlugins = hiddenEverywhere;
    hiddenInPlugins.insert (hiddenInPlugins.end(), { Slot::audioSetupButton, Slot::backupButton, Slot::loadButton });

    const struct
    {
        juce::AudioProcessor::WrapperType wrapper;
        const std::vector<Slot>& hidden;
    } cases[] = {
        { juce::AudioProcessor::wrapperType_Standalone, hiddenEverywhere },
        { juce::AudioProcessor::wrapperType_VST3, hiddenInPlugins },
        { juce::AudioProcessor::wrapperType_AudioUnitv3, hiddenInPlugins },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.wrapper));
        SettingsSession session (c.wrapper);
        auto& page = session.openPage();

        for (const auto slot : allSlots())
            EXPECT_EQ (page.get<juce::Component> (slot).isVisible(), ! contains (c.hidden, slot))
                << "slot " << static_cast<int> (slot);
    }
}

TEST (SettingsRefresh, SendsNoNotificationAndAPageOfOneButtonIsLeftAlone)
{
    SettingsSession session;
    auto& page = session.openPage();
    const auto rootChildren = session.getRoot().getNumChildComponents();

    // Combo boxes and values report asynchronously: let everything arrive.
    pumpFor (100);
    EXPECT_EQ (page.getNotifications(), 0);
    EXPECT_EQ (session.getRoot().getNumChildComponents(), rootChildren) << "no alert, no selector";

    auto& single = session.openPage ({ Slot::closeButton });
    pumpFor (100);
    auto& close = single.get<juce::Button> (Slot::closeButton);
    EXPECT_TRUE (close.isVisible());
    EXPECT_EQ (close.getButtonText(), "control 0");
    EXPECT_EQ (single.getNotifications(), 0);
}

TEST (SettingsRefresh, ControllerCombosListTheNamesAndSelectTheCoreNumbers)
{
    const struct
    {
        int number, selectedId;
    } cases[] = { { 0, 1 }, { 2, 3 }, { 95, 96 }, { 96, 97 }, { 97, 0 }, { -1, 0 } };

    const struct
    {
        int position;
        const char* text;
    } names[] = { { 0, "00:BANK" }, { 1, "01:MODULATION" }, { 2, "02:BREATH" }, { 3, "03" }, { 4, "04:FOOT CTRL" },
                  { 20, "20" }, { 31, "31" }, { 32, "32:BANK LSB" }, { 64, "64:HOLD 1" }, { 74, "74:FC" },
                  { 90, "90" }, { 91, "91:REVERB" }, { 95, "95:PHASER" }, { 96, "AFT TOUCH" } };

    SettingsSession session;
    auto& core = session.getProcessor().getCore();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.number);
        core.setBreathController (c.number);
        core.setVibratoController (c.number);
        core.setGlideController (c.number);
        auto& page = session.openPage();

        for (const auto slot : { Slot::breathControlCombo, Slot::vibratoControlCombo, Slot::glideControlCombo })
        {
            auto& combo = page.get<juce::ComboBox> (slot);
            ASSERT_EQ (combo.getNumItems(), 97);
            EXPECT_EQ (combo.getSelectedId(), c.selectedId);

            for (int position = 0; position < combo.getNumItems(); ++position)
                ASSERT_EQ (combo.getItemId (position), position + 1);

            for (const auto& name : names)
                EXPECT_EQ (combo.getItemText (name.position), name.text);
        }
    }
}

TEST (SettingsRefresh, LanguageTripKeyAndUserNameComeFromTheProcessor)
{
    // A system language the tables do not hold: unknown codes end as the empty one.
    const ScopedEnvironment language ("LANGUAGE", "fr_FR");
    SettingsSession session;
    auto& processor = session.getProcessor();

    const struct
    {
        const char* code;
        int selectedId;
    } languages[] = { { "en", 2 }, { "ja", 3 }, { "", 1 }, { "fr", 1 } };

    for (const auto& c : languages)
    {
        SCOPED_TRACE (c.code);
        processor.setLanguage (c.code, false);
        auto& combo = session.openPage().get<juce::ComboBox> (Slot::languageCombo);
        EXPECT_EQ (combo.getSelectedId(), c.selectedId);
        ASSERT_EQ (combo.getNumItems(), 3);
        EXPECT_EQ (combo.getItemText (0), "System Default");
        EXPECT_EQ (combo.getItemText (1), "English");
        EXPECT_EQ (combo.getItemText (2), "Japanese");
    }

    processor.setLanguage ("en", false);

    const struct
    {
        juce::String key, shown;
    } keys[] = { { "k", "********" }, { juce::String::repeatedString ("x", 40), "********" }, { "", "" } };

    for (const auto& c : keys)
    {
        SCOPED_TRACE (c.key);
        processor.setTripKey (c.key);
        EXPECT_EQ (session.openPage().get<juce::Label> (Slot::tripKeyLabel).getText(), c.shown);
    }

    processor.setUserName ("Player One");
    EXPECT_EQ (session.openPage().get<juce::Label> (Slot::userNameLabel).getText(), "Player One");
}

TEST (SettingsRefresh, ValuesOfTheCoreAndTheProcessor)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    processor.getCore().setTuning (437.3);
    processor.setMidiProgramChangeFilter (true);
    processor.setFxBypass (1, true);
    processor.setFxBypass (4, true);
    processor.setKnobMode (1);

    auto& page = session.openPage();
    EXPECT_DOUBLE_EQ (page.get<juce::Slider> (Slot::tuningSlider).getValue(), 437.3);
    EXPECT_FALSE (page.get<juce::Button> (Slot::programChangeToggle).getToggleState());

    const bool bypassed[] = { false, true, false, false, true };
    const Slot toggles[] = { Slot::phaserBypassToggle, Slot::chorusBypassToggle, Slot::delay1BypassToggle,
                             Slot::delay2BypassToggle, Slot::reverbBypassToggle };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (page.get<juce::Button> (toggles[i]).getToggleState(), bypassed[i]) << "effect " << i;

    EXPECT_FALSE (page.get<juce::Button> (Slot::rotaryToggle).getToggleState());
    EXPECT_TRUE (page.get<juce::Button> (Slot::verticalToggle).getToggleState());
    EXPECT_FALSE (page.get<juce::Button> (Slot::fullscreenToggle).getToggleState());
}

TEST (SettingsRefresh, DownloadMessageToggleReadsTheApplicationSetting)
{
    SettingsSession session;

    EXPECT_TRUE (session.openPage().get<juce::Button> (Slot::downloadMessageToggle).getToggleState()) << "no holder";

    const struct
    {
        const char* stored;
        bool on;
    } cases[] = { { nullptr, true }, { "0", false }, { "1", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "missing");
        RecordingHolder holder;
        auto* settings = holder.getApplicationSettings();

        if (c.stored != nullptr)
            settings->setValue ("PluginDownloadWarning", c.stored);
        else
            settings->removeValue ("PluginDownloadWarning");

        EXPECT_EQ (session.openPage().get<juce::Button> (Slot::downloadMessageToggle).getToggleState(), c.on);
    }
}
}
