#include "files/SettingsFileCheck.h"

#include "files/KeptAside.h"
#include "files/RegularFile.h"

bool SettingsFileCheck::isSafeToParseAgain (const juce::String& value, XmlKind kind)
{
    // JUCE's parser nests one level per '<' at most and needs "<!" for a DOCTYPE.
    int opens = 0;

    for (auto c = value.getCharPointer(); ! c.isEmpty(); ++c)
        if (*c == '<')
            ++opens;

    if (opens <= CheckedXml::limitsFor (kind).maxDepth && ! value.contains ("<!"))
        return true;

    return CheckedXml::check (value.toRawUTF8(), value.getNumBytesAsUTF8(), kind).isEmpty();
}

SettingsFileCheck::Admission SettingsFileCheck::admit (const juce::File& file, XmlKind kind)
{
    Admission admission;

    if (! RegularFile::existsAtPath (file))
        return admission;

    const auto what = juce::String (CheckedXml::describe (kind));
    juce::MemoryBlock data;
    const auto status = RegularFile::read (file, (int64_t) CheckedXml::limitsFor (kind).maxBytes, data);

    // An empty file holds nothing that could be lost.
    if (status == RegularFile::Status::ok && data.isEmpty())
        return admission;

    juce::String why;
    std::unique_ptr<juce::XmlElement> root;

    if (status != RegularFile::Status::ok)
    {
        why = RegularFile::describe (status);
    }
    else
    {
        auto parsed = CheckedXml::parse (data.getData(), data.getSize(), kind, file.getFullPathName());
        root = std::move (parsed.root);
        why = parsed.refusal;

        // JUCE's reader matches its tag names ignoring case; so does this check.
        if (root != nullptr && ! root->getTagName().equalsIgnoreCase ("PROPERTIES"))
            why = "the root is not PROPERTIES";
    }

    if (why.isNotEmpty())
    {
        admission.keptAside = true;
        admission.unusable = KeptAside::move (file, what, why) == juce::File();
        return admission;
    }

    juce::String dropped;

    for (auto* child = root->getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        const auto key = child->isTextElement() ? juce::String() : child->getStringAttribute ("name");

        if (child->isTextElement() ? child->getText().containsNonWhitespaceChars()
                                   : ! child->getTagName().equalsIgnoreCase ("VALUE") || key.isEmpty())
        {
            dropped = "it holds entries that are not values";
            continue;
        }

        if (! child->isTextElement() && child->getFirstChildElement() == nullptr
            && ! isSafeToParseAgain (child->getStringAttribute ("val"), kind))
        {
            admission.unsafeKeys.add (key);
            dropped = "the value of \"" + key + "\" is unsafe to read";
        }
    }

    if (dropped.isNotEmpty())
    {
        KeptAside::copy (file, what, dropped);
        admission.copiedAside = true;
    }

    return admission;
}
