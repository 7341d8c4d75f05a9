#include "files/CheckedXml.h"

#include "files/RegularFile.h"

#include <iostream>

namespace
{
    constexpr size_t kib = 1024, mib = 1024 * kib;

    // Program XML nests six levels (seven in a bank) and holds no attributes; settings hold two
    // per value. The limits leave ample room for that and for what hosts add, and stop what
    // would stall or exhaust the program: a bank of 1024 programs is about 11 MiB.
    const XmlLimits programFileLimits  { 1 * mib,  64, 20000,  32768 };
    const XmlLimits hostStateLimits    { 1 * mib,  64, 20000,  32768 };
    const XmlLimits bankLimits         { 32 * mib, 64, 400000, 65536 };
    const XmlLimits processorLimits    { 256 * kib, 64, 2000,  8192 };
    const XmlLimits applicationLimits  { 4 * mib,  64, 20000,  65536 };
}

const XmlLimits& CheckedXml::limitsFor (XmlKind kind) noexcept
{
    switch (kind)
    {
        case XmlKind::programFile:          return programFileLimits;
        case XmlKind::hostState:            return hostStateLimits;
        case XmlKind::bank:                 return bankLimits;
        case XmlKind::processorSettings:    return processorLimits;
        case XmlKind::applicationSettings:  return applicationLimits;
        case XmlKind::programText:          return hostStateLimits;
    }

    return programFileLimits;
}

const char* CheckedXml::describe (XmlKind kind) noexcept
{
    switch (kind)
    {
        case XmlKind::programFile:          return "program file";
        case XmlKind::hostState:            return "host state";
        case XmlKind::bank:                 return "bank file";
        case XmlKind::processorSettings:    return "processor settings file";
        case XmlKind::applicationSettings:  return "application settings file";
        case XmlKind::programText:          return "program text";
    }

    return "document";
}

juce::String CheckedXml::check (const void* data, size_t size, XmlKind kind)
{
    return juce::String (XmlScanner::check (static_cast<const char*> (data), size, limitsFor (kind)));
}

void CheckedXml::reportRefusal (XmlKind kind, const juce::String& source, const juce::String& why)
{
    std::cout << "Refused the " << describe (kind) << (source.isNotEmpty() ? " " + source : juce::String())
              << ": " << why << std::endl;
}

CheckedXml::Parsed CheckedXml::parse (const void* data, size_t size, XmlKind kind, const juce::String& source)
{
    Parsed result;
    result.refusal = check (data, size, kind);

    if (result.refusal.isEmpty())
    {
        const auto bom = XmlScanner::byteOrderMarkLength (static_cast<const char*> (data), size);
        juce::XmlDocument document (juce::String::fromUTF8 (static_cast<const char*> (data) + bom, (int) (size - bom)));
        result.root = document.getDocumentElement();

        if (result.root == nullptr)
            result.refusal = "not parsed: " + document.getLastParseError();
    }

    if (result.root == nullptr)
        reportRefusal (kind, source, result.refusal);

    return result;
}

CheckedXml::Parsed CheckedXml::parse (const juce::String& text, XmlKind kind, const juce::String& source)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), kind, source);
}

CheckedXml::Parsed CheckedXml::parseFile (const juce::File& file, XmlKind kind)
{
    juce::MemoryBlock data;
    const auto status = RegularFile::read (file, (int64_t) limitsFor (kind).maxBytes, data);

    if (status != RegularFile::Status::ok)
    {
        Parsed refused;
        refused.refusal = RegularFile::describe (status);

        // A file that is simply not there is no refusal worth a line.
        if (status != RegularFile::Status::missing)
            reportRefusal (kind, file.getFullPathName(), refused.refusal);

        return refused;
    }

    return parse (data.getData(), data.getSize(), kind, file.getFullPathName());
}
