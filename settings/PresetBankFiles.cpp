#include "settings/PresetBankFiles.h"

#include "files/CheckedXml.h"
#include "files/RegularFile.h"
#include "files/SafeFileWriter.h"
#include "programs/ProgramBank.h"

#include <cstring>

namespace PresetBankFiles
{
juce::String makeBackupName (juce::Time localTime)
{
    return "VELTPresets " + localTime.toString (true, true, true, true).replaceCharacter (':', '-');
}

juce::String makeBackupFileName (juce::Time localTime)
{
    return makeBackupName (localTime) + ".veltpresets";
}

WriteResult writeBackup (const juce::XmlElement& bank, const juce::File& target)
{
    const auto text = ProgramBank::toFileText (bank);
    const auto outcome = SafeFileWriter::replace (target, [&text] (juce::OutputStream& out)
    {
        return out.writeText (text, false, false, nullptr);
    });

    switch (outcome)
    {
        case SafeFileWriter::Outcome::replaced:   return WriteResult::written;
        case SafeFileWriter::Outcome::notRenamed: return WriteResult::notMoved;
        case SafeFileWriter::Outcome::notWritten: break;
    }

    return WriteResult::notWritten;
}

namespace
{
bool holdsAnElement (const juce::XmlElement& parent)
{
    for (const auto* child : parent.getChildIterator())
        if (! child->isTextElement())
            return true;

    return false;
}
}

std::unique_ptr<juce::XmlElement> readBackup (const juce::File& file)
{
    juce::MemoryBlock data;

    if (RegularFile::read (file, (int64_t) CheckedXml::limitsFor (XmlKind::bank).maxBytes, data) != RegularFile::Status::ok)
        return nullptr;

    // The text ends at a NUL: the processor's own bank file ends in one.
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, data.getSize()));
    auto parsed = CheckedXml::parse (bytes, nul != nullptr ? (size_t) (nul - bytes) : data.getSize(), XmlKind::bank,
                                     file.getFullPathName());

    // Any other document would become the bank and, at the next save, the bank file.
    if (parsed.root == nullptr || ! parsed.root->hasTagName ("Programs") || ! holdsAnElement (*parsed.root))
        return nullptr;

    return std::move (parsed.root);
}
}
