#include "SettingsTestPage.h"

#include "editor/VeltAudioProcessorEditor.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/VeltAudioProcessor.h"
#include "programs/ProgramTree.h"

namespace velt::test
{
namespace
{
enum class Kind
{
    button,
    toggle,
    label,
    slider,
    combo
};

Kind kindOf (Slot slot)
{
    switch (slot)
    {
        case Slot::audioGroupLabel:
        case Slot::fxBypassLabel:
        case Slot::midiGroupLabel:
        case Slot::presetsGroupLabel:
        case Slot::userNameLabel:
        case Slot::tripKeyLabel:
        case Slot::uiGroupLabel:
        case Slot::knobModeLabel:
        case Slot::languageLabel:
        case Slot::viewSizeLabel:
            return Kind::label;

        case Slot::phaserBypassToggle:
        case Slot::chorusBypassToggle:
        case Slot::delay1BypassToggle:
        case Slot::delay2BypassToggle:
        case Slot::reverbBypassToggle:
        case Slot::programChangeToggle:
        case Slot::icloudToggle:
        case Slot::downloadMessageToggle:
        case Slot::rotaryToggle:
        case Slot::verticalToggle:
        case Slot::fullscreenToggle:
            return Kind::toggle;

        case Slot::tuningSlider:
            return Kind::slider;

        case Slot::breathControlCombo:
        case Slot::vibratoControlCombo:
        case Slot::glideControlCombo:
        case Slot::languageCombo:
        case Slot::viewSizeCombo:
            return Kind::combo;

        default:
            return Kind::button;
    }
}
}

std::vector<Slot> allSlots()
{
    std::vector<Slot> slots;

    for (int i = 0; i < SettingsComponentBase::numSlots; ++i)
        slots.push_back (static_cast<Slot> (i));

    return slots;
}

SettingsTestPage::SettingsTestPage (VeltAudioProcessor& processorToUse, const std::vector<Slot>& slotsToFill)
    : SettingsComponentBase (processorToUse)
{
    setSize (width, height);

    for (const auto slot : slotsToFill)
    {
        const auto index = static_cast<int> (slot);
        std::unique_ptr<juce::Component> control;
        const juce::String name = "control " + juce::String (index);

        switch (kindOf (slot))
        {
            case Kind::button:
            case Kind::toggle:
            {
                auto button = kindOf (slot) == Kind::toggle ? std::unique_ptr<juce::Button> (std::make_unique<juce::ToggleButton> (name))
                                                            : std::unique_ptr<juce::Button> (std::make_unique<juce::TextButton> (name));
                button->addListener (this);
                control = std::move (button);
                break;
            }

            case Kind::label:
            {
                auto label = std::make_unique<juce::Label> (name, name);
                label->addListener (this);

                if (slot == Slot::userNameLabel || slot == Slot::tripKeyLabel)
                    label->setEditable (true, true);

                control = std::move (label);
                break;
            }

            case Kind::slider:
            {
                auto slider = std::make_unique<juce::Slider> (name);
                slider->setRange (435.0, 445.0, 0.1);
                slider->addListener (this);
                control = std::move (slider);
                break;
            }

            case Kind::combo:
            {
                auto combo = std::make_unique<juce::ComboBox> (name);
                combo->addListener (this);
                control = std::move (combo);
                break;
            }
        }

        // Eight columns of five rows; the lower third of the page stays empty.
        control->setBounds (4 + (index % 8) * 70, 4 + (index / 8) * 40, 66, 36);
        addAndMakeVisible (*control);
        fillSlot (slot, control.get());
        controls.push_back (std::move (control));
    }

    updateControls();
}

void SettingsTestPage::buttonClicked (juce::Button* button)
{
    // The close may delete this page inside the handler: count first.
    ++notifications;
    handleButtonClicked (button);
}

void SettingsTestPage::comboBoxChanged (juce::ComboBox* comboBox)
{
    ++notifications;
    handleComboBoxChanged (comboBox);
}

void SettingsTestPage::sliderValueChanged (juce::Slider* slider)
{
    ++notifications;
    handleSliderValueChanged (slider);
}

//==============================================================================
void PanelHost::show (std::unique_ptr<juce::Component> newPanel)
{
    panel = std::move (newPanel);
    addAndMakeVisible (*panel);
}

void PanelHost::closeSettingsPanel()
{
    if (panel == nullptr)
        return;

    removeChildComponent (panel.get());
    panel.reset();
}

//==============================================================================
namespace
{
juce::PropertiesFile::Options applicationSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VELT3";
    options.filenameSuffix = ".settings";
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
}

RecordingHolder::RecordingHolder()
    : settings (getSettingsFile(), applicationSettingsOptions())
{
    StandaloneHolder::install (this);
}

RecordingHolder::~RecordingHolder()
{
    StandaloneHolder::install (nullptr);
}

juce::File RecordingHolder::getSettingsFile()
{
    return juce::File ("~/.VELT3/VELT3.settings");
}

//==============================================================================
namespace
{
ProcessorHarness::Options harnessOptions (juce::AudioProcessor::WrapperType wrapper)
{
    ProcessorHarness::Options options;
    options.standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
    options.pluginWrapper = wrapper;
    options.waitForTables = false;
    return options;
}
}

SettingsSession::SettingsSession (juce::AudioProcessor::WrapperType wrapper, bool putOnDesktop)
    : harness (harnessOptions (wrapper)),
      onDesktop (putOnDesktop),
      editor (&harness.openEditor (onDesktop))
{
    if (onDesktop)
        pumpUntil ([this] { return editor->isShowing(); }, 2000);
}

void SettingsSession::reopenEditor()
{
    closePage();
    harness.closeEditor();
    juce::Typeface::clearTypefaceCache();
    editor = &harness.openEditor (onDesktop);
}

SettingsSession::~SettingsSession()
{
    closePage();
}

juce::Component& SettingsSession::getRoot()
{
    return *editor->getCurrentRoot();
}

SettingsTestPage& SettingsSession::openPage (const std::vector<Slot>& slotsToFill)
{
    closePage();
    page = std::make_unique<SettingsTestPage> (getProcessor(), slotsToFill);
    getRoot().addAndMakeVisible (*page);
    return *page;
}

void SettingsSession::closePage()
{
    if (page != nullptr)
        getRoot().removeChildComponent (page.get());

    page.reset();
}

orvojuce::OrvoAlertComponent* SettingsSession::findAlert()
{
    auto& root = getRoot();

    for (int i = root.getNumChildComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<orvojuce::OrvoAlertComponent*> (root.getChildComponent (i)))
            return alert;

    return nullptr;
}

void click (juce::Button& button)
{
    button.triggerClick();
    pumpFor (30);
}

//==============================================================================
void answer (orvojuce::OrvoAlertComponent& alert, int button)
{
    if (button == 0)
    {
        alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        return;
    }

    for (int i = alert.getSelectedButton(); i < button; ++i)
        alert.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));

    alert.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

juce::File getBankFile (VeltAudioProcessor& processor)
{
    return processor.getPresetBankUrl().getLocalFile();
}

std::unique_ptr<juce::XmlElement> makeSmallBank (VeltAudioProcessor& processor, int count)
{
    auto bank = std::make_unique<juce::XmlElement> ("Programs");

    for (int i = 1; i <= count; ++i)
    {
        auto* program = new juce::XmlElement (*processor.getBankProgram (0));

        if (auto* name = ProgramTree::findChild (ProgramTree::getVeltProgram (program), "Name"))
            ProgramTree::replaceText (*name, "Backup " + juce::String (i));

        bank->addChildElement (program);
    }

    return bank;
}

juce::StringArray getProgramNames (const juce::XmlElement& bank)
{
    juce::StringArray names;

    for (const auto* program : bank.getChildIterator())
        names.add (ProgramTree::getProgramName (program));

    return names;
}
}
