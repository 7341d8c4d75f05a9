// The desktop root: its cards and tab groups, the header and footer widgets and what follows the
// centre, the master knobs, the effect tab indicators, the buttons, the loading overlay, the
// audio tap while editors come and go, and a picture for a reviewer.

#include "editor/MacCardComponent.h"
#include "settings/MacSettingsComponent.h"
#include "editor/VeltAudioProcessorEditor.h"
#include "editor/pages/IphoneAmpEgEditors.h"
#include "editor/pages/IphoneEffectEditors.h"
#include "editor/pages/IphoneExciterEditor.h"
#include "editor/pages/IphoneFilterEditors.h"
#include "editor/pages/IphoneLfoEditor.h"
#include "editor/pages/IphoneModEditor.h"
#include "editor/pages/IphoneOscEditor.h"
#include "editor/pages/IphonePitchGlideEditor.h"
#include "editor/pages/VeltFxTabbedComponent.h"
#include "editor/shell/LoadingComponent.h"
#include "editor/shell/MacInfoComponent.h"
#include "engine/ParameterIndex.h"
#include "lists/MacProgramListComponent.h"
#include "orvojuce/widgets/OrvoLed.h"
#include "tests/editor/pages/PageFixture.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using MacCardLayout::Icon;
using MacCardLayout::Row;
using velt::test::ParameterProbe;
using velt::test::ProcessorHarness;
using velt::test::Snapshot;
using velt::test::centreOf;

const juce::Colour lit (0xFFFF0000);
const juce::Colour dark (0xFF8B0000);

/** Whether one of the page's labels reads text: its title tells the section and its number. */
bool hasLabel (const juce::Component* page, const juce::String& text)
{
    for (auto* child : page->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->getText() == text)
                return true;

    return false;
}

template <typename Page>
bool isA (const juce::Component* component)
{
    return dynamic_cast<const Page*> (component) != nullptr;
}

using PageCheck = std::function<bool (const juce::Component*)>;

juce::Point<int> centreIn (const juce::Component& root, const juce::Component& child)
{
    return root.getLocalPoint (&child, child.getLocalBounds().getCentre());
}

class DesktopRoot : public velt::test::PageFixture
{
protected:
    juce::Component& indicatorOf (MacCardComponent& root, int tab)
    {
        return *root.getEffectTabs().getTabbedButtonBar().getTabButton (tab)->getExtraComponent();
    }

    juce::RangedAudioParameter& bypassOf (int effect)
    {
        const auto index = processor->getEffectParameterIndex (MacCardLayout::effectNames[(size_t) effect]);
        return *dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]);
    }
};

TEST_F (DesktopRoot, CardsGroupsAndTheWidgetsThatFollowTheCentre)
{
    MacCardComponent root (*processor);
    EXPECT_EQ (root.getWidth(), 1752);
    EXPECT_EQ (root.getHeight(), 960);

    const struct
    {
        int column, row;
        PageCheck type;
        const char* title;
    } cards[] = {
        { 0, 0, isA<IphoneOscEditor>, "OSC 1" }, { 0, 1, isA<IphoneOscEditor>, "OSC 2" },
        { 0, 2, isA<IphoneOscEditor>, "OSC 3" }, { 0, 3, isA<IphoneOscEditor>, "OSC 4" },
        { 1, 0, isA<IphoneFilterEditor>, "FILTER 1" }, { 1, 1, isA<IphoneFilterEditor>, "FILTER 2" },
        { 1, 2, isA<IphoneFilter3Editor>, "FILTER 3" }, { 1, 3, isA<IphoneAmpEditor>, "AMP 1" },
        { 2, 0, isA<IphoneEgEditor>, "EG 1" },         { 2, 1, isA<IphoneEgEditor>, "EG 2" },
        { 2, 2, isA<IphoneEgEditor>, "EG 3" },         { 2, 3, isA<IphoneEgEditor>, "EG 4" },
    };

    for (const auto& c : cards)
    {
        SCOPED_TRACE (c.title);
        auto* card = root.getCard (c.column, c.row);
        ASSERT_NE (card, nullptr);
        EXPECT_TRUE (c.type (card));
        EXPECT_TRUE (hasLabel (card, c.title));
        EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (16 + 576 * c.column, 104 + 152 * c.row, 568, 143));
        EXPECT_EQ (card->getParentComponent(), &root);
        EXPECT_EQ (card->getFlickListener(), nullptr);
    }

    const struct
    {
        juce::TabbedComponent& group;
        int x;
        juce::StringArray names;
        std::vector<PageCheck> pages;
        juce::StringArray titles;
        int tabWidth;
    } groups[] = {
        { root.getPitchRoutingGroup(), 16, { "PITCH/GLIDE", "ROUTING" },
          { isA<IphonePitchGlideEditor>, isA<IphoneRoutingEditor> }, { "PITCH", "ROUTING" }, 284 },
        { root.getEffectTabs(), 592, { "EXCITER", "PHASER", "CHORUS", "DELAY 1", "DELAY 2", "REVERB" },
          { isA<IphoneExciterEditor>, isA<IphonePhaserEditor>, isA<IphoneChorusEditor>, isA<IphoneDelayEditor>,
            isA<IphoneDelayEditor>, isA<IphoneReverbEditor> },
          { "EXCITER", "PHASER", "CHORUS", "DELAY 1", "DELAY 2", "REVERB" }, 94 },
        { root.getLfoModGroup(), 1168, { "LFO", "MOD 1-2", "MOD 3-4", "MOD 5-6", "MOD 7-8" },
          { isA<IphoneLfoEditor>, isA<IphoneModEditor>, isA<IphoneModEditor>, isA<IphoneModEditor>, isA<IphoneModEditor> },
          { "LFO 1", "MOD 1", "MOD 3", "MOD 5", "MOD 7" }, 113 },
    };

    for (const auto& g : groups)
    {
        SCOPED_TRACE (g.names[0]);
        EXPECT_EQ (g.group.getBounds(), juce::Rectangle<int> (g.x, 712, 568, 173));
        EXPECT_EQ (g.group.getOrientation(), juce::TabbedButtonBar::TabsAtBottom);
        EXPECT_EQ (g.group.getTabBarDepth(), 30);
        EXPECT_EQ (g.group.getCurrentTabIndex(), 0);
        ASSERT_EQ (g.group.getTabNames(), g.names);

        for (int tab = 0; tab < g.names.size(); ++tab)
        {
            // The look-and-feel gives each tab its share of the bar; the bar's own layout, which
            // leaves a pixel between tabs, may take one off to fit them.
            auto* button = g.group.getTabbedButtonBar().getTabButton (tab);
            EXPECT_EQ (button->getBestTabLength (30), g.tabWidth) << tab;
            EXPECT_NEAR (button->getWidth(), g.tabWidth, 1) << tab;
            EXPECT_EQ (g.group.getTabBackgroundColour (tab), juce::Colour (0xFFD3D3D3));
            EXPECT_TRUE (g.pages[(size_t) tab] (g.group.getTabContentComponent (tab))) << tab;
            EXPECT_TRUE (hasLabel (g.group.getTabContentComponent (tab), g.titles[tab])) << tab;
            EXPECT_EQ (dynamic_cast<IphoneEditorBase*> (g.group.getTabContentComponent (tab))->getFlickListener(), nullptr);
        }

        // The current page fills the group above its tab bar.
        EXPECT_EQ (g.group.getCurrentContentComponent()->getBounds(), juce::Rectangle<int> (0, 0, 568, 143));
    }


    // What follows the centre c (x = c + offset) and what stays (x as given), at two widths.
    const struct
    {
        juce::Component* widget;
        bool fromCentre;
        int x, y, width, height;
    } widgets[] = {
        { root.getHeaderControl (Row::eqLowCaption), true, 492, 8, 72, 24 },
        { root.getHeaderControl (Row::eqHighCaption), true, 572, 8, 80, 24 },
        { root.getHeaderControl (Row::tuneCaption), true, 652, 8, 80, 24 },
        { root.getHeaderControl (Row::volumeCaption), true, 740, 8, 72, 24 },
        { root.getHeaderControl (Row::analogCaption), true, 412, 8, 72, 24 },
        { root.getHeaderControl (Row::breathResponseCaption), true, 324, 0, 88, 40 },
        { root.getHeaderControl (Row::breathResponseKnob), true, 340, 40, 56, 56 },
        { &root.getIconButton (Icon::previous), true, -276, 24, 40, 40 },
        { &root.getIconButton (Icon::next), true, -220, 24, 40, 40 },
        { &root.getIconButton (Icon::list), true, -164, 24, 40, 40 },
        { &root.getIconButton (Icon::info), true, -108, 24, 40, 40 },
        { &root.getIconButton (Icon::importProgram), true, -52, 24, 40, 40 },
        { &root.getIconButton (Icon::exportProgram), true, 4, 24, 40, 40 },
        { &root.getIconButton (Icon::write), true, 60, 24, 40, 40 },
        { &root.getIconButton (Icon::upload), true, 116, 24, 40, 40 },
        { &root.getIconButton (Icon::settings), true, 172, 24, 40, 40 },
        { root.getHeaderControl (Row::title), false, 16, 16, 96, 56 },
        { root.getHeaderControl (Row::subtitle), false, 16, 74, 280, 24 },
        { root.getHeaderControl (Row::programName), false, 208, 24, 376, 40 },
        { root.getHeaderControl (Row::programNumber), false, 136, 24, 72, 40 },
        { root.getHeaderControl (Row::version), false, 304, 74, 96, 24 },
        { root.getHeaderControl (Row::analogKnob), false, 1296, 40, 56, 56 },
        { root.getHeaderControl (Row::eqLowKnob), false, 1376, 40, 56, 56 },
        { root.getHeaderControl (Row::eqHighKnob), false, 1460, 40, 56, 56 },
        { root.getHeaderControl (Row::tuneKnob), false, 1540, 40, 56, 56 },
        { root.getHeaderControl (Row::volumeKnob), false, 1624, 40, 56, 56 },
        { &root.getKeyboard(), false, 48, 896, 744, 64 },
        { &root.getVisualiser(), false, 832, 896, 456, 64 },
        { &root.getOctaveDownButton(), false, 16, 896, 32, 64 },
        { &root.getOctaveUpButton(), false, 792, 896, 32, 64 },
        { root.getHeaderControl (Row::meterHeading), false, 1296, 888, 432, 16 },
        { root.getHeaderControl (Row::breathMeter), false, 1352, 912, 152, 8 },
        { root.getHeaderControl (Row::vibratoMeter), false, 1352, 928, 152, 8 },
        { root.getHeaderControl (Row::rawVibratoMeter), false, 1352, 944, 152, 8 },
        { root.getHeaderControl (Row::glideMeter), false, 1576, 912, 152, 8 },
        { root.getHeaderControl (Row::pitchBendMeter), false, 1576, 928, 152, 8 },
    };

    for (auto width : { 1752, 1800 })
    {
        root.setSize (width, 960);

        for (size_t i = 0; i < std::size (widgets); ++i)
        {
            const auto& w = widgets[i];
            SCOPED_TRACE (juce::String (width) + " widget " + juce::String ((int) i));
            ASSERT_NE (w.widget, nullptr);
            EXPECT_EQ (w.widget->getBounds(), juce::Rectangle<int> (w.fromCentre ? width / 2 + w.x : w.x, w.y, w.width, w.height));
        }

        EXPECT_EQ (root.getCard (2, 3)->getBounds(), juce::Rectangle<int> (1168, 560, 568, 143));
        EXPECT_EQ (root.getLfoModGroup().getX(), 1168);
    }

    // The texts as written, the labels' fonts and colours.
    const struct
    {
        Row row;
        const char* text;
        float height;
        juce::Justification justification;
        bool pageText;
    } labels[] = {
        { Row::title, "VELT", 56.0f, juce::Justification::centredLeft, true },
        { Row::subtitle, "AN INSTRUMENT FOR WIND CONTROLLERS", 15.0f, juce::Justification::centredLeft, true },
        { Row::eqLowCaption, "EQ LOW", 15.0f, juce::Justification::centred, true },
        { Row::breathResponseCaption, "BREATH\nRESPONSE", 15.0f, juce::Justification::centred, true },
        { Row::programName, "", 30.0f, juce::Justification::centredLeft, true },
        { Row::programNumber, "", 30.0f, juce::Justification::centredRight, true },
        { Row::meterHeading, "MIDI MONITOR", 12.0f, juce::Justification::centred, false },
        { Row::pitchBendMeterCaption, "PITCH B.", 10.0f, juce::Justification::centredLeft, false },
    };

    for (const auto& l : labels)
    {
        SCOPED_TRACE ((int) l.row);
        auto* label = root.getHeaderControlAs<juce::Label> (l.row);
        ASSERT_NE (label, nullptr);

        if (*l.text != 0)
        {
            EXPECT_EQ (label->getText(), l.text);
        }

        EXPECT_EQ (label->getFont().getHeight(), l.height);
        EXPECT_EQ (label->getJustificationType(), l.justification);
        EXPECT_EQ (label->isColourSpecified (juce::Label::textColourId), l.pageText);
        EXPECT_EQ (label->findColour (juce::TextEditor::textColourId), juce::Colour (0xFF000000));
        EXPECT_EQ (label->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00000000));

        if (l.pageText)
        {
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xC0FFFFFF));
        }
    }

    EXPECT_TRUE (root.getHeaderControlAs<juce::Label> (Row::title)->getFont().isBold());
    EXPECT_EQ (root.getOctaveUpButton().getButtonText(), ">");
    EXPECT_EQ (root.getOctaveUpButton().findColour (juce::TextButton::buttonColourId), juce::Colour (0xFF505050));
    EXPECT_EQ (root.getOctaveDownButton().getConnectedEdgeFlags(), 15);
}

TEST_F (DesktopRoot, MasterKnobsSendTheirOwnStepsWithOneGestureEach)
{
    MacCardComponent root (*processor);
    velt::test::putOnDesktop (root);
    velt::test::MouseDriver mouse (root);
    ParameterProbe probe (*processor);
    juce::int64 t = 1000;

    const struct
    {
        Row row;
        int parameter;
        double minimum, maximum, step;
        juce::uint32 thumb;
    } knobs[] = {
        { Row::eqLowKnob, ParameterIndex::eqLowGain, -18.0, 18.0, 0.1, 0xFF005FFF },
        { Row::eqHighKnob, ParameterIndex::eqHighGain, -18.0, 18.0, 0.1, 0xFF005FFF },
        { Row::tuneKnob, ParameterIndex::masterTune, -50.0, 50.0, 1.0, 0xFF00FFFF },
        { Row::volumeKnob, ParameterIndex::masterLevel, 0.0, 10.0, 0.1, 0xFFFF0000 },
        { Row::breathResponseKnob, ParameterIndex::breathSmoothTime, 0.0, 25.0, 0.1, 0xFF00C000 },
        { Row::analogKnob, ParameterIndex::analog, 0.0, 10.0, 0.1, 0xFF00FFFF },
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.parameter);
        auto* knob = root.getHeaderControlAs<juce::Slider> (k.row);
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (root.getBoundParameterIndex (knob), k.parameter);
        EXPECT_EQ (knob->getMinimum(), k.minimum);
        EXPECT_EQ (knob->getMaximum(), k.maximum);
        EXPECT_EQ (knob->getInterval(), k.step);
        EXPECT_EQ (knob->findColour (juce::Slider::thumbColourId), juce::Colour (k.thumb));
        EXPECT_EQ (knob->getSliderStyle(), processor->getKnobMode() != 0 ? juce::Slider::RotaryHorizontalVerticalDrag
                                                                          : juce::Slider::Rotary);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);

        knob->setValue ((k.minimum + k.maximum) / 2, juce::sendNotificationSync);
        probe.reset();
        velt::test::dragKnobUp (mouse, *knob, t);
        t += 1000;

        EXPECT_EQ (probe.getGestureStarts (k.parameter), 1);
        EXPECT_EQ (probe.getGestureEnds (k.parameter), 1);
        EXPECT_GE (probe.getWrites (k.parameter), 1);
        const auto steps = (plainValue (k.parameter) - k.minimum) / k.step;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-3);
        EXPECT_NEAR (plainValue (k.parameter), knob->getValue(), 1.0e-4);
        EXPECT_NE (knob->getValue(), (k.minimum + k.maximum) / 2);

        // A host value outside the range arrives clamped.
        processor->getParameters()[k.parameter]->setValueNotifyingHost (1.5f);
        EXPECT_TRUE (velt::test::pumpUntil ([&] { return knob->getValue() == k.maximum; }));
    }
}

TEST_F (DesktopRoot, EffectTabsLightWhileTheirEffectPlays)
{
    MacCardComponent root (*processor);
    auto& tabs = root.getEffectTabs();
    velt::test::pumpFor();
    EXPECT_TRUE (tabs.getTabIndicator (0));

    const struct
    {
        float bypass;
        bool lit;
    } steps[] = { { 1.0f, false }, { 0.0f, true }, { 0.7f, false }, { 0.3f, true } };

    for (int effect = 0; effect < 5; ++effect)
    {
        const auto tab = effect + 1;
        SCOPED_TRACE (tab);

        for (const auto& step : steps)
        {
            bypassOf (effect).setValueNotifyingHost (step.bypass);
            EXPECT_TRUE (velt::test::pumpUntil ([&] { return tabs.getTabIndicator (tab) == step.lit; })) << step.bypass;
        }

        // Set from another thread: the notification only marks and triggers.
        std::thread ([&] { bypassOf (effect).setValueNotifyingHost (1.0f); }).join();
        EXPECT_TRUE (velt::test::pumpUntil ([&] { return ! tabs.getTabIndicator (tab); }));
        bypassOf (effect).setValueNotifyingHost (0.0f);
        EXPECT_TRUE (velt::test::pumpUntil ([&] { return tabs.getTabIndicator (tab); }));
        EXPECT_TRUE (tabs.getTabIndicator (0));
    }

    // The processor's global bypass is not the effect's own switch: no indicator follows it.
    bypassOf (1).setValueNotifyingHost (1.0f);
    velt::test::pumpUntil ([&] { return ! tabs.getTabIndicator (2); });

    for (int effect = 0; effect < 5; ++effect)
        processor->setFxBypass (effect, true);

    velt::test::pumpFor (100);

    for (int tab = 0; tab < 6; ++tab)
        EXPECT_EQ (tabs.getTabIndicator (tab), tab != 2) << tab;

    // The indicators read red when lit and dark when not.
    EXPECT_EQ (Snapshot::of (indicatorOf (root, 0)).at (5, 15), lit);
    EXPECT_EQ (Snapshot::of (indicatorOf (root, 2)).at (5, 15), dark);
}

TEST (DesktopRootWrappers, PlugInsHideImportAndExportAndTheOtherButtonsKeepTheirPlaces)
{
    const struct
    {
        bool standalone;
        juce::AudioProcessor::WrapperType plugin;
    } wrappers[] = {
        { true, juce::AudioProcessor::wrapperType_Undefined },
        { false, juce::AudioProcessor::wrapperType_VST3 },
        { false, juce::AudioProcessor::wrapperType_AudioUnit },
    };

    for (const auto& w : wrappers)
    {
        ProcessorHarness processor ({ w.standalone, true, false, 44100.0, w.plugin });
        SCOPED_TRACE ((int) processor->wrapperType);
        MacCardComponent root (*processor);
        int visible = 0;

        for (size_t i = 0; i < MacCardLayout::numIcons; ++i)
        {
            const auto icon = (Icon) i;
            auto& button = root.getIconButton (icon);
            const auto hidden = ! w.standalone && (icon == Icon::importProgram || icon == Icon::exportProgram);
            EXPECT_EQ (button.isVisible(), ! hidden) << i;
            EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (876 - 276 + 56 * (int) i, 24, 40, 40)) << i;
            visible += button.isVisible() ? 1 : 0;
        }

        EXPECT_EQ (visible, w.standalone ? 9 : 7);
    }
}

TEST_F (DesktopRoot, OnlyTheProgramNameTakesClicksAndAnEditRenamesTheProgram)
{
    MacCardComponent root (*processor);
    auto* name = root.getHeaderControlAs<juce::Label> (Row::programName);
    ASSERT_NE (name, nullptr);
    int labels = 0;

    for (auto* child : root.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            bool self = false, children = false;
            label->getInterceptsMouseClicks (self, children);
            EXPECT_EQ (self, label == name) << label->getText();
            ++labels;
        }
    }

    EXPECT_EQ (labels, 17);
    EXPECT_TRUE (name->isEditableOnSingleClick());
    EXPECT_TRUE (name->isEditableOnDoubleClick());
    EXPECT_FALSE (name->doesLossOfFocusDiscardChanges());

    velt::test::putOnDesktop (root);
    velt::test::MouseDriver mouse (root);
    mouse.click (centreOf (*name), 1000);
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return name->isBeingEdited(); }));
    name->getCurrentTextEditor()->setText ("Renamed Lead", false);
    name->hideEditor (false);
    EXPECT_EQ (processor->getCurrentProgramName(), "Renamed Lead");
    velt::test::pumpFor();
    EXPECT_EQ (name->getText(), "Renamed Lead");
}

TEST (DesktopRootButtons, OpenTheirPanelsOverTheRoot)
{
    ProcessorHarness processor ({ true, true, false });
    auto& editor = processor.openEditor();
    auto* root = dynamic_cast<MacCardComponent*> (editor.getCurrentRoot());
    ASSERT_NE (root, nullptr);

    const auto childrenOf = [&] (auto* type)
    {
        juce::Array<juce::Component*> found;

        for (auto* child : root->getChildren())
            if (dynamic_cast<decltype (type)> (child) != nullptr)
                found.add (child);

        return found;
    };

    for (int click = 0; click < 2; ++click)
    {
        root->getIconButton (Icon::settings).triggerClick();
        ASSERT_TRUE (velt::test::pumpUntil ([&] { return childrenOf ((MacSettingsComponent*) nullptr).size() == 1; }));
        velt::test::pumpFor();
        const auto pages = childrenOf ((MacSettingsComponent*) nullptr);
        ASSERT_EQ (pages.size(), 1) << "a second click replaces the page";
        EXPECT_EQ (pages[0]->getPosition(), juce::Point<int> (0, 0));
        EXPECT_EQ (root->getIndexOfChildComponent (pages[0]), root->getNumChildComponents() - 1) << "on top";
    }

    // The page closes through the root it was shown on.
    root->closeSettingsPanel();
    EXPECT_TRUE (childrenOf ((MacSettingsComponent*) nullptr).isEmpty());

    root->getIconButton (Icon::info).triggerClick();
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return childrenOf ((MacInfoComponent*) nullptr).size() == 1; }));
    EXPECT_EQ (childrenOf ((MacInfoComponent*) nullptr)[0]->getPosition(), juce::Point<int> (0, 0));
    editor.showInfoPanel (false);

    // Write opens the program list for overwriting, list for selecting.
    for (auto [icon, writeMode] : { std::pair (Icon::write, true), std::pair (Icon::list, false) })
    {
        root->getIconButton (icon).triggerClick();
        ASSERT_TRUE (velt::test::pumpUntil ([&] { return childrenOf ((MacProgramListComponent*) nullptr).size() == 1; }));
        auto* panel = dynamic_cast<MacProgramListComponent*> (childrenOf ((MacProgramListComponent*) nullptr)[0]);
        EXPECT_EQ (panel->isWriteMode(), writeMode);
        EXPECT_EQ (panel->getPosition(), juce::Point<int> (0, 0));
        editor.showProgramList (false, false);
        EXPECT_TRUE (childrenOf ((MacProgramListComponent*) nullptr).isEmpty());
    }

    // The step buttons reach the base: they change the program.
    const auto before = processor->getCurrentProgram();
    root->getIconButton (Icon::next).triggerClick();
    EXPECT_TRUE (velt::test::pumpUntil ([&] { return processor->getCurrentProgram() == before + 1; }));
}

TEST (DesktopRootOverlay, NeverBuiltOnceLoadingHasEnded)
{
    ProcessorHarness processor;
    MacCardComponent root (*processor);
    EXPECT_EQ (root.getLoadingOverlay(), nullptr);
    velt::test::pumpFor (100);
    EXPECT_EQ (root.getLoadingOverlay(), nullptr);
}

TEST (DesktopRootOverlay, CoversTheRootWhileLoadingAndFadesAwayAfterTheEnd)
{
    ProcessorHarness::Options options;
    options.holdLoading = true;
    ProcessorHarness processor (options);
    MacCardComponent root (*processor);

    auto* overlay = root.getLoadingOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 1752, 960));
    EXPECT_EQ (root.getIndexOfChildComponent (overlay), root.getNumChildComponents() - 1);
    velt::test::pumpFor (100);
    EXPECT_EQ (root.getLoadingOverlay(), overlay);
    EXPECT_TRUE (overlay->isVisible());

    // The first tick after the end hides the overlay at once (its image fades) and removes it
    // later; JUCE's timers run late or early by what a busy message thread held back, so the
    // half second itself is not measured here.
    ASSERT_TRUE (processor.releaseLoading());
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return root.getLoadingOverlay() == nullptr || ! overlay->isVisible(); }));
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return root.getLoadingOverlay() == nullptr; }));
    EXPECT_EQ (root.getIndexOfChildComponent (overlay), -1);
}

TEST (DesktopRootOverlay, ARootDeletedDuringTheFadeIsHarmless)
{
    ProcessorHarness::Options options;
    options.holdLoading = true;
    ProcessorHarness processor (options);
    auto root = std::make_unique<MacCardComponent> (*processor);
    ASSERT_NE (root->getLoadingOverlay(), nullptr);

    ASSERT_TRUE (processor.releaseLoading());
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return ! root->getLoadingOverlay()->isVisible(); }));
    root.reset();
    velt::test::pumpFor (700);
}

TEST (DesktopRootAudioTap, EditorsComeAndGoWhileTheAudioThreadRuns)
{
    // A host's automation arrives on its audio thread, between the blocks: it reaches the
    // pages' parameter listeners and the processor's listeners from there.
    const struct
    {
        const char* name;
        bool automates;
    } cases[] = { { "renders only", false }, { "renders and automates", true } };

    const int automated[] = { ParameterIndex::masterLevel, ParameterIndex::lfo (1, ParameterIndex::LfoParam::bpmSync),
                              ParameterIndex::fx (ParameterIndex::Effect::chorus, ParameterIndex::ChorusParam::bypass) };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness processor;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        // Automation comes in bursts, while an editor is built and while it goes: unbroken, as
        // fast as the blocks render, it would keep the message thread from ever catching up.
        std::atomic<int> automatedBlocks { 0 };
        const auto automate = [&] { automatedBlocks = c.automates ? 1000 : 0; };

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            auto midi = velt::test::noteWithBreath (60);

            for (int block = 0; running.load(); ++block)
            {
                if (automatedBlocks.load() > 0 && automatedBlocks-- > 0)
                    for (auto index : automated)
                        processor->getParameters()[index]->setValueNotifyingHost ((float) (block % 11) / 10.0f);

                buffer.clear();
                {
                    const juce::ScopedLock lock (processor->getCallbackLock());
                    processor->processBlock (buffer, midi);
                }
                midi.clear();
                ++blocks;
            }
        });

        for (int round = 0; round < 10; ++round)
        {
            automate();
            processor.openEditor();
            const auto seen = blocks.load();
            velt::test::pumpUntil ([&] { return blocks.load() > seen + 4; });
            automate();
            processor.closeEditor();
        }

        running = false;
        audio.join();
        EXPECT_GT (blocks.load(), 40);

        processor.openEditor();
        velt::test::pumpFor();
        auto* root = dynamic_cast<MacCardComponent*> (processor->getEditorMainComponent());
        ASSERT_NE (root, nullptr);
        auto* volume = root->getHeaderControlAs<juce::Slider> (Row::volumeKnob);
        ASSERT_NE (volume, nullptr);
        const auto& level = *dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[ParameterIndex::masterLevel]);
        EXPECT_NEAR (volume->getValue(), level.convertFrom0to1 (level.getValue()), 1.0e-4);
        processor.closeEditor();
    }
}

TEST_F (DesktopRoot, Artifact)
{
    ASSERT_TRUE (processor.waitForTables());
    bypassOf (3).setValueNotifyingHost (1.0f);
    MacCardComponent root (*processor);
    velt::test::pumpFor();

    const auto shot = Snapshot::of (root);
    shot.save ("desktop");
    ASSERT_EQ (shot.getImage().getWidth(), 1752);
    ASSERT_EQ (shot.getImage().getHeight(), 960);

    EXPECT_EQ (shot.at (8, 8), juce::Colour (0xFF242424));
    EXPECT_EQ (shot.at (16 + 2, 104 + 140), juce::Colour (0xFF323E44)) << "inside card (0, 0)";
    EXPECT_EQ (shot.at (300, 23), juce::Colour (0xFFC0C0C0)) << "the frame's edge";
    EXPECT_EQ (shot.at (300, 44), juce::Colour (0xFF000000)) << "inside the frame";
    EXPECT_EQ (shot.at (1400, 916), juce::Colour (0xFF000000)) << "behind a resting meter";

    const auto exciter = centreIn (root, indicatorOf (root, 0));
    EXPECT_EQ (shot.at (exciter.x, exciter.y), lit);
    const auto delay2 = centreIn (root, indicatorOf (root, 4));
    EXPECT_EQ (shot.at (delay2.x, delay2.y), dark);
}
}
