#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <vector>

using orvojuce::OrvoAlertComponent;

namespace
{

const juce::Colour selectedColour { 0xff3c69aa };
const juce::Colour otherColour { 0xff808080 };

struct WhiteParent : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
};

/** A parent on the desktop, so that the alert can take the real keyboard focus. */
class AlertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OrvoAlertComponent::setScaleFactor (1.0f);
        parent = std::make_unique<WhiteParent>();
        parent->setBounds (0, 0, 1200, 800);
        parent->addToDesktop (0);
        parent->setVisible (true);
        parent->toFront (true);
        velt::test::pumpFor();
    }

    void TearDown() override
    {
        parent.reset();
        OrvoAlertComponent::setScaleFactor (1.0f);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    OrvoAlertComponent* show (const juce::StringArray& texts)
    {
        new OrvoAlertComponent (parent.get(), "Title", "Message", texts, 0,
                                [this] (int r) { results.push_back (r); });
        return topAlert();
    }

    OrvoAlertComponent* topAlert() const
    {
        const int n = parent->getNumChildComponents();
        return n == 0 ? nullptr : dynamic_cast<OrvoAlertComponent*> (parent->getChildComponent (n - 1));
    }

    /** Sends a key through the window, as a key press of the user arrives. */
    bool press (int keyCode, juce::ModifierKeys mods = {})
    {
        return parent->getPeer()->handleKeyPress (juce::KeyPress (keyCode, mods, 0));
    }

    static juce::TextButton& button (OrvoAlertComponent& alert, int number)
    {
        return *dynamic_cast<juce::TextButton*> (alert.getChildComponent (1 + number));
    }

    static juce::Label& label (OrvoAlertComponent& alert, int index)
    {
        return *dynamic_cast<juce::Label*> (alert.getChildComponent (index));
    }

    velt::test::GuiSession session;
    std::unique_ptr<WhiteParent> parent;
    std::vector<int> results;
};

struct LayoutCase
{
    float scale;
    int parentWidth, parentHeight, buttons;
    juce::Rectangle<int> box, title, message;
    std::vector<int> buttonX;
    juce::Rectangle<int> buttonSize; // y, width and height of every button
};

TEST_F (AlertTest, LayoutFollowsTheScaleFactorAndTheButtonCount)
{
    const std::vector<LayoutCase> cases = {
        { 1.0f, 1200, 800, 1, { 340, 316, 520, 168 }, { 356, 320, 488, 32 }, { 356, 360, 488, 80 }, { 540 }, { 0, 448, 120, 24 } },
        { 1.0f, 1200, 800, 2, { 340, 316, 520, 168 }, { 356, 320, 488, 32 }, { 356, 360, 488, 80 }, { 460, 620 }, { 0, 448, 120, 24 } },
        { 1.0f, 1200, 800, 3, { 340, 316, 520, 168 }, { 356, 320, 488, 32 }, { 356, 360, 488, 80 }, { 396, 540, 684 }, { 0, 448, 120, 24 } },
        { 2.0f, 1200, 800, 2, { 80, 232, 1040, 336 }, { 112, 240, 976, 64 }, { 112, 320, 976, 160 }, { 320, 640 }, { 0, 496, 240, 48 } },
        { 2.0f, 1200, 800, 3, { 80, 232, 1040, 336 }, { 112, 240, 976, 64 }, { 112, 320, 976, 160 }, { 192, 480, 768 }, { 0, 496, 240, 48 } },
        // A parent smaller than the box: the box stays centred and reaches past the edges.
        { 2.0f, 400, 300, 1, { -320, -18, 1040, 336 }, { -288, -10, 976, 64 }, { -288, 70, 976, 160 }, { 80 }, { 0, 246, 240, 48 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale) + ", buttons " + std::to_string (c.buttons)
                      + ", parent width " + std::to_string (c.parentWidth));
        OrvoAlertComponent::setScaleFactor (c.scale);
        parent->setSize (c.parentWidth, c.parentHeight);

        juce::StringArray texts;
        for (int i = 1; i <= c.buttons; ++i)
            texts.add ("B" + juce::String (i));

        auto* alert = show (texts);
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (0, 0, c.parentWidth, c.parentHeight));
        EXPECT_EQ (alert->getBoxBounds(), c.box);
        EXPECT_EQ (label (*alert, 0).getBounds(), c.title);
        EXPECT_EQ (label (*alert, 1).getBounds(), c.message);
        EXPECT_FLOAT_EQ (label (*alert, 0).getFont().getHeight(), 20.0f * c.scale);
        EXPECT_FLOAT_EQ (label (*alert, 1).getFont().getHeight(), 15.0f * c.scale);

        for (int k = 1; k <= 3; ++k)
        {
            auto& b = button (*alert, k);
            EXPECT_EQ (b.isVisible(), k <= c.buttons) << "button " << k;

            if (k <= c.buttons)
            {
                EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (c.buttonX[(size_t) k - 1], c.buttonSize.getY(),
                                                                c.buttonSize.getWidth(), c.buttonSize.getHeight()));
                EXPECT_EQ (b.getButtonText(), "B" + juce::String (k));
            }
        }

        alert->dismiss();
    }

    EXPECT_TRUE (results.empty());
}

TEST_F (AlertTest, PaintDimsTheParentAndFillsTheBox)
{
    OrvoAlertComponent::setScaleFactor (2.0f);
    show ({ "OK" });
    const auto shot = velt::test::Snapshot::of (*parent);
    EXPECT_TRUE (shot.save().existsAsFile());

    const auto corner = shot.at (5, 5);
    EXPECT_LT (corner.getBrightness(), 0.3f);
    EXPECT_GT (corner.getBrightness(), 0.2f); // white under black at alpha 0xc0
    EXPECT_EQ (shot.at (90, 240), juce::Colour (0xff323e44));
    EXPECT_EQ (shot.at (1110, 560), juce::Colour (0xff323e44));
    EXPECT_EQ (shot.at (1125, 400), corner);
}

TEST_F (AlertTest, AlertTakesTheKeyboardFocusAndConsumesEveryKey)
{
    auto* alert = show ({ "Yes", "No" });
    ASSERT_TRUE (alert->hasKeyboardFocus (false));

    EXPECT_TRUE (press ('a'));
    EXPECT_TRUE (press (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (press (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (press (juce::KeyPress::spaceKey, juce::ModifierKeys::altModifier));
    EXPECT_TRUE (press (juce::KeyPress::tabKey));
    EXPECT_TRUE (results.empty());
    EXPECT_EQ (topAlert(), alert);
}

struct KeyCase
{
    int buttons;
    std::vector<int> keys;
    int expectedResult;
};

TEST_F (AlertTest, KeysSelectAndAnswer)
{
    using K = juce::KeyPress;
    const std::vector<KeyCase> cases = {
        { 1, { K::returnKey }, 1 },
        { 2, { K::returnKey }, 1 },
        { 2, { K::spaceKey }, 1 },
        { 2, { K::escapeKey }, 2 },
        { 3, { K::escapeKey }, 3 },
        { 2, { K::rightKey, K::returnKey }, 2 },
        { 2, { K::rightKey, K::rightKey, K::returnKey }, 1 },   // wraps to the first
        { 3, { K::leftKey, K::returnKey }, 3 },                 // wraps to the last
        { 3, { K::leftKey, K::leftKey, K::spaceKey }, 2 },
        { 3, { K::rightKey, K::escapeKey }, 3 },                // Escape ignores the selection
        { 5, { K::escapeKey }, 3 },                             // texts after the third are dropped
        { 5, { K::leftKey, K::returnKey }, 3 },
        { 5, { K::rightKey, K::rightKey, K::rightKey, K::returnKey }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("buttons " + std::to_string (c.buttons) + ", keys " + std::to_string (c.keys.size()));
        juce::StringArray texts;
        for (int i = 1; i <= c.buttons; ++i)
            texts.add ("B" + juce::String (i));

        juce::Component::SafePointer<OrvoAlertComponent> alert (show (texts));
        EXPECT_EQ (alert->getButtonCount(), juce::jmin (3, c.buttons));

        for (auto key : c.keys)
            EXPECT_TRUE (press (key));

        EXPECT_EQ (alert.getComponent(), nullptr) << "the alert deletes itself";
        EXPECT_EQ (parent->getNumChildComponents(), 0);
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results.front(), c.expectedResult);
        results.clear();
    }
}

TEST_F (AlertTest, HighlightFollowsTheSelection)
{
    auto* alert = show ({ "Yes", "No", "Cancel" });
    const auto colourOf = [alert] (int k) { return button (*alert, k).findColour (juce::TextButton::buttonColourId); };

    EXPECT_EQ (alert->getSelectedButton(), 1);
    EXPECT_EQ (colourOf (1), selectedColour);
    EXPECT_EQ (colourOf (2), otherColour);
    EXPECT_EQ (colourOf (3), otherColour);

    press (juce::KeyPress::leftKey);
    EXPECT_EQ (alert->getSelectedButton(), 3);
    EXPECT_EQ (colourOf (1), otherColour);
    EXPECT_EQ (colourOf (3), selectedColour);

    press (juce::KeyPress::rightKey);
    EXPECT_EQ (alert->getSelectedButton(), 1);
    EXPECT_EQ (colourOf (1), selectedColour);
    EXPECT_EQ (colourOf (3), otherColour);
}

TEST_F (AlertTest, ClickingAButtonAnswersWithItsNumberWithoutChangingTheSelection)
{
    for (int k = 1; k <= 3; ++k)
    {
        juce::Component::SafePointer<OrvoAlertComponent> alert (show ({ "Yes", "No", "Cancel" }));
        button (*alert, k).triggerClick();
        velt::test::pumpFor();

        EXPECT_EQ (alert.getComponent(), nullptr);
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results.front(), k);
        results.clear();
    }
}

TEST_F (AlertTest, CallbackCanOpenANewAlertThatKeepsTheFocus)
{
    OrvoAlertComponent* second = nullptr;
    juce::Component::SafePointer<OrvoAlertComponent> first (
        new OrvoAlertComponent (parent.get(), "First", "One", { "OK" }, 0, [this, &second] (int r) {
            results.push_back (r);
            OrvoAlertComponent::showYesNo (parent.get(), "Second", "Two", [this] (int r2) { results.push_back (10 + r2); });
            second = topAlert();
        }));

    EXPECT_TRUE (press (juce::KeyPress::returnKey));

    EXPECT_EQ (first.getComponent(), nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (parent->getNumChildComponents(), 1);
    EXPECT_EQ (topAlert(), second);
    EXPECT_TRUE (second->hasKeyboardFocus (false));

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_EQ (results, (std::vector<int> { 1, 12 }));
    EXPECT_EQ (parent->getNumChildComponents(), 0);
}

TEST_F (AlertTest, CallbackMayDeleteTheParent)
{
    auto page = std::make_unique<juce::Component>();
    parent->addAndMakeVisible (*page);
    page->setBounds (parent->getLocalBounds());

    new OrvoAlertComponent (page.get(), "T", "M", { "OK" }, 0, [this, &page] (int r) {
        results.push_back (r);
        page.reset();
    });

    EXPECT_TRUE (press (juce::KeyPress::returnKey));

    EXPECT_EQ (page, nullptr);
    EXPECT_EQ (results, std::vector<int> { 1 });
    EXPECT_EQ (parent->getNumChildComponents(), 0);
}

TEST_F (AlertTest, DeletingTheParentDeletesTheAlertWithoutAnswer)
{
    juce::Component::SafePointer<OrvoAlertComponent> alert (show ({ "Yes", "No" }));
    ASSERT_NE (alert.getComponent(), nullptr);

    parent.reset();

    EXPECT_EQ (alert.getComponent(), nullptr);
    EXPECT_TRUE (results.empty());
}

TEST_F (AlertTest, DismissRemovesTheAlertWithoutAnswer)
{
    juce::Component::SafePointer<OrvoAlertComponent> alert (show ({ "OK" }));
    alert->dismiss();

    EXPECT_EQ (alert.getComponent(), nullptr);
    EXPECT_EQ (parent->getNumChildComponents(), 0);
    EXPECT_TRUE (results.empty());
}

TEST_F (AlertTest, ShowFunctionsTranslateTheirButtonTexts)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\n\"OK\" = \"Okay\"\n\"Yes\" = \"Sure\"\n\"No\" = \"Nope\"\n\"Cancel\" = \"Stop\"\n", false));

    OrvoAlertComponent::showOk (parent.get(), "T", "M");
    EXPECT_EQ (topAlert()->getButtonCount(), 1);
    EXPECT_EQ (button (*topAlert(), 1).getButtonText(), "Okay");
    topAlert()->dismiss();

    OrvoAlertComponent::showYesNo (parent.get(), "T", "M");
    EXPECT_EQ (topAlert()->getButtonCount(), 2);
    EXPECT_EQ (button (*topAlert(), 1).getButtonText(), "Sure");
    EXPECT_EQ (button (*topAlert(), 2).getButtonText(), "Nope");
    topAlert()->dismiss();

    OrvoAlertComponent::showYesNoCancel (parent.get(), "Title text", "Message text");
    auto& alert = *topAlert();
    EXPECT_EQ (alert.getButtonCount(), 3);
    EXPECT_EQ (button (alert, 3).getButtonText(), "Stop");
    EXPECT_EQ (label (alert, 0).getText(), "Title text"); // titles and messages are shown as passed
    EXPECT_EQ (label (alert, 1).getText(), "Message text");
    EXPECT_FALSE (label (alert, 0).isEditableOnSingleClick() || label (alert, 0).isEditableOnDoubleClick());
    EXPECT_EQ (label (alert, 0).getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (label (alert, 1).getJustificationType(), juce::Justification::topLeft);

    // Without a callback an answer only closes the alert.
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (parent->getNumChildComponents(), 0);
}

} // namespace
