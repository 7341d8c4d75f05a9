#include "orvojuce/widgets/OrvoLabel.h"
#include "orvojuce/widgets/OrvoLookAndFeel.h"
#include "orvojuce/widgets/OrvoSlider.h"
#include "tests/support/gui/GuiHarness.h"
#include "WidgetTestWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using orvojuce::OrvoLabel;
using orvojuce::OrvoLookAndFeel;
using orvojuce::OrvoSlider;
using orvojuce::OrvoTextEditor;
using velt::test::pumpFor;
using velt::test::pumpUntil;
using velt::test::WidgetTestWindow;

namespace
{

const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

/** A label on a window, editable on a single click, counting its change notifications. */
class LabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label.setBounds (20, 20, 200, 24);
        label.setFont (juce::Font (17.0f));
        label.setJustificationType (juce::Justification::centredRight);
        label.setColour (juce::Label::textColourId, juce::Colours::yellow);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::darkblue);
        label.setColour (juce::Label::outlineColourId, juce::Colours::orange);
        label.setEditable (true, false, false);
        label.onTextChange = [this] { ++changes; };
        window.addAndMakeVisible (label);
        window.addAndMakeVisible (other);
        other.setWantsKeyboardFocus (true);
        other.setBounds (20, 100, 200, 24);
    }

    OrvoTextEditor& openEditor()
    {
        window.click (window.centreOf (label));
        EXPECT_TRUE (label.isEditing());
        return *label.getEditor();
    }

    WidgetTestWindow window;
    OrvoLabel label { "value", "old" };
    juce::Component other;
    int changes = 0;
};

TEST_F (LabelTest, EditorOpensOverTheLabelWithItsLook)
{
    auto& editor = openEditor();

    EXPECT_EQ (editor.getParentComponent(), &window) << "in the label's parent, not the label";
    EXPECT_EQ (window.getIndexOfChildComponent (&editor), window.getNumChildComponents() - 1);
    EXPECT_EQ (editor.getBounds(), label.getBounds());
    EXPECT_EQ (editor.getName(), "");
    EXPECT_EQ (editor.getText(), "old");
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 3));
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    EXPECT_FALSE (label.isVisible());
    EXPECT_EQ (editor.getBorder(), juce::BorderSize<int> (1));
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 17.0f);
    EXPECT_EQ (editor.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::yellow);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colours::darkblue);
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colours::orange);
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::orange);
    EXPECT_FALSE (editor.isColourSpecified (juce::TextEditor::highlightColourId));
    EXPECT_FALSE (label.isEditable()) << "the base label's own editing stays off";

    // A second click while editing changes nothing.
    label.showEditor();
    EXPECT_EQ (label.getEditor(), &editor);
}

struct EndCase
{
    const char* name;
    std::function<void (WidgetTestWindow&, juce::Component& other)> end;
    const char* text;
    int changes;
};

TEST_F (LabelTest, EscapeDiscardsEveryOtherEndCommitsAndNotifies)
{
    const std::vector<EndCase> cases = {
        { "Escape", [] (WidgetTestWindow& w, juce::Component&) { w.key (juce::KeyPress::escapeKey); }, "old", 0 },
        { "Return", [] (WidgetTestWindow& w, juce::Component&) { w.key (juce::KeyPress::returnKey); }, "new", 1 },
        { "focus elsewhere", [] (WidgetTestWindow&, juce::Component& o) { o.grabKeyboardFocus(); }, "new", 1 },
        { "Ctrl+Escape", [] (WidgetTestWindow& w, juce::Component&) { w.key (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier); }, "old", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        label.setText ("old", juce::dontSendNotification);
        changes = 0;
        juce::Component::SafePointer<OrvoTextEditor> editor (&openEditor());
        editor->setText ("new", true);

        c.end (window, other);
        ASSERT_TRUE (pumpUntil ([&] { return ! label.isEditing(); }));

        EXPECT_EQ (label.getText(), c.text);
        EXPECT_EQ (changes, c.changes);
        EXPECT_TRUE (label.isVisible());
        EXPECT_TRUE (editor == nullptr || editor->getParentComponent() == nullptr) << "removed at once";
        EXPECT_TRUE (pumpUntil ([&] { return editor == nullptr; })) << "deleted by the message loop";
    }
}

TEST_F (LabelTest, ClicksThatDoNotOpenTheEditor)
{
    const auto centre = window.centreOf (label);

    window.click (centre, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (label.isEditing()) << "popup-menu click";

    window.press (centre.translated (-60, 0));
    window.dragTo (centre);
    window.release (centre);
    EXPECT_FALSE (label.isEditing()) << "a drag that ends inside";

    label.setEnabled (false);
    window.click (centre);
    EXPECT_FALSE (label.isEditing()) << "disabled";
    label.setEnabled (true);

    label.setEditable (false, true, false);
    window.click (centre);
    EXPECT_FALSE (label.isEditing()) << "single click with double-click editing";
    window.doubleClick (centre);
    EXPECT_TRUE (label.isEditing());
    EXPECT_TRUE (label.isEditableOnDoubleClick());
    EXPECT_FALSE (label.isEditableOnSingleClick());
}

TEST (OrvoLabelWithoutParent, MakesAnEditorThatIsNeverShown)
{
    OrvoLabel label ("free", "text");
    label.setEditable (true);
    label.showEditor();

    ASSERT_NE (label.getEditor(), nullptr);
    EXPECT_EQ (label.getEditor()->getParentComponent(), nullptr);
    EXPECT_EQ (label.getEditor()->getText(), "text");
    EXPECT_FALSE (label.isEditing());

    // A second try replaces the unshown editor.
    label.showEditor();
    EXPECT_FALSE (label.isEditing());
}

/** A slider with the look-and-feel's editable value box. */
class SliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::cyan);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff102030));
        slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::magenta);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::lime);
        lookAndFeel.setKeyboardParentProvider ([this] { return &window; });
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 24);
        slider.setRange (0.0, 10.0, 0.5);
        slider.setValue (3.0, juce::dontSendNotification);
        slider.setBounds (20, 20, 400, 40);
        window.addAndMakeVisible (slider);
    }

    void TearDown() override { slider.setLookAndFeel (nullptr); }

    OrvoLabel& valueBox()
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<OrvoLabel*> (child))
                return *label;
        throw std::runtime_error ("no value box");
    }

    OrvoTextEditor& startEdit (const char* text)
    {
        window.click (window.centreOf (valueBox()));
        EXPECT_TRUE (valueBox().isEditing());
        auto& editor = *valueBox().getEditor();
        editor.setText (text, true);
        return editor;
    }

    WidgetTestWindow window { juce::Colours::white, 460, 150 };
    OrvoLookAndFeel lookAndFeel;
    OrvoSlider slider;
};

TEST_F (SliderTest, ValueBoxIsAnEditableLabelWithTheSlidersColours)
{
    auto& box = valueBox();
    EXPECT_TRUE (box.isEditableOnSingleClick());
    EXPECT_TRUE (box.isEditableOnDoubleClick());
    EXPECT_FALSE (box.doesLossOfFocusDiscardChanges());
    EXPECT_EQ (box.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (box.findColour (juce::Label::textColourId), juce::Colours::cyan);
    EXPECT_EQ (box.findColour (juce::Label::backgroundColourId), juce::Colour (0xff102030));
    EXPECT_EQ (box.findColour (juce::Label::outlineColourId), juce::Colours::lime);

    auto& editor = startEdit ("4");
    EXPECT_EQ (editor.getParentComponent(), &slider);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::cyan);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff102030));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), juce::Colours::magenta);
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colours::lime);
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::lime);

    // The provider travels from the look-and-feel through the label to its editor.
    editor.showScreenKeyboard = true;
    editor.giveAwayKeyboardFocus();
    pumpFor (20);
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.0) << "focus loss commits";
}

TEST_F (SliderTest, ReturnCommitsTheTypedValue)
{
    startEdit ("7.5");
    window.key (juce::KeyPress::returnKey);
    EXPECT_FALSE (valueBox().isEditing());
    EXPECT_DOUBLE_EQ (slider.getValue(), 7.5);
}

TEST_F (SliderTest, TabbingIntoTheValueBoxOpensNothing)
{
    // juce::Slider makes its value box focusable; juce::Label would then open its
    // own editor from the empty editor factory.
    juce::Component before;
    before.setWantsKeyboardFocus (true);
    before.setBounds (0, 100, 10, 10);
    window.addAndMakeVisible (before);
    before.toBack();
    before.grabKeyboardFocus();

    window.key (juce::KeyPress::tabKey);

    EXPECT_TRUE (valueBox().hasKeyboardFocus (false));
    EXPECT_FALSE (valueBox().isEditing());
}

TEST_F (SliderTest, PressDragOrWheelOnTheSliderDiscardsTheEdit)
{
    struct Case { const char* name; std::function<void (WidgetTestWindow&, juce::Point<int>)> act; };
    const std::vector<Case> cases = {
        { "press", [] (WidgetTestWindow& w, juce::Point<int> p) { w.press (p); } },
        { "wheel", [] (WidgetTestWindow& w, juce::Point<int> p) { w.wheel (p, 0.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setValue (3.0, juce::dontSendNotification);
        juce::Component::SafePointer<OrvoTextEditor> editor (&startEdit ("9"));

        // A point on the track, far from the thumb and outside the value box.
        const juce::Point<int> onTrack (30, 40);
        c.act (window, onTrack);

        EXPECT_FALSE (valueBox().isEditing());
        EXPECT_EQ (editor->getParentComponent(), nullptr);
        EXPECT_NE (slider.getValue(), 9.0) << "the typed text was not taken";
        EXPECT_EQ (valueBox().getText(), slider.getTextFromValue (slider.getValue()));
        window.release (onTrack);
    }

    // closeTextBoxEditor on its own, as a drag starts it.
    slider.setValue (3.0, juce::dontSendNotification);
    startEdit ("8");
    slider.closeTextBoxEditor();
    EXPECT_FALSE (valueBox().isEditing());
    EXPECT_DOUBLE_EQ (slider.getValue(), 3.0);
    EXPECT_EQ (valueBox().getText(), "3.0");
}

TEST (OrvoLookAndFeelDrawing, EditorsHaveRoundedCornersAndAFocusOutlineTwiceAsThick)
{
    WidgetTestWindow window (juce::Colours::black);
    OrvoLookAndFeel lookAndFeel;
    OrvoTextEditor editor, other;
    for (auto* e : { &editor, &other })
    {
        e->setLookAndFeel (&lookAndFeel);
        e->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
        e->setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
        e->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::blue);
        window.addAndMakeVisible (*e);
    }
    editor.setBounds (10, 10, 100, 30);
    other.setBounds (10, 60, 100, 30);

    const auto probe = [&] {
        return window.createComponentSnapshot ({ 10, 10, 100, 30 });
    };

    // The outline is stroked on the edge, so half of its width falls inside: a
    // one-pixel line half covers the first row, a two-pixel line covers it fully.
    auto unfocused = probe();
    EXPECT_LT (unfocused.getPixelAt (0, 0).getGreen(), 40) << "rounded corner: no white fill";
    EXPECT_EQ (unfocused.getPixelAt (50, 15), juce::Colours::white);
    EXPECT_EQ (unfocused.getPixelAt (50, 0).getRed(), 255);
    EXPECT_NEAR (unfocused.getPixelAt (50, 0).getGreen(), 128, 12);
    EXPECT_EQ (unfocused.getPixelAt (50, 1), juce::Colours::white);

    editor.grabKeyboardFocus();
    auto focused = probe();
    EXPECT_EQ (focused.getPixelAt (50, 0), juce::Colours::blue);
    EXPECT_EQ (focused.getPixelAt (50, 1), juce::Colours::white);
    EXPECT_EQ (focused.getPixelAt (0, 15), juce::Colours::blue);

    editor.setLookAndFeel (nullptr);
    other.setLookAndFeel (nullptr);
}

TEST (OrvoLookAndFeelMenus, PopupMenusOpenInsideTheOptionsParent)
{
    OrvoLookAndFeel lookAndFeel;
    juce::Component parent;
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options().withParentComponent (&parent)), &parent);
}

TEST_F (SliderTest, PicturesOfTheSliderAndTheLabelInTheirStates)
{
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff303030));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider.setLookAndFeel (nullptr);
    slider.setLookAndFeel (&lookAndFeel); // rebuilds the value box with the new colours

    velt::test::Snapshot::of (window).save ("slider-idle");
    startEdit ("6.5");
    velt::test::Snapshot::of (window).save ("slider-editing");

    window.key (juce::KeyPress::returnKey);
    velt::test::Snapshot::of (window).save ("slider-committed");
    EXPECT_DOUBLE_EQ (slider.getValue(), 6.5);

    OrvoLabel label ("free", "Free label");
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff204060));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::orange);
    label.setEditable (true);
    label.setBounds (20, 100, 200, 28);
    window.addAndMakeVisible (label);
    velt::test::Snapshot::of (window).save ("label-idle");
    window.click (window.centreOf (label));
    ASSERT_TRUE (label.isEditing());
    label.getEditor()->setText ("Edited text", true);
    velt::test::Snapshot::of (window).save ("label-editing");
}

} // namespace
