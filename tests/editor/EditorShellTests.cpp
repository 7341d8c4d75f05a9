#include "editor/IphoneMainComponent.h"
#include "editor/MacCardComponent.h"
#include "settings/MacMiniSettingsComponent.h"
#include "settings/MacSettingsComponent.h"
#include "editor/VeltAudioProcessorEditor.h"
#include "editor/services/VeltLookAndFeel.h"
#include "tests/support/gui/ApplicationStandIn.h"
#include "tests/support/gui/ProcessorHarness.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;

ProcessorHarness::Options withoutAudio (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Standalone)
{
    ProcessorHarness::Options options;
    options.standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
    options.pluginWrapper = wrapper;
    options.waitForTables = false;
    return options;
}

TEST (EditorShell, WrapperDecidesCornerAndSizeWriteBack)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool corner;
        int width, height, savedWidth;
    };

    // AUv3 writes no size back, so the editor falls back to the desktop root's own size.
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_Standalone, false, 1460, 800, 1460 },
        { juce::AudioProcessor::wrapperType_VST3, true, 1460, 800, 1460 },
        { juce::AudioProcessor::wrapperType_AudioUnitv3, false, 1752, 960, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.wrapper));
        ProcessorHarness processor (withoutAudio (c.wrapper));
        ASSERT_EQ (processor->wrapperType, c.wrapper);
        auto& editor = processor.openEditor();

        EXPECT_EQ (editor.resizableCorner != nullptr, c.corner);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (processor->getEditorWidth(), c.savedWidth);
    }
}

TEST (EditorShell, TheProductLookAndFeelIsTheDesktopDefaultWhileTheEditorIsOpen)
{
    ProcessorHarness processor (withoutAudio());
    auto& editor = processor.openEditor();

    auto* lookAndFeel = dynamic_cast<VeltLookAndFeel*> (&juce::Desktop::getInstance().getDefaultLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_EQ (&editor.getCurrentRoot()->getLookAndFeel(), lookAndFeel);

    juce::Label label ({}, "VELT");
    editor.getCurrentRoot()->addAndMakeVisible (label);
    EXPECT_EQ (label.getFont().getTypefacePtr()->getName(), "Alata");
    editor.getCurrentRoot()->removeChildComponent (&label);

    processor.closeEditor();
    EXPECT_EQ (dynamic_cast<VeltLookAndFeel*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
}

template <typename Panel>
int countChildren (juce::Component& parent)
{
    int count = 0;

    for (auto* child : parent.getChildren())
        count += dynamic_cast<Panel*> (child) != nullptr ? 1 : 0;

    return count;
}

TEST (EditorShell, SettingsPanelOfEachLayout)
{
    ProcessorHarness processor (withoutAudio());
    auto& editor = processor.openEditor();

    // With none open, closing does nothing.
    editor.showSettings (false);

    auto& desktop = *editor.getCurrentRoot();
    editor.showSettings (true);
    editor.showSettings (true);
    ASSERT_EQ (countChildren<MacSettingsComponent> (desktop), 1) << "a second opening replaces the first";

    auto* page = desktop.getChildComponent (desktop.getNumChildComponents() - 1);
    EXPECT_NE (dynamic_cast<MacSettingsComponent*> (page), nullptr) << "on top";
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 876, 444));
    EXPECT_EQ (page->getBoundsInParent(), juce::Rectangle<int> (0, 0, 1752, 888)) << "shown at twice its size";

    editor.showSettings (false);
    EXPECT_EQ (countChildren<MacSettingsComponent> (desktop), 0);

    processor->setMobileEditor (true);
    auto& compact = *editor.getCurrentRoot();
    ASSERT_NE (dynamic_cast<IphoneMainComponent*> (&compact), nullptr);
    editor.showSettings (true);
    EXPECT_EQ (countChildren<MacMiniSettingsComponent> (compact), 1);
    EXPECT_EQ (countChildren<MacSettingsComponent> (compact), 0);

    auto* small = compact.getChildComponent (compact.getNumChildComponents() - 1);
    EXPECT_EQ (small->getBoundsInParent(), juce::Rectangle<int> (0, 0, 568, 320));

    // Still open when the editor goes: the editor deletes it.
    processor.closeEditor();
}

TEST (EditorShell, FullScreenSwitchesTheKioskComponentInsideAnApplication)
{
    ProcessorHarness processor (withoutAudio());
    auto& editor = processor.openEditor (true);
    auto& desktop = juce::Desktop::getInstance();

    ASSERT_EQ (juce::JUCEApplicationBase::getInstance(), nullptr);
    editor.setFullScreen (true);
    EXPECT_FALSE (editor.isFullScreen());
    EXPECT_EQ (desktop.getKioskModeComponent(), nullptr);

    {
        const velt::test::ApplicationStandIn application;

        editor.setFullScreen (true);
        EXPECT_TRUE (editor.isFullScreen());
        EXPECT_EQ (desktop.getKioskModeComponent(), editor.getTopLevelComponent());

        editor.setFullScreen (false);
        EXPECT_FALSE (editor.isFullScreen());
        EXPECT_EQ (desktop.getKioskModeComponent(), nullptr);
    }
}

/** A processor whose editor starts the update check, with the service configuration in its
    home pointing the update check at the server. */
struct CheckingProcessor : ProcessorHarness
{
    explicit CheckingProcessor (const velt::test::LoopbackServer& server)
        : ProcessorHarness (withUpdateCheck())
    {
        const auto configuration = getHome().getChildFile (".VELT3/VELT3Services.settings");
        configuration.create();
        configuration.replaceWithText ("<PROPERTIES><VALUE name=\"releaseChannel\" val=\"stable\"/>"
                                       "<VALUE name=\"updateApiBase\" val=\"" + server.getBaseUrl() + "\"/></PROPERTIES>");
    }

    static Options withUpdateCheck()
    {
        auto options = withoutAudio();
        options.updateCheck = true;
        return options;
    }
};

TEST (EditorShell, OneUpdateCheckPerProcessor)
{
    // Each processor asks its own server, which answers that nothing newer is out.
    velt::test::LoopbackServer first, second;
    const auto noNewerVersion = "{\"latest\": {\"windows\": {\"version\": \"0.0.1\"}}}";

    for (auto* server : { &first, &second })
    {
        ASSERT_TRUE (server->isRunning());
        server->script (velt::test::ScriptedAnswer::text (200, noNewerVersion));
    }

    CheckingProcessor processor (first);
    processor.openEditor();
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return first.getRequests().size() == 1; }, 15000));
    EXPECT_TRUE (first.getRequests()[0].target.endsWith ("/release"));
    processor.closeEditor();
    processor.openEditor();

    // While the second processor's editor checks, the first one's second editor has every
    // chance to ask again.
    {
        CheckingProcessor other (second);
        other.openEditor();
        ASSERT_TRUE (velt::test::pumpUntil ([&] { return second.getRequests().size() == 1; }, 15000));
        other.closeEditor();
    }

    EXPECT_EQ (first.getRequests().size(), 1u);
    EXPECT_EQ (second.getRequests().size(), 1u);
}
}
