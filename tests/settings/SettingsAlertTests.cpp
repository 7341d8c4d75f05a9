#include "SettingsTestPage.h"

#include "editor/VeltAudioProcessorEditor.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/VeltAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

float brightness (juce::Colour colour)
{
    return colour.getBrightness();
}

TEST (SettingsAlerts, TheThreeQuestionsAppearTranslatedOverTheRoot)
{
    const struct
    {
        Slot trigger;
        const char* name;
        const char* englishTitle;
        const char* japaneseTitle;
        int buttons;
    } alerts[] = {
        { Slot::icloudToggle, "cloud", "Do you want to overwrite all programs on iCloud?",
          "iCloud \xe4\xb8\x8a\xe3\x81\xae\xe3\x81\x99\xe3\x81\xb9\xe3\x81\xa6\xe3\x81\xae\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe3\x82\x92\xe4\xb8\x8a\xe6\x9b\xb8\xe3\x81\x8d\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x81\x8b\xef\xbc\x9f", 3 },
        { Slot::tripHelpButton, "trip-help", "What is Trip?",
          "\xe3\x83\x88\xe3\x83\xaa\xe3\x83\x83\xe3\x83\x97\xe3\x81\xa8\xe3\x81\xaf\xef\xbc\x9f", 1 },
        { Slot::restoreFactoryButton, "factory-restore", "Restore factory presets",
          "\xe5\xb7\xa5\xe5\xa0\xb4\xe5\x87\xba\xe8\x8d\xb7\xe6\x99\x82\xe3\x81\xae\xe3\x83\x97\xe3\x83\xaa\xe3\x82\xbb\xe3\x83\x83\xe3\x83\x88\xe3\x81\xab\xe6\x88\xbb\xe3\x81\x99", 2 },
    };

    SettingsSession session;
    auto& processor = session.getProcessor();

    for (const auto* language : { "en", "ja" })
    {
        processor.setLanguage (language, false);
        session.reopenEditor();
        auto& root = session.getRoot();

        for (const auto& alert : alerts)
        {
            SCOPED_TRACE (juce::String (alert.name) + " " + language);
            auto& page = session.openPage();
            page.setVisible (false);   // the alert over the root alone
            const auto before = Snapshot::of (root, 0.5f);

            click (page.get<juce::Button> (alert.trigger));
            auto* shown = session.findAlert();
            ASSERT_NE (shown, nullptr);
            EXPECT_EQ (shown->getBounds(), root.getLocalBounds()) << "over the whole root";
            EXPECT_EQ (shown->getButtonCount(), alert.buttons);
            EXPECT_EQ (getAlertTexts (*shown)[0],
                       juce::String (juce::CharPointer_UTF8 (juce::String (language) == "en" ? alert.englishTitle : alert.japaneseTitle)));

            const auto shot = Snapshot::of (root, 0.5f);
            EXPECT_TRUE (shot.save (juce::String (alert.name) + "-" + language).existsAsFile());

            // The root is dimmed around the box, and the box stands out of the dimming.
            EXPECT_LT (brightness (shot.at (4, 4)), brightness (before.at (4, 4)) + 0.001f);
            const auto box = shown->getBoxBounds().toFloat() * 0.5f;
            EXPECT_GT (std::abs (brightness (shot.at ((int) box.getX() + 4, (int) box.getCentreY())) - brightness (shot.at (4, 4))), 0.02f);

            shown->dismiss();
        }
    }

    processor.setLanguage ("en", false);
    session.reopenEditor();
}
}
