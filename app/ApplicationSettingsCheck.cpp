#include "app/ApplicationSettingsCheck.h"

#include "files/KeptAside.h"
#include "files/StoredNumber.h"

namespace
{
    // The blob around the host state's XML: magic, length and the closing NUL.
    constexpr size_t stateBlobOverhead = 9;

    /** Rewrites a stored number as the limited value when it reads as another one. */
    void limitNumber (juce::PropertiesFile& settings, const char* key, int lowest, int highest)
    {
        if (! settings.containsKey (key))
            return;

        const auto text = settings.getValue (key);
        const auto trimmed = text.trimStart();

        // Empty and non-numeric values read as 0 already and overflow nothing.
        if (! trimmed.startsWithChar ('-') && ! juce::CharacterFunctions::isDigit (trimmed[0]))
            return;

        const auto limited = juce::String (StoredNumber::readInteger (text, lowest, highest));

        if (limited != text)
            settings.setValue (key, limited);
    }
}

SettingsFileCheck::Admission ApplicationSettingsCheck::admit (const juce::File& file)
{
    return SettingsFileCheck::admit (file, XmlKind::applicationSettings);
}

bool ApplicationSettingsCheck::isAcceptableStateText (const juce::String& text, size_t maxBytes)
{
    const auto dot = text.indexOfChar ('.');
    const auto size = text.substring (0, dot);

    if (dot <= 0 || dot > 10 || ! size.containsOnly ("0123456789"))
        return false;

    const auto bytes = (juce::uint64) size.getLargeIntValue();
    const auto characters = (juce::uint64) (text.length() - dot - 1);
    return bytes <= maxBytes && bytes <= characters * 6 / 8 + 3;
}

void ApplicationSettingsCheck::apply (const SettingsFileCheck::Admission& admission, juce::PropertiesFile& settings)
{
    auto copiedAside = admission.copiedAside;

    for (const auto& key : admission.unsafeKeys)
        settings.removeValue (key);

    const auto stateLimit = CheckedXml::limitsFor (XmlKind::hostState).maxBytes + stateBlobOverhead;

    if (settings.containsKey ("filterState") && ! isAcceptableStateText (settings.getValue ("filterState"), stateLimit))
    {
        if (! copiedAside)
            KeptAside::copy (settings.getFile(), CheckedXml::describe (XmlKind::applicationSettings),
                             "its \"filterState\" is not a host state within the limit");

        settings.removeValue ("filterState");
        copiedAside = true;
    }

    limitNumber (settings, "windowX", -farthestWindowPosition, farthestWindowPosition);
    limitNumber (settings, "windowY", -farthestWindowPosition, farthestWindowPosition);
    limitNumber (settings, "shouldMuteInput", -1, 1);

    if (copiedAside)
        settings.setNeedsToBeSaved (true);
}
