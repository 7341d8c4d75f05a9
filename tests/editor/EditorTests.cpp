#include "editor/IphoneMainComponent.h"
#include "editor/MacCardComponent.h"
#include "editor/VeltAudioProcessorEditor.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/ProcessorMessages.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;

ProcessorHarness::Options withoutAudio()
{
    return { true, true, false };
}

TEST (Editor, FirstOpeningShowsTheDesktopRootAtSizeFive)
{
    ProcessorHarness processor (withoutAudio());
    orvojuce::OrvoAlertComponent::setScaleFactor (1.0f);
    // Tables ready: no loading overlay over the picture.
    ASSERT_TRUE (processor.waitForTables());

    auto* editor = &processor.openEditor();
    EXPECT_EQ (processor->getActiveEditor(), editor);
    EXPECT_EQ (processor->getEditorServices(), editor);

    EXPECT_EQ (editor->getWidth(), 1460);
    EXPECT_EQ (editor->getHeight(), 800);
    EXPECT_EQ (processor->getEditorWidth(), 1460);
    EXPECT_EQ (processor->getEditorHeight(), 800);
    EXPECT_EQ (orvojuce::OrvoAlertComponent::getScaleFactor(), 2.0f);

    auto* root = dynamic_cast<MacCardComponent*> (editor->getCurrentRoot());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (processor->getEditorMainComponent(), root);
    EXPECT_EQ (root->getParentComponent(), editor);
    EXPECT_EQ (root->getWidth(), 1752);
    EXPECT_NEAR (root->getTransform().mat00, 1460.0f / 1752.0f, 1e-6f);
    EXPECT_NEAR (root->getTransform().mat11, 1460.0f / 1752.0f, 1e-6f);
    EXPECT_NEAR (editor->getConstrainer()->getFixedAspectRatio(), 1752.0 / 960.0, 1e-9);

    // The stand-alone window has no corner resizer.
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->resizableCorner, nullptr);

    const auto shot = velt::test::Snapshot::of (*editor);
    EXPECT_TRUE (shot.save().existsAsFile());
    EXPECT_EQ (shot.getImage().getWidth(), 1460);
    // The root, scaled to the editor, draws its background up to the corner.
    EXPECT_EQ (shot.at (6, 6), juce::Colour (0xff242424));
}

TEST (Editor, DesktopSizeSteps)
{
    ProcessorHarness processor (withoutAudio());
    auto* editor = &processor.openEditor();

    const std::tuple<int, int, int> cases[] = {
        { 1, 876, 480 }, { 2, 1168, 640 }, { 3, 1314, 720 }, { 4, 1401, 768 }, { 5, 1460, 800 }, { 0, 1460, 800 }, { 9, 1460, 800 },
    };

    for (const auto& [size, width, height] : cases)
    {
        SCOPED_TRACE (size);
        processor->setDesktopEditorSize (size);
        EXPECT_EQ (processor->getDesktopEditorSize(), size);
        EXPECT_EQ (editor->getWidth(), width);
        EXPECT_EQ (editor->getHeight(), height);
    }

    processor->setDesktopEditorSize (1);
    EXPECT_NEAR (editor->getCurrentRoot()->getTransform().mat00, 0.5f, 1e-6f);
}

TEST (Editor, LayoutSwitchKeepsEachRoot)
{
    ProcessorHarness processor (withoutAudio());
    auto* editor = &processor.openEditor();
    auto* desktop = editor->getCurrentRoot();

    processor->setMobileEditor (true);
    auto* compact = dynamic_cast<IphoneMainComponent*> (editor->getCurrentRoot());
    ASSERT_NE (compact, nullptr);
    EXPECT_EQ (desktop->getParentComponent(), nullptr) << "hidden, not deleted";
    EXPECT_EQ (editor->getWidth(), 568);
    EXPECT_EQ (editor->getHeight(), 320);
    EXPECT_NEAR (editor->getConstrainer()->getFixedAspectRatio(), 568.0 / 320.0, 1e-9);

    // Desktop steps do nothing while the compact layout is chosen.
    editor->applyDesktopEditorSize (1);
    EXPECT_EQ (editor->getWidth(), 568);

    const std::tuple<int, int, int> mobileCases[] = { { 2, 1136, 640 }, { 3, 568, 320 }, { 1, 568, 320 } };
    for (const auto& [size, width, height] : mobileCases)
    {
        SCOPED_TRACE (size);
        processor->setMobileEditorSize (size);
        EXPECT_EQ (editor->getWidth(), width);
        EXPECT_EQ (editor->getHeight(), height);
    }

    processor->setMobileEditor (false);
    EXPECT_EQ (editor->getCurrentRoot(), desktop);
    EXPECT_EQ (compact->getParentComponent(), nullptr);
    EXPECT_EQ (editor->getWidth(), 1460);

    processor->setMobileEditor (true);
    EXPECT_EQ (editor->getCurrentRoot(), compact) << "built once";
}

TEST (Editor, RequestedSizeIsAppliedByTheTimer)
{
    ProcessorHarness processor (withoutAudio());
    auto* editor = &processor.openEditor();

    editor->requestSize (1000, 548);
    EXPECT_EQ (editor->getWidth(), 1460);
    EXPECT_TRUE (velt::test::pumpUntil ([&] { return editor->getWidth() == 1000; }));
    EXPECT_EQ (editor->getHeight(), 548);
    EXPECT_EQ (processor->getEditorWidth(), 1000);
}

TEST (Editor, TakesTheWholeAreaItsWindowGivesAndShowsTheRootWholeInIt)
{
    ProcessorHarness processor (withoutAudio());
    auto& editor = processor.openEditor();
    juce::Component window;
    window.addAndMakeVisible (editor);

    struct Case
    {
        int windowWidth, windowHeight;
        float scale, x, y;
    };

    // The areas a window manager imposes, of other proportions than the root's 1752:960.
    const Case cases[] = {
        { 1912, 1056, 1912.0f / 1752.0f, 0.0f, (1056.0f - 960.0f * 1912.0f / 1752.0f) / 2.0f },
        { 1358, 744, 744.0f / 960.0f, (1358.0f - 1752.0f * 744.0f / 960.0f) / 2.0f, 0.0f },
        { 876, 480, 0.5f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.windowWidth) + " x " + juce::String (c.windowHeight));
        window.setSize (c.windowWidth, c.windowHeight);
        editor.setBoundsConstrained (window.getLocalBounds());

        EXPECT_EQ (editor.getBounds(), window.getLocalBounds()) << "the window's area is taken as it is";
        EXPECT_EQ (processor->getEditorWidth(), c.windowWidth);
        EXPECT_EQ (processor->getEditorHeight(), c.windowHeight);

        const auto& transform = editor.getCurrentRoot()->getTransform();
        EXPECT_NEAR (transform.mat00, c.scale, 1e-5f);
        EXPECT_NEAR (transform.mat11, c.scale, 1e-5f);
        EXPECT_NEAR (transform.mat02, c.x, 1e-3f);
        EXPECT_NEAR (transform.mat12, c.y, 1e-3f);
    }

    velt::test::Snapshot::of (editor).save();

    // A size the editor is asked to take inside its window keeps the root's proportions.
    window.setSize (1900, 1200);
    editor.setBoundsConstrained ({ 0, 0, 1000, 1000 });
    EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), 1752.0 / 960.0, 0.01);
    window.removeChildComponent (&editor);
}

TEST (Editor, SizesBeyondTheDisplayShrinkInProportion)
{
    ProcessorHarness processor (withoutAudio());
    auto& editor = processor.openEditor();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    editor.requestSize (area.getWidth() * 2, area.getHeight());
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return editor.getWidth() != 1460; }));
    EXPECT_EQ (editor.getWidth(), area.getWidth());
    EXPECT_EQ (editor.getHeight(), area.getHeight() / 2);
    EXPECT_LE (processor->getEditorWidth(), area.getWidth());
}

TEST (Editor, ReopensWithTheSavedSizeAndLayout)
{
    ProcessorHarness processor (withoutAudio());
    processor->setMobileEditor (true);
    processor->setMobileEditorSize (2);

    auto* editor = &processor.openEditor();
    EXPECT_NE (dynamic_cast<IphoneMainComponent*> (editor->getCurrentRoot()), nullptr);
    EXPECT_EQ (editor->getWidth(), 1136);
    velt::test::Snapshot::of (*editor).save();

    processor.closeEditor();
    EXPECT_EQ (processor->getEditorMainComponent(), nullptr);
    EXPECT_EQ (processor->getEditorServices(), nullptr);

    auto& again = processor.openEditor();
    EXPECT_EQ (again.getWidth(), 1136);
    EXPECT_EQ (again.getHeight(), 640);
}

int countAlerts (juce::Component& parent)
{
    int alerts = 0;

    for (auto* child : parent.getChildren())
        if (dynamic_cast<orvojuce::OrvoAlertComponent*> (child) != nullptr)
            ++alerts;

    return alerts;
}

TEST (Editor, UploadResultShowsOverTheOpenEditorOnly)
{
    ProcessorHarness processor (withoutAudio());

    // No editor: the result is dropped.
    (new UploadResultMessage (*processor, "Upload Error", "No response from server."))->post();
    velt::test::pumpFor (50);

    auto* editor = &processor.openEditor();
    auto& root = *editor->getCurrentRoot();
    EXPECT_EQ (countAlerts (root), 0);

    (new UploadResultMessage (*processor, "Upload Error", "No response from server."))->post();
    EXPECT_TRUE (velt::test::pumpUntil ([&] { return countAlerts (root) == 1; }));

    // The alert lies over the whole root and dims it.
    const auto shot = velt::test::Snapshot::of (*editor);
    shot.save();
    EXPECT_LT (shot.at (10, 10).getBrightness(), 0.05f);
    EXPECT_EQ (shot.at (730, 400), juce::Colour (0xff323e44));
}
}
