#include "settings/SettingsComponentBase.h"

#include "app/holder/StandaloneHolder.h"
#include "editor/services/EditorServices.h"
#include "editor/services/SettingsPanelHost.h"
#include "engine/VeltCore.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "orvojuce/widgets/OrvoWiFiSelector.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/ConfiguredPage.h"

void SettingsComponentBase::handleButtonClicked (juce::Button* button)
{
    // An empty slot must never match.
    if (button == nullptr)
        return;

    using Action = void (*) (SettingsComponentBase&, bool state);

    struct ButtonAction
    {
        Slot slot;
        Action action;
    };

    // Tested in this order; the first slot holding the button acts. state is the toggle state
    // after the click (a toggle flips before its listeners hear of it).
    static constexpr ButtonAction actions[] = {
        { Slot::closeButton,           [] (SettingsComponentBase& page, bool) { page.closePanel(); } },
        { Slot::switchToDesktopButton, [] (SettingsComponentBase& page, bool) { page.processor.setMobileEditor (false); } },
        { Slot::smallSizeButton,       [] (SettingsComponentBase& page, bool) { page.processor.setMobileEditorSize (1); } },
        { Slot::largeSizeButton,       [] (SettingsComponentBase& page, bool) { page.processor.setMobileEditorSize (2); } },
        { Slot::audioSetupButton,      [] (SettingsComponentBase& page, bool) { page.showAudioSetup(); } },
        { Slot::programChangeToggle,   [] (SettingsComponentBase& page, bool on) { page.setProgramChangeReceived (on); } },
        { Slot::rotaryToggle,          [] (SettingsComponentBase& page, bool on) { page.setKnobModeFromToggle (0, on); } },
        { Slot::verticalToggle,        [] (SettingsComponentBase& page, bool on) { page.setKnobModeFromToggle (1, on); } },
        { Slot::icloudToggle,          [] (SettingsComponentBase& page, bool on) { page.icloudToggled (on); } },
        { Slot::backupButton,          [] (SettingsComponentBase& page, bool) { page.backupPresets(); } },
        { Slot::loadButton,            [] (SettingsComponentBase& page, bool) { page.loadPresets(); } },
        { Slot::restoreFactoryButton,  [] (SettingsComponentBase& page, bool) { page.askFactoryRestore(); } },
        { Slot::bluetoothMidiButton,   [] (SettingsComponentBase&, bool) {} },
        { Slot::phaserBypassToggle,    [] (SettingsComponentBase& page, bool on) { page.processor.setFxBypass (0, on); } },
        { Slot::chorusBypassToggle,    [] (SettingsComponentBase& page, bool on) { page.processor.setFxBypass (1, on); } },
        { Slot::delay1BypassToggle,    [] (SettingsComponentBase& page, bool on) { page.processor.setFxBypass (2, on); } },
        { Slot::delay2BypassToggle,    [] (SettingsComponentBase& page, bool on) { page.processor.setFxBypass (3, on); } },
        { Slot::reverbBypassToggle,    [] (SettingsComponentBase& page, bool on) { page.processor.setFxBypass (4, on); } },
        { Slot::tripHelpButton,        [] (SettingsComponentBase& page, bool) { page.showTripHelp(); } },
        { Slot::downloadButton,        [] (SettingsComponentBase&, bool) { ConfiguredPage::open (ConfiguredPage::pluginDownload); } },
        { Slot::downloadMessageToggle, [] (SettingsComponentBase& page, bool on) { page.setDownloadMessageShown (on); } },
        { Slot::wifiButton,            [] (SettingsComponentBase& page, bool) { page.openWifiSelector(); } },
    };

    for (const auto& entry : actions)
    {
        if (getButton (entry.slot) == button)
        {
            // The close deletes this page: nothing may follow the action.
            entry.action (*this, button->getToggleState());
            return;
        }
    }
}

void SettingsComponentBase::handleComboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox == nullptr)
        return;

    using Setter = void (VeltCore::*) (int32_t) noexcept;

    const struct
    {
        Slot slot;
        Setter set;
    } combos[] = {
        { Slot::breathControlCombo, &VeltCore::setBreathController },
        { Slot::vibratoControlCombo, &VeltCore::setVibratoController },
        { Slot::glideControlCombo, &VeltCore::setGlideController },
    };

    for (const auto& combo : combos)
    {
        if (getSlot<juce::ComboBox> (combo.slot) != comboBox)
            continue;

        // The item's position is the controller number (96: channel pressure).
        const auto position = comboBox->getSelectedItemIndex();

        if (position >= 0)
            (processor.getCore().*combo.set) (position);

        return;
    }
}

void SettingsComponentBase::handleSliderValueChanged (juce::Slider* slider)
{
    if (slider != nullptr && slider == getSlot<juce::Slider> (Slot::tuningSlider))
        processor.getCore().setTuning (slider->getValue());
}

//==============================================================================
void SettingsComponentBase::closePanel()
{
    if (auto* host = dynamic_cast<SettingsPanelHost*> (getParentComponent()))
        host->closeSettingsPanel();
}

void SettingsComponentBase::showAudioSetup()
{
    if (auto* holder = StandaloneHolder::get())
        holder->showAudioSettingsDialog();
}

void SettingsComponentBase::setProgramChangeReceived (bool on)
{
    processor.setMidiProgramChangeFilter (! on);
}

void SettingsComponentBase::setKnobModeFromToggle (int modeWhenOn, bool on)
{
    // Not a radio pair: a click on either toggle switches the mode, also on the lit one.
    processor.setKnobMode (on ? modeWhenOn : 1 - modeWhenOn);
    updateKnobModeButtons();
}

void SettingsComponentBase::icloudToggled (bool on)
{
    if (on)
    {
        if (auto* parent = processor.getEditorMainComponent())
            new orvojuce::OrvoAlertComponent (parent,
                                              juce::translate ("Do you want to overwrite all programs on iCloud?"),
                                              juce::translate ("Select \"Yes\" to copy local to iCloud, \"No\" to copy iCloud to local, or \"Cancel\" to keep iCloud sync disabled."),
                                              { juce::translate ("Yes"), juce::translate ("No"), juce::translate ("Cancel") },
                                              0,
                                              [page = juce::Component::SafePointer<SettingsComponentBase> (this)] (int result)
                                              {
                                                  if (page != nullptr)
                                                      page->icloudSyncChoiceMade (result);
                                              });
        return;
    }

    processor.setSaveStatusOnIcloud (false);
    updateIcloudToggle();
    processor.savePresetBank();
}

void SettingsComponentBase::icloudSyncChoiceMade (int result)
{
    if (result == 1)
    {
        processor.setSaveStatusOnIcloud (true);
        processor.savePresetBank();
    }
    else if (result == 2)
    {
        processor.setSaveStatusOnIcloud (true);
        processor.loadPresetBank (true);
    }

    updateIcloudToggle();
}

void SettingsComponentBase::showTripHelp()
{
    if (auto* parent = processor.getEditorMainComponent())
        orvojuce::OrvoAlertComponent::showOk (parent, juce::translate ("What is Trip?"),
                                              juce::translate ("It is a unique identifier used to identify users. This allows your uploaded sounds to be distinguished from those of others in VELT's online services. Please make sure to note down the trip string so you don't forget it, and be careful not to share it with others."));
}

void SettingsComponentBase::setDownloadMessageShown (bool on)
{
    auto* holder = StandaloneHolder::get();
    auto* settings = holder != nullptr ? holder->getApplicationSettings() : nullptr;

    if (settings == nullptr)
        return;

    settings->setValue ("PluginDownloadWarning", on);
    settings->saveIfNeeded();
}

void SettingsComponentBase::openWifiSelector()
{
    auto* editor = processor.getEditorServices();
    auto* root = editor != nullptr ? editor->getCurrentRoot() : nullptr;

    if (root == nullptr)
        return;

    wifiSelector.reset();
    wifiSelector = std::make_unique<orvojuce::OrvoWiFiSelector> ([this] { closeWifiSelector(); });
    root->addAndMakeVisible (*wifiSelector);
    wifiSelector->setBounds (root->getLocalBounds());
}

void SettingsComponentBase::closeWifiSelector()
{
    if (wifiSelector == nullptr)
        return;

    if (auto* parent = wifiSelector->getParentComponent())
        parent->removeChildComponent (wifiSelector.get());

    wifiSelector.reset();
}

//==============================================================================
void SettingsComponentBase::userNameEdited()
{
    if (auto* label = getSlot<juce::Label> (Slot::userNameLabel))
        processor.setUserName (label->getText());
}

void SettingsComponentBase::tripKeyEditorShown()
{
    auto* label = getSlot<juce::Label> (Slot::tripKeyLabel);
    auto* editor = label != nullptr ? label->getCurrentTextEditor() : nullptr;

    if (editor == nullptr)
        return;

    // The password character first, so the key is never laid out in clear.
    editor->setPasswordCharacter ('*');
    editor->setText (processor.getTripKey(), false);
}

juce::String SettingsComponentBase::storeTypedTripKey (const juce::String& typed)
{
    processor.setTripKey (typed);
    return processor.getTripKey().isNotEmpty() ? tripKeyMask : "";
}

void SettingsComponentBase::languageChosen()
{
    auto* combo = getSlot<juce::ComboBox> (Slot::languageCombo);

    if (combo == nullptr)
        return;

    const auto text = combo->getText();
    const juce::String code = text == "English" ? "en" : text == "Japanese" ? "ja" : "";
    processor.setLanguage (code, true);
    repaint();
}

void SettingsComponentBase::fullscreenToggled()
{
    auto* toggle = getButton (Slot::fullscreenToggle);

    if (toggle == nullptr || StandaloneHolder::get() == nullptr)
        return;

    if (auto* editor = processor.getEditorServices())
        editor->setFullScreen (toggle->getToggleState());
}
