// The compact root and the live view through the real editor in the compact layout: the tabs
// and buttons of each host, the layout, the start-up overlay, the live view's meters and its
// closing, and snapshots of both.

#include "editor/IphoneMainComponent.h"
#include "editor/VeltAudioProcessorEditor.h"
#include "editor/services/StandaloneHostQuery.h"
#include "editor/shell/IphoneLiveViewComponent.h"
#include "editor/shell/LoadingComponent.h"
#include "orvojuce/widgets/OrvoLed.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;
using velt::test::Snapshot;

bool answerYes() { return true; }

/** Installs the stand-alone answer for the test's lifetime. */
struct ScopedStandaloneHost
{
    explicit ScopedStandaloneHost (bool standalone) { StandaloneHostQuery::install (standalone ? &answerYes : nullptr); }
    ~ScopedStandaloneHost() { StandaloneHostQuery::install (nullptr); }
};

IphoneMainComponent& openCompactRoot (ProcessorHarness& processor, bool onDesktop = false)
{
    processor->setMobileEditor (true);
    auto& editor = processor.openEditor (onDesktop);
    auto* root = dynamic_cast<IphoneMainComponent*> (editor.getCurrentRoot());
    EXPECT_NE (root, nullptr);
    return *root;
}

IphoneLiveViewComponent* findLiveView (juce::Component& root)
{
    for (auto* child : root.getChildren())
        if (auto* live = dynamic_cast<IphoneLiveViewComponent*> (child))
            return live;

    return nullptr;
}

TEST (CompactRoot, TabsAndButtonsFollowTheHost)
{
    struct Case
    {
        const char* what;
        bool standaloneWrapper, standaloneHost;
        juce::StringArray tabs;
        bool importAndExport;
    };

    const juce::StringArray sections { "OSC", "FLT", "AMP", "EG/LFO", "MOD", "FX", "MASTER" };
    auto withList = sections;
    withList.insert (0, "LIST");

    const Case cases[] = {
        { "plug-in host", false, false, withList, false },
        { "stand-alone wrapper outside the application", true, false, withList, true },
        { "stand-alone application", true, true, sections, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedStandaloneHost host (c.standaloneHost);
        ProcessorHarness processor ({ c.standaloneWrapper, true, false });
        auto& root = openCompactRoot (processor);

        EXPECT_EQ (root.getTabs().getTabbedButtonBar().getTabNames(), c.tabs);
        EXPECT_EQ (root.getTabs().getCurrentTabName(), "OSC");
        EXPECT_EQ (root.getImportButton().isVisible(), c.importAndExport);
        EXPECT_EQ (root.getExportButton().isVisible(), c.importAndExport);
        EXPECT_EQ (root.getSizeLabel().getText(), "568 x 320");
        EXPECT_EQ (root.getBounds(), juce::Rectangle<int> (0, 0, 568, 320));

        const auto& slots = root.getSlots();
        EXPECT_FALSE (slots.keyboard->isVisible());
        EXPECT_FALSE (slots.octaveUp->isVisible());
        EXPECT_FALSE (slots.octaveDown->isVisible());
        EXPECT_EQ (slots.keyboard->getBounds(), juce::Rectangle<int> (29, 216, 510, 64));
        EXPECT_EQ (slots.octaveUp->getBounds(), juce::Rectangle<int> (539, 216, 29, 64));
        EXPECT_EQ (slots.visualiser->getBounds(), juce::Rectangle<int> (0, 216, 352, 104));
        EXPECT_EQ (root.getTabs().getBounds(), juce::Rectangle<int> (0, 0, 568, 175));
        EXPECT_EQ (slots.settings->getBounds(), juce::Rectangle<int> (536, 8, 24, 24));
        EXPECT_EQ (root.getPresetsButton().getBounds(), juce::Rectangle<int> (344, 184, 24, 24));
        EXPECT_EQ (slots.keyboardToggle->getBounds(), juce::Rectangle<int> (536, 184, 24, 24));
        EXPECT_EQ (slots.programList->getBounds(), slots.programNumber->getBounds());
        EXPECT_EQ (slots.breathMeter->getBounds(), juce::Rectangle<int> (400, 240, 152, 8));
        EXPECT_EQ (slots.pitchBendMeter->getBounds(), juce::Rectangle<int> (400, 304, 152, 8));
        EXPECT_EQ (slots.programNumber->getText(), " 000");

        // The keyboard button shows the keyboard over the visualiser and the upper meters.
        slots.keyboardToggle->triggerClick();
        velt::test::pumpFor();
        EXPECT_TRUE (slots.keyboard->isVisible() && slots.octaveUp->isVisible() && slots.octaveDown->isVisible());
        EXPECT_GT (root.getIndexOfChildComponent (slots.keyboard), root.getIndexOfChildComponent (slots.breathMeter));
        EXPECT_EQ (slots.keyboard->getKeyWidth(), 34.0f);
    }
}

TEST (CompactRoot, SnapshotShowsTheBandAndTheBlackGround)
{
    ProcessorHarness processor;
    auto& root = openCompactRoot (processor);
    root.getSlots().keyboardToggle->triggerClick();
    velt::test::pumpFor();

    const auto shot = Snapshot::of (root);
    shot.save();
    EXPECT_EQ (shot.at (300, 180), juce::Colour (0xff303030));
    EXPECT_EQ (shot.at (330, 212), juce::Colour (0xff303030));
    EXPECT_EQ (shot.at (560, 300), juce::Colour (0xff000000));
    EXPECT_EQ (shot.at (2, 100), juce::Colour (0xff323e44)) << "the page above the tab bar";
    EXPECT_NE (shot.at (300, 100), juce::Colour (0xff000000)) << "the OSC page";
}

TEST (CompactRoot, LoadingOverlayFadesOnceTheTablesAreReady)
{
    {
        ProcessorHarness ready ({ true, true, true });
        EXPECT_EQ (openCompactRoot (ready).getLoadingOverlay(), nullptr);
    }

    ProcessorHarness::Options held { true, true, false };
    held.holdLoading = true;

    for (const auto deleteDuringFade : { false, true })
    {
        SCOPED_TRACE (deleteDuringFade ? "root deleted during the fade" : "fade runs its course");
        ProcessorHarness processor (held);
        auto& root = openCompactRoot (processor);
        auto* overlay = root.getLoadingOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getBounds(), root.getLocalBounds());
        EXPECT_EQ (root.getIndexOfChildComponent (overlay), root.getNumChildComponents() - 1);

        velt::test::pumpFor (100);
        EXPECT_NE (root.getLoadingOverlay(), nullptr) << "kept while the tables load";
        ASSERT_TRUE (processor.releaseLoading());
        ASSERT_TRUE (velt::test::pumpUntil ([&] { return ! overlay->isVisible(); }, 2000));
        EXPECT_NE (root.getLoadingOverlay(), nullptr) << "removed only after the fade";

        if (deleteDuringFade)
        {
            processor.closeEditor();
            velt::test::pumpFor (700);
            continue;
        }

        EXPECT_TRUE (velt::test::pumpUntil ([&] { return root.getLoadingOverlay() == nullptr; }, 2000));
        processor.closeEditor();
    }
}

TEST (LiveView, ItsMetersMoveWhileTheRootsRestAndMainViewClosesIt)
{
    ProcessorHarness processor ({ true, true, true });
    auto& root = openCompactRoot (processor, true);
    const auto& rootSlots = root.getSlots();

    rootSlots.liveView->triggerClick();
    velt::test::pumpFor();
    auto* live = findLiveView (root);
    ASSERT_NE (live, nullptr);
    EXPECT_EQ (live->getBounds(), juce::Rectangle<int> (0, 0, 568, 320));
    EXPECT_TRUE (live->getSlots().keyboard->isVisible());
    EXPECT_EQ (live->getSlots().keyboard->getBounds(), juce::Rectangle<int> (29, 200, 510, 64));
    EXPECT_EQ (live->getSlots().visualiser->getBounds(), juce::Rectangle<int> (0, 264, 568, 56));
    EXPECT_EQ (live->getSlots().pitchBendMeter->getBounds(), juce::Rectangle<int> (376, 168, 176, 16));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 127), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 34, 127), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 0);
    velt::test::BlockRenderer::render (*processor, 2, 512, 512, midi);
    live->timerCallback();
    root.timerCallback();
    EXPECT_FLOAT_EQ (live->getSlots().breathMeter->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (live->getSlots().pitchBendMeter->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (rootSlots.breathMeter->getValue(), 0.0f);

    const auto shot = Snapshot::of (*live);
    shot.save();
    EXPECT_EQ (shot.at (290, 40), juce::Colour (0xff000000)) << "program name area on black";
    const auto bar = shot.at (551, 80);
    EXPECT_NEAR (bar.getRed(), 0x00, 4);
    EXPECT_NEAR (bar.getGreen(), 0xff, 4);
    EXPECT_NEAR (bar.getBlue(), 0xbc, 4) << "full breath bar";

    // The click deletes the live view inside its own handler.
    live->getMainViewButton().triggerClick();
    velt::test::pumpFor();
    EXPECT_EQ (findLiveView (root), nullptr);
    EXPECT_FALSE (root.isLiveViewShown());
    root.timerCallback();
    EXPECT_FLOAT_EQ (rootSlots.breathMeter->getValue(), 1.0f);
}
}
