#include "settings/SettingsComponentBase.h"

#include "app/holder/StandaloneHolder.h"
#include "editor/services/EditorServices.h"
#include "engine/VeltCore.h"
#include "orvojuce/widgets/OrvoWiFiSelector.h"
#include "processor/ControllerNames.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/TripKeyText.h"

namespace
{
// Item ids of the language combo; their texts are shown as written.
constexpr int systemDefaultLanguageId = 1;
constexpr int englishLanguageId = 2;
constexpr int japaneseLanguageId = 3;
}

SettingsComponentBase::SettingsComponentBase (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setWantsKeyboardFocus (true);
}

SettingsComponentBase::~SettingsComponentBase()
{
    stopTimer();
    wifiSelector.reset();
    fileChooser.reset();
}

void SettingsComponentBase::fillSlot (Slot slot, juce::Component* control) noexcept
{
    slots[static_cast<size_t> (slot)] = control;
}

void SettingsComponentBase::hide (Slot slot)
{
    if (auto* control = getSlot<juce::Component> (slot))
        control->setVisible (false);
}

//==============================================================================
void SettingsComponentBase::updateControls()
{
    auto& core = processor.getCore();

    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        for (auto slot : { Slot::audioSetupButton, Slot::bluetoothMidiButton, Slot::backupButton, Slot::loadButton })
            hide (slot);

    fillControllerCombo (Slot::breathControlCombo, core.getBreathController());
    fillControllerCombo (Slot::vibratoControlCombo, core.getVibratoController());
    fillControllerCombo (Slot::glideControlCombo, core.getGlideController());

    for (auto slot : { Slot::bluetoothMidiButton, Slot::icloudToggle, Slot::switchToMobileButton,
                       Slot::viewSizeLabel, Slot::viewSizeCombo, Slot::fullscreenToggle })
        hide (slot);

    if (auto* toggle = getButton (Slot::fullscreenToggle))
    {
        const auto* editor = processor.getEditorServices();
        toggle->setToggleState (editor != nullptr && editor->isFullScreen(), juce::dontSendNotification);
        toggle->onClick = [this] { fullscreenToggled(); };
    }

    hide (Slot::wifiButton);
    updateKnobModeButtons();
    updateIcloudToggle();

    if (auto* slider = getSlot<juce::Slider> (Slot::tuningSlider))
        slider->setValue (core.getA4Frequency(), juce::dontSendNotification);

    if (auto* toggle = getButton (Slot::programChangeToggle))
        toggle->setToggleState (! processor.getMidiProgramChangeFilter(), juce::dontSendNotification);

    constexpr Slot bypassToggles[] = { Slot::phaserBypassToggle, Slot::chorusBypassToggle, Slot::delay1BypassToggle,
                                       Slot::delay2BypassToggle, Slot::reverbBypassToggle };

    for (int effect = 0; effect < (int) std::size (bypassToggles); ++effect)
        if (auto* toggle = getButton (bypassToggles[effect]))
            toggle->setToggleState (processor.getFxBypass (effect), juce::dontSendNotification);

    if (auto* label = getSlot<juce::Label> (Slot::userNameLabel))
    {
        label->setText (processor.getUserName(), juce::dontSendNotification);
        label->onTextChange = [this] { userNameEdited(); };
    }

    if (auto* label = getSlot<juce::Label> (Slot::tripKeyLabel))
    {
        const juce::String shown = processor.getTripKey().isNotEmpty() ? tripKeyMask : "";
        label->setText (shown, juce::dontSendNotification);

        // The text the label takes from its editor at the end of an edit is the typed key.
        label->getTextValue().referTo (juce::Value (new TripKeyText (shown, [page = juce::Component::SafePointer<SettingsComponentBase> (this)] (const juce::String& typed)
        {
            return page != nullptr ? page->storeTypedTripKey (typed) : juce::String();
        })));
        label->onEditorShow = [this] { tripKeyEditorShown(); };
    }

    if (auto* combo = getSlot<juce::ComboBox> (Slot::languageCombo))
    {
        combo->clear (juce::dontSendNotification);
        combo->addItem ("System Default", systemDefaultLanguageId);
        combo->addItem ("English", englishLanguageId);
        combo->addItem ("Japanese", japaneseLanguageId);
        combo->onChange = [this] { languageChosen(); };

        const auto& language = processor.getLanguage();
        combo->setSelectedId (language == "en" ? englishLanguageId : language == "ja" ? japaneseLanguageId : systemDefaultLanguageId,
                              juce::dontSendNotification);
    }

    if (auto* toggle = getButton (Slot::downloadMessageToggle))
    {
        auto* holder = StandaloneHolder::get();
        auto* settings = holder != nullptr ? holder->getApplicationSettings() : nullptr;
        toggle->setToggleState (settings == nullptr || settings->getBoolValue ("PluginDownloadWarning", true),
                                juce::dontSendNotification);
    }
}

void SettingsComponentBase::fillControllerCombo (Slot slot, int controllerNumber)
{
    auto* combo = getSlot<juce::ComboBox> (slot);

    if (combo == nullptr)
        return;

    combo->clear (juce::dontSendNotification);

    for (int n = 0; n < numControllerNames; ++n)
        combo->addItem (processor.getControllerName (n), n + 1);

    // A number outside the table selects nothing (id 0 is no item).
    const auto id = juce::isPositiveAndBelow (controllerNumber, numControllerNames) ? controllerNumber + 1 : 0;
    combo->setSelectedId (id, juce::dontSendNotification);
}

void SettingsComponentBase::updateIcloudToggle()
{
#if JUCE_MAC || JUCE_IOS
    auto* toggle = getButton (Slot::icloudToggle);
    const auto wrapper = processor.wrapperType;

    if (toggle != nullptr && (wrapper == juce::AudioProcessor::wrapperType_AudioUnitv3
                              || wrapper == juce::AudioProcessor::wrapperType_Standalone))
    {
        toggle->setToggleState (processor.getSaveStatusOnIcloud(), juce::dontSendNotification);
        toggle->setVisible (true);
    }
#endif
}

void SettingsComponentBase::updateKnobModeButtons()
{
    const auto mode = processor.getKnobMode();

    if (auto* toggle = getButton (Slot::rotaryToggle))
        toggle->setToggleState (mode == 0, juce::dontSendNotification);

    if (auto* toggle = getButton (Slot::verticalToggle))
        toggle->setToggleState (mode == 1, juce::dontSendNotification);
}

//==============================================================================
void SettingsComponentBase::mouseDown (const juce::MouseEvent&)
{
    // Taking focus away from a text field or label editor makes it commit its text.
    grabKeyboardFocus();
}

void SettingsComponentBase::timerCallback() {}
