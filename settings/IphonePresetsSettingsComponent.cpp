#include "settings/IphonePresetsSettingsComponent.h"

#include "orvojuce/widgets/OrvoTextEditor.h"
#include "processor/VeltAudioProcessor.h"

IphonePresetsSettingsComponent::IphonePresetsSettingsComponent (VeltAudioProcessor& processorToUse)
    : MobileSettingsPage (processorToUse, {
          { Kind::toggle, "Save State on iCloud", { 280, 8, 248, 24 }, Slot::icloudToggle },
          { Kind::textButton, "Restore Factory Presets", {}, Slot::restoreFactoryButton },
          { Kind::textButton, "Load Presets...", {}, Slot::loadButton },
          { Kind::textButton, "Backup Presets...", {}, Slot::backupButton },
          { Kind::caption, "User Name:", { 280, 40, 88, 24 } },
          { Kind::caption, "Trip Key:", { 280, 72, 72, 24 } },
          { Kind::textButton, "?", { 528, 72, 24, 24 }, Slot::tripHelpButton },
          { Kind::textField, nullptr, { 360, 40, 192, 24 } },
          { Kind::textField, nullptr, { 344, 72, 184, 24 } },
      })
{
    auto& userName = getUserNameEditor();
    auto& tripKey = getTripKeyEditor();
    tripKey.setPasswordCharacter ('*');

    updateControls();

    // The callbacks capture the page; the fields that hold them go with it.
    const auto keyboardHost = [this] { return processor.getEditorMainComponent(); };

    userName.setText (processor.getUserName(), false);
    userName.setKeyboardParentProvider (keyboardHost);
    userName.onFocusChange = [this] (bool gained) { userNameFocusChanged (gained); };

    tripKey.setText (getTripKeyPlaceholder(), false);
    tripKey.onFocusChange = [this] (bool gained) { tripKeyFocusChanged (gained); };
    tripKey.setKeyboardParentProvider (keyboardHost);

    setSize (pageWidth, pageHeight);
}

orvojuce::OrvoTextEditor& IphonePresetsSettingsComponent::getUserNameEditor() const
{
    return getControl<orvojuce::OrvoTextEditor> (userNameRow);
}

orvojuce::OrvoTextEditor& IphonePresetsSettingsComponent::getTripKeyEditor() const
{
    return getControl<orvojuce::OrvoTextEditor> (tripKeyRow);
}

juce::String IphonePresetsSettingsComponent::getTripKeyPlaceholder() const
{
    return processor.getTripKey().isNotEmpty() ? tripKeyMask : "";
}

void IphonePresetsSettingsComponent::userNameFocusChanged (bool gained)
{
    if (! gained)
        processor.setUserName (getUserNameEditor().getText());
}

void IphonePresetsSettingsComponent::tripKeyFocusChanged (bool gained)
{
    auto& field = getTripKeyEditor();

    if (gained)
    {
        // Editing starts from the stored key, never from the mask.
        field.setText (processor.getTripKey(), false);
        return;
    }

    processor.setTripKey (field.getText());

    // Chosen by what was stored: typed blanks store no key and show none.
    field.setText (getTripKeyPlaceholder(), false);
}

void IphonePresetsSettingsComponent::resized()
{
    const auto x = getWidth() / 2 - 268;

    const struct
    {
        Slot slot;
        int y;
    } buttons[] = { { Slot::restoreFactoryButton, 72 }, { Slot::loadButton, 40 }, { Slot::backupButton, 8 } };

    for (const auto& button : buttons)
        if (auto* control = getSlot<juce::Button> (button.slot))
            control->setBounds (x, button.y, 248, 24);
}
