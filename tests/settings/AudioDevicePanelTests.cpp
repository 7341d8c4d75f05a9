#include "SettingsTestPage.h"

#include "settings/MobileAudioSettingsComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace velt::test;

/** A recording holder that also notes whether the panel still stood in its parent when the
    device state was saved. */
struct AttachmentRecorder : RecordingHolder
{
    void saveAudioDeviceState() override
    {
        RecordingHolder::saveAudioDeviceState();
        attachedAtSave = panel != nullptr && panel->getParentComponent() != nullptr;
    }

    juce::Component* panel = nullptr;
    std::optional<bool> attachedAtSave;
};

juce::Button* findButtonInside (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            return button;

        if (auto* inside = findButtonInside (*child))
            return inside;
    }

    return nullptr;
}

TEST (AudioDevicePanel, LaysOutTheDeviceAreaAndTheCloseButton)
{
    const GuiSession gui;

    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE (standalone ? "stand-alone" : "no holder");
        std::optional<RecordingHolder> holder;

        if (standalone)
            holder.emplace();

        MobileAudioSettingsComponent panel;
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 568, 320));
        EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (536, 8, 24, 24));
        const auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*> (&panel.getDeviceContent());
        EXPECT_EQ (selector != nullptr, standalone) << "the holder's device manager, or an empty area";

        // JUCE's device selector takes the height its rows need from the area it is given.
        const auto content = panel.getDeviceContent().getBounds();
        EXPECT_EQ (content.withHeight (280), juce::Rectangle<int> (0, 40, 528, 280));
        EXPECT_EQ (content.getHeight() == 280, ! standalone);
        EXPECT_LE (content.getHeight(), 280);

        const auto shot = Snapshot::of (panel);
        EXPECT_EQ (shot.at (540, 300), juce::Colour (0xff323e44));

        if (standalone)
        {
            EXPECT_TRUE (shot.save ("stand-alone").existsAsFile());
        }
    }
}

TEST (AudioDevicePanel, CloseSavesWhenStandAloneAndDetachesWithoutDeleting)
{
    const GuiSession gui;

    const struct
    {
        bool standalone, parented;
        int saves;
    } cases[] = { { true, true, 1 }, { true, false, 1 }, { false, true, 0 }, { false, false, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.standalone ? "stand-alone" : "no holder") + (c.parented ? ", in a parent" : ", alone"));
        std::optional<AttachmentRecorder> holder;

        if (c.standalone)
            holder.emplace();

        juce::Component parent;
        juce::Component sibling;
        parent.addAndMakeVisible (sibling);
        auto panel = std::make_unique<MobileAudioSettingsComponent>();
        juce::Component::SafePointer<juce::Component> alive (panel.get());

        if (holder.has_value())
            holder->panel = panel.get();

        if (c.parented)
            parent.addAndMakeVisible (*panel);

        // Other buttons, one inside the device area too, do nothing.
        juce::TextButton other;
        panel->buttonClicked (&other);

        if (auto* inside = findButtonInside (panel->getDeviceContent()))
            panel->buttonClicked (inside);

        EXPECT_EQ (panel->getParentComponent(), c.parented ? &parent : nullptr);
        EXPECT_EQ (holder.has_value() ? holder->deviceStateSaves : 0, 0);

        click (panel->getCloseButton());
        EXPECT_NE (alive.getComponent(), nullptr) << "not deleted";
        EXPECT_EQ (panel->getParentComponent(), nullptr);
        EXPECT_EQ (parent.getNumChildComponents(), 1) << "only itself removed";
        EXPECT_EQ (holder.has_value() ? holder->deviceStateSaves : 0, c.saves);

        if (holder.has_value())
        {
            ASSERT_TRUE (holder->attachedAtSave.has_value());
            EXPECT_EQ (*holder->attachedAtSave, c.parented) << "saved before it was taken off";
        }

        // Added again, a close saves again.
        parent.addAndMakeVisible (*panel);
        click (panel->getCloseButton());
        EXPECT_EQ (holder.has_value() ? holder->deviceStateSaves : 0, 2 * c.saves);
        EXPECT_EQ (panel->getParentComponent(), nullptr);
    }
}
}
