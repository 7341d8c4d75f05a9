#include "SettingsTestPage.h"

#include "editor/IphoneMainComponent.h"
#include "editor/MacCardComponent.h"
#include "editor/VeltAudioProcessorEditor.h"
#include "editor/services/EditorTypeface.h"
#include "engine/VeltCore.h"
#include "processor/TranslationTables.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/MacMiniSettingsComponent.h"
#include "settings/MacSettingsComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace
{
using namespace velt::test;

constexpr juce::AudioProcessor::WrapperType wrappers[] = { juce::AudioProcessor::wrapperType_Standalone,
                                                           juce::AudioProcessor::wrapperType_VST3,
                                                           juce::AudioProcessor::wrapperType_AudioUnitv3 };

template <typename Page>
Page* findPage (juce::Component& root)
{
    for (auto* child : root.getChildren())
        if (auto* page = dynamic_cast<Page*> (child))
            return page;

    return nullptr;
}

/** Opens the settings as the root's settings button does and returns the page it built. */
template <typename Page>
Page& openSettings (SettingsSession& session)
{
    session.getEditor().showSettings (true);
    auto* page = findPage<Page> (session.getRoot());
    EXPECT_NE (page, nullptr);
    return *page;
}

/** The caption a control shows: a button's text or a label's. */
juce::String captionOf (juce::Component& control)
{
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        return button->getButtonText();

    if (auto* label = dynamic_cast<juce::Label*> (&control))
        return label->getText();

    return {};
}

/** The page's control showing text; the first of several. */
juce::Component& controlWithText (juce::Component& page, const juce::String& text)
{
    for (auto* child : page.getChildren())
        if (captionOf (*child) == text)
            return *child;

    ADD_FAILURE() << "no control shows " << text;
    static juce::Component none;
    return none;
}

template <typename Page>
void expectVisibility (Page& page, const std::set<juce::String>& hidden, const std::set<juce::Component*>& hiddenControls)
{
    for (auto* child : page.getChildren())
    {
        const auto shouldHide = hidden.count (captionOf (*child)) > 0 || hiddenControls.count (child) > 0;
        EXPECT_EQ (child->isVisible(), ! shouldHide) << captionOf (*child);
    }
}

TEST (DesktopSettingsPages, VisibilityAndEnablementPerPageAndWrapper)
{
    for (const auto wrapper : wrappers)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapper));
        const auto standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        const auto auv3 = wrapper == juce::AudioProcessor::wrapperType_AudioUnitv3;
        SettingsSession session (wrapper);

        auto& desktop = openSettings<MacSettingsComponent> (session);
        std::set<juce::String> hidden { "View Size", "Switch to Mobile View", "Fullscreen", "Bluetooth MIDI Setup...",
                                        "Wi-Fi Connection", "PLUG-INS", "AU/VST3 plugins", "Download",
                                        "Show download message at launch", "Save programs on iCloud" };

        if (! standalone)
            hidden.insert ({ "Open Audio and MIDI Setup...", "Backup Presets...", "Load Presets..." });

        auto* viewSize = desktop.getSlot<juce::ComboBox> (Slot::viewSizeCombo);
        expectVisibility (desktop, hidden, { viewSize });
        EXPECT_EQ (viewSize->isEnabled(), ! auv3);
        EXPECT_EQ (controlWithText (desktop, "Switch to Mobile View").isEnabled(), ! auv3);
        EXPECT_EQ (desktop.getSlot<juce::Button> (Slot::downloadButton), nullptr) << "the plug-ins slots stay empty";
        EXPECT_EQ (desktop.getSlot<juce::Button> (Slot::downloadMessageToggle), nullptr);

        session.getProcessor().setMobileEditor (true);
        ASSERT_NE (dynamic_cast<IphoneMainComponent*> (&session.getRoot()), nullptr);
        auto& compact = openSettings<MacMiniSettingsComponent> (session);
        std::set<juce::String> compactHidden { "Save presets on iCloud" };

        if (! standalone)
            compactHidden.insert ({ "Open Audio and MIDI Setup...", "Backup all programs...", "Load all programs..." });

        expectVisibility (compact, compactHidden, {});

        for (const auto* shown : { "Switch to Desktop View", "View Size", "Small", "Large" })
            EXPECT_TRUE (controlWithText (compact, shown).isVisible()) << shown;

        for (const auto slot : { Slot::languageCombo, Slot::phaserBypassToggle, Slot::reverbBypassToggle, Slot::viewSizeCombo,
                                 Slot::switchToMobileButton, Slot::fullscreenToggle, Slot::wifiButton })
            EXPECT_EQ (compact.getSlot<juce::Component> (slot), nullptr) << static_cast<int> (slot);

        for (auto* child : compact.getChildren())
            EXPECT_EQ (dynamic_cast<juce::HyperlinkButton*> (child), nullptr) << "no links";
    }
}

TEST (DesktopSettingsPages, Geometry)
{
    SettingsSession session;
    auto& desktop = openSettings<MacSettingsComponent> (session);

    EXPECT_EQ (desktop.getBounds(), juce::Rectangle<int> (0, 0, 876, 444));
    EXPECT_TRUE (desktop.getTransform() == juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (desktop.getBoundsInParent(), juce::Rectangle<int> (0, 0, 1752, 888));

    const struct
    {
        const char* text;
        juce::Point<int> position;
    } desktopPlaces[] = {
        { "X", { 8, 8 } },
        { "Open Audio and MIDI Setup...", { 32, 72 } },
        { "Phaser", { 32, 176 } },
        { "Chorus", { 120, 176 } },
        { "Delay 1", { 208, 176 } },
        { "Delay 2", { 32, 200 } },
        { "Reverb", { 120, 200 } },
        { "Backup Presets...", { 312, 72 } },
        { "Load Presets...", { 312, 112 } },
        { "Restore Factory Presets", { 312, 152 } },
        { "Bluetooth MIDI Setup...", { 32, 408 } },
    };

    for (const auto& place : desktopPlaces)
        EXPECT_EQ (controlWithText (desktop, place.text).getPosition(), place.position) << place.text;

    const struct
    {
        Slot slot;
        juce::Point<int> position;
    } desktopSlots[] = {
        { Slot::tuningSlider, { 88, 112 } },
        { Slot::breathControlCombo, { 144, 304 } },
        { Slot::userNameLabel, { 392, 224 } },
        { Slot::tripKeyLabel, { 376, 256 } },
        { Slot::languageCombo, { 680, 104 } },
    };

    for (const auto& place : desktopSlots)
        EXPECT_EQ (desktop.getSlot<juce::Component> (place.slot)->getPosition(), place.position) << static_cast<int> (place.slot);

    EXPECT_EQ (controlWithText (desktop, "Bluetooth MIDI Setup...").getBounds(), juce::Rectangle<int> (32, 408, 248, 24));

    session.getProcessor().setMobileEditor (true);
    auto& compact = openSettings<MacMiniSettingsComponent> (session);
    EXPECT_EQ (compact.getBoundsInParent(), juce::Rectangle<int> (0, 0, 568, 320));
    EXPECT_TRUE (compact.getTransform().isIdentity());
    EXPECT_EQ (controlWithText (compact, "X").getBounds(), juce::Rectangle<int> (536, 8, 24, 24));
    EXPECT_EQ (controlWithText (compact, "Load all programs...").getBounds(), juce::Rectangle<int> (296, 144, 248, 24));
}

TEST (DesktopSettingsPages, ViewSizeResizesTheOpenEditorAndOpensOnTheStoredSize)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    auto& editor = session.getEditor();
    auto& core = processor.getCore();
    core.setBreathController (7);
    core.setVibratoController (11);
    core.setGlideController (96);

    auto& page = openSettings<MacSettingsComponent> (session);
    auto& combo = *page.getSlot<juce::ComboBox> (Slot::viewSizeCombo);
    EXPECT_EQ (combo.getSelectedId(), 5) << "the default";
    EXPECT_EQ (combo.getText(), "Huge");

    const struct
    {
        int size, width, height;
    } sizes[] = { { 1, 876, 480 }, { 2, 1168, 640 }, { 3, 1314, 720 }, { 4, 1401, 768 }, { 5, 1460, 800 } };

    for (const auto& s : sizes)
    {
        SCOPED_TRACE (s.size);
        combo.setSelectedId (s.size, juce::sendNotificationSync);
        EXPECT_EQ (processor.getDesktopEditorSize(), s.size);
        EXPECT_EQ (editor.getWidth(), s.width);
        EXPECT_EQ (editor.getHeight(), s.height);
        EXPECT_EQ (core.getBreathController(), 7);
        EXPECT_EQ (core.getVibratoController(), 11);
        EXPECT_EQ (core.getGlideController(), 96);
    }

    // A new page selects the stored size without sending a change (which would resize the
    // editor); a stored size outside 1..5 selects nothing and stays stored.
    for (const auto stored : { 2, 7 })
    {
        SCOPED_TRACE (stored);
        processor.setDesktopEditorSize (stored);
        editor.setSize (1000, 548);
        auto& fresh = openSettings<MacSettingsComponent> (session);
        pumpFor (100);
        EXPECT_EQ (fresh.getSlot<juce::ComboBox> (Slot::viewSizeCombo)->getSelectedId(), stored == 7 ? 0 : stored);
        EXPECT_EQ (editor.getBounds().getWidth(), 1000);
        EXPECT_EQ (processor.getDesktopEditorSize(), stored);
    }
}

TEST (DesktopSettingsPages, CompactSizesApplyOnlyInTheMobileLayout)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    auto& editor = session.getEditor();

    {
        // The desktop layout is shown: the sizes are only stored.
        MacMiniSettingsComponent page (processor);
        const auto before = editor.getBounds();
        click (dynamic_cast<juce::Button&> (controlWithText (page, "Large")));
        EXPECT_EQ (processor.getMobileEditorSize(), 2);
        EXPECT_EQ (editor.getBounds(), before);
    }

    processor.setMobileEditor (true);
    auto& page = openSettings<MacMiniSettingsComponent> (session);

    const struct
    {
        const char* button;
        int size, width, height;
    } cases[] = { { "Small", 1, 568, 320 }, { "Large", 2, 1136, 640 } };

    for (const auto& c : cases)
    {
        click (dynamic_cast<juce::Button&> (controlWithText (page, c.button)));
        EXPECT_EQ (processor.getMobileEditorSize(), c.size) << c.button;
        EXPECT_EQ (editor.getWidth(), c.width) << c.button;
        EXPECT_EQ (editor.getHeight(), c.height) << c.button;
    }
}

TEST (DesktopSettingsPages, CloseDeletesThePageAndTheNextOneReadsAfresh)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    processor.setUserName ("Before");

    const auto closeAndReopen = [&] (auto* type)
    {
        using Page = std::remove_pointer_t<decltype (type)>;
        juce::Component::SafePointer<Page> page (&openSettings<Page> (session));
        EXPECT_EQ (page->template getSlot<juce::Label> (Slot::userNameLabel)->getText(), "Before");

        click (dynamic_cast<juce::Button&> (controlWithText (*page, "X")));
        EXPECT_EQ (page.getComponent(), nullptr) << "deleted";
        EXPECT_EQ (findPage<Page> (session.getRoot()), nullptr);

        processor.setUserName ("After");
        auto& fresh = openSettings<Page> (session);
        EXPECT_EQ (fresh.template getSlot<juce::Label> (Slot::userNameLabel)->getText(), "After");
        session.getEditor().showSettings (false);
        processor.setUserName ("Before");
    };

    closeAndReopen (static_cast<MacSettingsComponent*> (nullptr));

    // The compact page closes itself, not the mobile root's own settings panel.
    processor.setMobileEditor (true);
    closeAndReopen (static_cast<MacMiniSettingsComponent*> (nullptr));
}

TEST (DesktopSettingsPages, LayoutSwitches)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    auto& editor = session.getEditor();

    juce::Component::SafePointer<MacSettingsComponent> desktop (&openSettings<MacSettingsComponent> (session));
    click (dynamic_cast<juce::Button&> (controlWithText (*desktop, "Switch to Mobile View")));
    EXPECT_TRUE (processor.isMobileEditor());
    EXPECT_NE (dynamic_cast<IphoneMainComponent*> (editor.getCurrentRoot()), nullptr);
    EXPECT_NE (desktop.getComponent(), nullptr) << "kept in the hidden desktop root";

    juce::Component::SafePointer<MacMiniSettingsComponent> compact (&openSettings<MacMiniSettingsComponent> (session));
    EXPECT_EQ (desktop.getComponent(), nullptr) << "one settings panel";
    click (dynamic_cast<juce::Button&> (controlWithText (*compact, "Switch to Desktop View")));
    EXPECT_FALSE (processor.isMobileEditor());
    EXPECT_NE (dynamic_cast<MacCardComponent*> (editor.getCurrentRoot()), nullptr);
    EXPECT_NE (compact.getComponent(), nullptr) << "stays open";
}

TEST (DesktopSettingsPages, LabelsShowTheStoredIdentityAndEveryCaptionIsTranslated)
{
    const juce::LocalisedStrings japanese (TranslationTables::getJapaneseText(), false);
    const auto& keys = japanese.getMappings().getAllKeys();

    for (const auto* trip : { "", "secret" })
    {
        SettingsSession session;
        auto& processor = session.getProcessor();
        processor.setUserName ("Ada");
        processor.setTripKey (trip);

        const auto check = [&] (DesktopSettingsPage& page)
        {
            EXPECT_EQ (page.getSlot<juce::Label> (Slot::userNameLabel)->getText(), "Ada");
            EXPECT_EQ (page.getSlot<juce::Label> (Slot::tripKeyLabel)->getText(), juce::String (*trip != 0 ? "********" : ""));

            for (auto* child : page.getChildren())
            {
                const auto caption = captionOf (*child);
                const auto editable = child == page.getSlot<juce::Label> (Slot::userNameLabel)
                                      || child == page.getSlot<juce::Label> (Slot::tripKeyLabel);

                if (! editable && caption.isNotEmpty())
                    EXPECT_TRUE (keys.contains (caption)) << caption;
            }

            EXPECT_TRUE (keys.contains ("XXX"));
            EXPECT_TRUE (keys.contains ("(no choices)"));
        };

        auto& desktop = openSettings<MacSettingsComponent> (session);
        check (desktop);

        for (int i = 0; i < desktop.getSlot<juce::ComboBox> (Slot::viewSizeCombo)->getNumItems(); ++i)
            EXPECT_TRUE (keys.contains (desktop.getSlot<juce::ComboBox> (Slot::viewSizeCombo)->getItemText (i)));

        processor.setMobileEditor (true);
        check (openSettings<MacMiniSettingsComponent> (session));
    }
}

TEST (DesktopSettingsPages, LinksTakeTheConfiguredAddressAsTooltip)
{
    SettingsSession session;
    const auto configuration = session.getHome().getChildFile (".VELT3/VELT3Services.settings");
    ASSERT_TRUE (configuration.getParentDirectory().createDirectory());
    ASSERT_TRUE (configuration.replaceWithText ("<?xml version=\"1.0\"?>\n<PROPERTIES>"
                                                "<VALUE name=\"licenceAgreementPage\" val=\"https://127.0.0.1:9/eula\"/>"
                                                "</PROPERTIES>"));
    auto& desktop = openSettings<MacSettingsComponent> (session);

    const struct
    {
        const char* caption;
        const char* tooltip;
    } links[] = { { "End User License Agreement", "https://127.0.0.1:9/eula" }, { "Privacy Policy", "" } };

    for (const auto& expected : links)
    {
        auto* link = dynamic_cast<juce::HyperlinkButton*> (&controlWithText (desktop, expected.caption));
        ASSERT_NE (link, nullptr) << expected.caption;
        EXPECT_TRUE (link->isVisible());
        EXPECT_EQ (link->getTooltip(), expected.tooltip);
    }

    // Without an address the click opens nothing, and nothing goes to a shell.
    click (dynamic_cast<juce::Button&> (controlWithText (desktop, "Privacy Policy")));
}

bool isBackground (juce::Colour colour)
{
    return colour == juce::Colour (0xff323e44);
}

/** Equal within the rounding of a blend. */
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
        && std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
}

// Its PNGs go to <build>/artifacts/settings/.
TEST (settings, DesktopPageSnapshots)
{
    const auto separator = juce::Colour (0xff323e44).overlaidWith (juce::Colour (0xc0ffffff));

    {
        SettingsSession session;
        auto& page = openSettings<MacSettingsComponent> (session);
        const auto shot = Snapshot::of (page, 2.0f);
        EXPECT_TRUE (shot.save ("desktop-standalone").existsAsFile());
        EXPECT_EQ (shot.getImage().getWidth(), 1752);

        // Two pixels wide; the first from y 64, the second from 48, both down to 847.
        for (const auto x : { 592, 593 })
        {
            EXPECT_TRUE (near (shot.at (x, 64), separator)) << x;
            EXPECT_TRUE (near (shot.at (x, 847), separator)) << x;
            EXPECT_TRUE (isBackground (shot.at (x, 63)));
            EXPECT_TRUE (isBackground (shot.at (x, 848)));
        }

        for (const auto x : { 1152, 1153 })
        {
            EXPECT_TRUE (near (shot.at (x, 48), separator)) << x;
            EXPECT_TRUE (near (shot.at (x, 847), separator)) << x;
            EXPECT_TRUE (isBackground (shot.at (x, 47)));
            EXPECT_TRUE (isBackground (shot.at (x, 848)));
        }

        for (const auto x : { 591, 594, 1151, 1154 })
            EXPECT_TRUE (isBackground (shot.at (x, 400))) << x;

        EXPECT_TRUE (isBackground (shot.at (4, 4)));
    }

    {
        SettingsSession session (juce::AudioProcessor::wrapperType_VST3);
        auto& page = openSettings<MacSettingsComponent> (session);
        const auto shot = Snapshot::of (page, 2.0f);
        EXPECT_TRUE (shot.save ("desktop-vst3").existsAsFile());
        EXPECT_TRUE (isBackground (shot.at (100, 160))) << "no audio set-up button";
    }

    {
        SettingsSession session;
        session.getProcessor().setMobileEditor (true);
        auto& page = openSettings<MacMiniSettingsComponent> (session);
        const auto shot = Snapshot::of (page, 2.0f);
        EXPECT_TRUE (shot.save ("compact").existsAsFile());

        // No column of separator pixels anywhere.
        for (int x = 0; x < shot.getImage().getWidth(); ++x)
        {
            int lit = 0;

            for (int y = 100; y < 140; ++y)
                lit += near (shot.at (x, y), separator) ? 1 : 0;

            EXPECT_LT (lit, 40) << x;
        }
    }

    {
        SettingsSession session;
        session.getProcessor().setLanguage ("ja", false);
        session.reopenEditor();
        auto& page = openSettings<MacSettingsComponent> (session);
        const auto shot = Snapshot::of (page, 2.0f);
        EXPECT_TRUE (shot.save ("desktop-japanese").existsAsFile());

        auto& title = page.getControl<juce::Label> (0);
        EXPECT_EQ (title.getFont().getTypefacePtr()->getName(), EditorTypeface::japaneseFamily);
        session.getProcessor().setLanguage ("en", false);
    }
}
}
