#pragma once

#include "settings/MobileSettingsPage.h"

namespace orvojuce
{
class OrvoTextEditor;
}

/** The PRESETS tab of the mobile settings container: bank backup and load (stand-alone only),
    factory restore, the cloud switch (never shown here) and the community identity.

    The user name and trip key fields store what was typed when they lose the keyboard focus
    (a press elsewhere, Return, Escape or another control taking it), never while typing. The
    trip key field holds the stored key only while focused, shown as stars; unfocused it holds
    the mask while a key is stored, else nothing. */
class IphonePresetsSettingsComponent : public MobileSettingsPage
{
public:
    explicit IphonePresetsSettingsComponent (VeltAudioProcessor& processor);

    orvojuce::OrvoTextEditor& getUserNameEditor() const;
    orvojuce::OrvoTextEditor& getTripKeyEditor() const;

    void userNameFocusChanged (bool gained);
    void tripKeyFocusChanged (bool gained);

    void resized() override;

private:
    static constexpr size_t userNameRow = 7;
    static constexpr size_t tripKeyRow = 8;

    /** What the unfocused trip key field shows for the stored key. */
    juce::String getTripKeyPlaceholder() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphonePresetsSettingsComponent)
};
