// The processor's settings file at its place when the settings are built and saved, and the
// application's settings file as the stand-alone start opens it, with what the framework then
// reads from it. The first input byte chooses the file; a file not taken as it stood is kept
// aside byte for byte, and what was saved is taken whole at the next start.

#include "app/ApplicationSettingsCheck.h"
#include "fuzz/FuzzHome.h"
#include "processor/ProcessorSettings.h"

#include <cstdint>

namespace
{
void readProcessorSettings (const juce::File& file, const juce::File& keyFile)
{
    ProcessorSettings settings (file, keyFile);
    settings.setUserName (settings.getUserName() + "x");
    settings.save();
}

void readApplicationSettings (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VELT3";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    const auto admission = ApplicationSettingsCheck::admit (file);
    juce::PropertiesFile settings (file, options);
    ApplicationSettingsCheck::apply (admission, settings);

    // What the stand-alone holder and window read.
    juce::MemoryBlock state;
    state.fromBase64Encoding (settings.getValue ("filterState"));
    FuzzHome::require (state.getSize() <= CheckedXml::limitsFor (XmlKind::hostState).maxBytes + 9, "a host state beyond its limit");
    auto audioSetup = settings.getXmlValue ("audioSetup");
    const auto x = settings.getIntValue ("windowX"), y = settings.getIntValue ("windowY");
    FuzzHome::require (std::abs (x) <= ApplicationSettingsCheck::farthestWindowPosition
                           && std::abs (y) <= ApplicationSettingsCheck::farthestWindowPosition, "a window position beyond the screen");
    settings.getBoolValue ("shouldMuteInput");

    settings.setValue ("windowX", x + 1);
    settings.saveIfNeeded();
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static FuzzHome home;
    static const auto processorFile = home.getFolder().getChildFile ("VELT_Settings.xml");
    static const auto keyFile = home.getFolder().getChildFile ("VELT_TripKey.key");
    static const auto applicationFile = home.getFolder().getChildFile ("VELT3.settings");

    if (size == 0)
        return 0;

    const bool application = (data[0] & 1) != 0;
    const auto& file = application ? applicationFile : processorFile;
    const juce::MemoryBlock input (data + 1, size - 1);

    FuzzHome::removeKeptCopies (file);
    FuzzHome::require (file.replaceWithData (input.getData(), input.getSize()), "the input file could not be written");

    if (application)
        readApplicationSettings (file);
    else
        readProcessorSettings (file, keyFile);

    const auto kept = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".corrupt-*");

    if (! kept.isEmpty())
    {
        juce::MemoryBlock keptBytes;
        kept[0].loadFileAsData (keptBytes);
        FuzzHome::require (keptBytes == input, "the kept copy differs from the file");
    }

    const auto again = SettingsFileCheck::admit (file, application ? XmlKind::applicationSettings : XmlKind::processorSettings);
    FuzzHome::require (! again.keptAside && ! again.copiedAside, "a saved settings file was not taken whole");
    return 0;
}
