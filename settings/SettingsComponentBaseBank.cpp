#include "settings/SettingsComponentBase.h"

#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/PresetBankFiles.h"

namespace
{
constexpr const char* backupPattern = "*.veltpresets";
}

void SettingsComponentBase::backupPresets()
{
    const auto initial = juce::File::getCurrentWorkingDirectory()
                             .getChildFile (PresetBankFiles::makeBackupFileName (juce::Time::getCurrentTime()));

    fileChooser = std::make_unique<juce::FileChooser> (juce::translate ("Specify a file to save..."), initial, backupPattern, true);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [page = juce::Component::SafePointer<SettingsComponentBase> (this)] (const juce::FileChooser& chooser)
                              {
                                  // Anything but exactly one file (none when cancelled) writes nothing.
                                  const auto results = chooser.getResults();

                                  if (page != nullptr && results.size() == 1)
                                      page->writePresetBankToChosenFile (results.getReference (0));
                              });
}

void SettingsComponentBase::writePresetBankToChosenFile (const juce::File& chosen)
{
    const auto* bank = processor.getPresetBankTree();

    if (chosen == juce::File() || bank == nullptr)
        return;

    switch (PresetBankFiles::writeBackup (*bank, chosen))
    {
        case PresetBankFiles::WriteResult::written:
            break;

        case PresetBankFiles::WriteResult::notWritten:
            showError ("Error", "Failed to write data to file.");
            break;

        case PresetBankFiles::WriteResult::notMoved:
            showError ("Error", "Failed to write data to file. (Failed to move temp file)");
            break;
    }
}

void SettingsComponentBase::loadPresets()
{
    fileChooser = std::make_unique<juce::FileChooser> (juce::translate ("Select a presets file to load..."), juce::File(), backupPattern, true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [page = juce::Component::SafePointer<SettingsComponentBase> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (page != nullptr)
                                      page->readPresetBankFromChosenFile (chooser.getResult());
                              });
}

void SettingsComponentBase::readPresetBankFromChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    auto bank = PresetBankFiles::readBackup (chosen);

    if (bank == nullptr)
    {
        showError ("Failed to load presets", "The specified file is unable to load or not an VELT presets file.");
        return;
    }

    // Kept in memory only: the bank file takes it at the bank's next save.
    processor.replacePresetBankTree (std::move (bank));
    processor.setCurrentProgram (0);
}

void SettingsComponentBase::askFactoryRestore()
{
    if (auto* parent = processor.getEditorMainComponent())
        orvojuce::OrvoAlertComponent::showYesNo (parent, juce::translate ("Restore factory presets"),
                                                 juce::translate ("This operation resets all programs. Are you sure to proceed?"),
                                                 [page = juce::Component::SafePointer<SettingsComponentBase> (this)] (int result)
                                                 {
                                                     if (page != nullptr)
                                                         page->restoreFactoryPresetsConfirmed (result);
                                                 });
}

void SettingsComponentBase::restoreFactoryPresetsConfirmed (int result)
{
    if (result != 1)
        return;

    processor.createDefaultBank();
    processor.setCurrentProgram (0);
}

void SettingsComponentBase::showError (const juce::String& title, const juce::String& message)
{
    if (auto* parent = processor.getEditorMainComponent())
        orvojuce::OrvoAlertComponent::showOk (parent, juce::translate (title), juce::translate (message));
}
