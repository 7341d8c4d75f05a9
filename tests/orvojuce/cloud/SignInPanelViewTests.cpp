#include "AuthPanelSession.h"

#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

const juce::Colour panelColour (0xff323e44);

class CloudSignInView : public ::testing::Test
{
protected:
    /** The progress bar moves towards a new value by itself, a little every 30 ms. */
    static void letTheBarCatchUp()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
    }

    juce::Button& button (const juce::String& id)
    {
        return *dynamic_cast<juce::Button*> (session.panel->findChildWithID (id));
    }

    AuthPanelSession session { signInServices()[0] };
};

TEST_F (CloudSignInView, ChildrenSitInTheirRowsAtAnyWidth)
{
    const struct
    {
        const char* id;
        int x, y, width, height;
    } rows[] = {
        // w = 600: the wide rows are 568 px from x 16, the buttons 128 px around x 300.
        { "title", 16, 8, 568, 32 },         { "instructions", 16, 40, 568, 56 }, { "url", 16, 104, 568, 24 },
        { "copyUrl", 236, 136, 128, 24 },    { "code", 32, 168, 536, 32 },        { "copyCode", 236, 208, 128, 24 },
        { "progress", 156, 240, 288, 24 },   { "cancel", 236, 280, 128, 24 },
    };

    session.panel->setSize (600, 320);

    for (const auto& row : rows)
        EXPECT_EQ (session.panel->findChildWithID (row.id)->getBounds(), juce::Rectangle<int> (row.x, row.y, row.width, row.height)) << row.id;

    // An odd width: every halving truncates.
    session.panel->setSize (601, 100);
    EXPECT_EQ (session.panel->findChildWithID ("title")->getBounds(), juce::Rectangle<int> (16, 8, 569, 32));
    EXPECT_EQ (session.panel->findChildWithID ("code")->getBounds(), juce::Rectangle<int> (32, 168, 536, 32));
}

TEST_F (CloudSignInView, SnapshotsWaitingWithACodeAndAfterAFailure)
{
    session.seedFlow (1, true);
    ASSERT_TRUE (session.startAndShowCode());
    letTheBarCatchUp();

    auto waiting = Snapshot::of (*session.panel);
    EXPECT_TRUE (waiting.save ("waiting").existsAsFile());
    EXPECT_EQ (waiting.at (2, 2), panelColour);
    EXPECT_EQ (waiting.at (598, 318), panelColour);
    EXPECT_EQ (session.childText ("title"), "Google Drive Authentication");
    EXPECT_NE (waiting.at (170, 252), waiting.at (430, 252)) << "the bar filled to 0.3 of its width";

    session.poll();
    session.poll();
    ASSERT_EQ (session.completions.size(), 1u);

    letTheBarCatchUp();
    const auto failed = Snapshot::of (*session.panel);
    EXPECT_TRUE (failed.save ("failed").existsAsFile());
    EXPECT_EQ (failed.at (2, 2), panelColour);
    EXPECT_EQ (failed.at (170, 252), failed.at (430, 252)) << "the bar emptied";
    EXPECT_TRUE (session.childText ("instructions").endsWith ("\nError: " + session.completions[0].message));
}

TEST_F (CloudSignInView, EscapeCallsOnCancelFirstAndTheButtonLast)
{
    juce::StringArray order;
    session.panel->onCancel = [&]
    {
        order.add (session.panel->isSignInRunning() ? "onCancel while running" : "onCancel after the cancel");
    };

    ASSERT_TRUE (session.startAndShowCode());
    EXPECT_TRUE (session.panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (session.panel->keyPressed (juce::KeyPress ('x')));
    EXPECT_FALSE (session.panel->isVisible());

    session.panel->setVisible (true);
    ASSERT_TRUE (session.startAndShowCode());
    button ("cancel").triggerClick();
    EXPECT_TRUE (session.pumpUntil ([&] { return order.size() == 2; }));

    EXPECT_EQ (order, juce::StringArray ({ "onCancel while running", "onCancel after the cancel" }));
    EXPECT_FALSE (session.panel->isVisible());
    EXPECT_EQ (session.childText ("code"), "Waiting for code...");
    EXPECT_EQ (session.childText ("url"), "Waiting for code...");

    for (const auto* id : { "url", "copyUrl", "copyCode" })
        EXPECT_FALSE (session.isChildEnabled (id)) << id;

    EXPECT_EQ (session.panel->getProgress(), 0.0);
    EXPECT_TRUE (session.completions.empty()) << "a cancel is no failure";
}

TEST_F (CloudSignInView, CopyButtonsFillTheClipboardAndSayCopiedForASecond)
{
    ASSERT_TRUE (session.startAndShowCode());
    const auto code = session.childText ("code");
    const auto address = session.childText ("url");

    const struct
    {
        const char* id;
        juce::String caption, copied;
    } rows[] = { { "copyCode", "Copy Code", code }, { "copyUrl", "Copy URL", address } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        juce::SystemClipboard::copyTextToClipboard ("before");

        // Two clicks within the second still end on the button's own caption.
        button (row.id).triggerClick();
        ASSERT_TRUE (session.pumpUntil ([&] { return button (row.id).getButtonText() == "Copied!"; }));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), row.copied);

        // The clipboard filled again shows that the second click has run.
        juce::SystemClipboard::copyTextToClipboard ("between");
        button (row.id).triggerClick();
        EXPECT_TRUE (session.pumpUntil ([&] { return juce::SystemClipboard::getTextFromClipboard() == row.copied; }));

        // Made after the second click's restore, with the same delay: runs after it.
        bool bothRestored = false;
        juce::Timer::callAfterDelay (1000, [&bothRestored] { bothRestored = true; });
        EXPECT_TRUE (session.pumpUntil ([&] { return bothRestored; }));
        EXPECT_EQ (button (row.id).getButtonText(), row.caption);
    }
}
}
