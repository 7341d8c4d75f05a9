#include "engine/VeltCore.h"

#include "files/CheckedXml.h"

#include <tinyxml2.h>

#include <cstring>
#include <iostream>

namespace
{
    const char* textOf (const tinyxml2::XMLElement& element)
    {
        // The first text node counts, so comment nodes before it are skipped.
        for (auto* node = element.FirstChild(); node != nullptr; node = node->NextSibling())
            if (auto* text = node->ToText())
                return text->Value();

        return nullptr;
    }

    std::string textOrEmpty (const tinyxml2::XMLElement& element)
    {
        const auto* text = textOf (element);
        return text != nullptr ? std::string (text) : std::string();
    }

    float readNumber (const std::string& text) noexcept
    {
        float value = 0.0f;
        return ParameterTable::parseNumber (text, value) ? value : 0.0f;
    }

    bool equalsIgnoringCase (const std::string& a, const char* b) noexcept
    {
        const auto length = std::strlen (b);

        if (a.size() != length)
            return false;

        for (size_t i = 0; i < length; ++i)
        {
            auto x = a[i], y = b[i];

            if (x >= 'A' && x <= 'Z') x = static_cast<char> (x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char> (y - 'A' + 'a');

            if (x != y)
                return false;
        }

        return true;
    }

    float readValue (uint32_t index, const std::string& text)
    {
        const auto* info = ParameterTable::getInfo (index);

        switch (info->type)
        {
            case ParameterInfo::onOff:
                if (equalsIgnoringCase (text, "On"))  return 1.0f;
                if (equalsIgnoringCase (text, "Off")) return 0.0f;
                return readNumber (text);

            case ParameterInfo::choice:
            {
                uint32_t count = 0;

                if (ParameterTable::getChoiceLabels (index, count) == nullptr)
                    return readNumber (text);

                return ParameterTable::textToValue (index, text);
            }

            case ParameterInfo::continuous:
            case ParameterInfo::cents:
            case ParameterInfo::integer:
                return readNumber (text);

            default:
                return 0.0f;
        }
    }

    const tinyxml2::XMLElement* require (const tinyxml2::XMLNode* parent, const char* tag, const char* failure)
    {
        const auto* element = parent != nullptr ? parent->FirstChildElement (tag) : nullptr;

        if (element == nullptr && failure != nullptr)
            std::cout << failure << std::endl;

        return element;
    }
}

size_t VeltCore::writeProgramXml (std::unique_ptr<char[]>& text) const
{
    const auto record = getProgram();
    tinyxml2::XMLDocument document;
    auto* root = document.NewElement ("VELTState");
    document.InsertEndChild (root);
    auto* veltProgram = root->InsertNewChildElement ("CurrentProgram")->InsertNewChildElement ("VELTProgram");

    veltProgram->InsertNewChildElement ("Name")->SetText (record.name.c_str());
    veltProgram->InsertNewChildElement ("Author")->SetText (record.author.c_str());
    veltProgram->InsertNewChildElement ("Comment")->SetText (record.comment.c_str());
    veltProgram->InsertNewChildElement ("PatchMD5")->SetText (record.patchMD5.c_str());
    auto* parameters = veltProgram->InsertNewChildElement ("Parameters");

    for (uint32_t index = 0; index < ParameterTable::numParameters; ++index)
        parameters->InsertNewChildElement (ParameterTable::getInfo (index)->id)
                  ->SetText (valueToText (index, record.values[index]).c_str());

    tinyxml2::XMLPrinter printer;
    document.Print (&printer);

    const auto size = static_cast<size_t> (printer.CStrSize()); // includes the NUL
    text.reset (new char[size]);
    std::memcpy (text.get(), printer.CStr(), size);
    return size;
}

bool VeltCore::readProgramXml (const char* text)
{
    ProgramRecord record;

    if (! parseProgramXml (text, record))
        return false;

    setProgram (record);
    return true;
}

bool VeltCore::parseProgramXml (const char* text, ProgramRecord& result)
{
    const auto size = text != nullptr ? std::strlen (text) : 0;
    const auto refusal = CheckedXml::check (text, size, XmlKind::programText);

    if (refusal.isNotEmpty())
    {
        std::cout << "Failed to parse XML: " << refusal << std::endl;
        return false;
    }

    tinyxml2::XMLDocument document (true, tinyxml2::PRESERVE_WHITESPACE);

    if (document.Parse (text, size) != tinyxml2::XML_SUCCESS)
    {
        std::cout << "Failed to parse XML: " << document.ErrorStr() << std::endl;
        return false;
    }

    const auto* root = require (&document, "VELTState", "Root element not found!");
    const auto* current = root != nullptr ? require (root, "CurrentProgram", "CurrentProgram element not found!") : nullptr;
    const auto* veltProgram = current != nullptr ? require (current, "VELTProgram", "VELTProgram element not found!") : nullptr;

    if (veltProgram == nullptr)
        return false;

    const auto* name = require (veltProgram, "Name", "Name element not found!");
    if (name == nullptr) return false;
    const auto* author = require (veltProgram, "Author", "Author element not found!");
    if (author == nullptr) return false;
    const auto* comment = require (veltProgram, "Comment", "Comment element not found!");
    if (comment == nullptr) return false;
    const auto* patchMD5 = require (veltProgram, "PatchMD5", "PatchMD5 element not found!");
    const auto* parameters = require (veltProgram, "Parameters", "Parameters element not found!");
    if (parameters == nullptr) return false;

    ProgramRecord record;
    record.name = textOrEmpty (*name);
    record.author = textOrEmpty (*author);
    record.comment = textOrEmpty (*comment);
    record.patchMD5 = patchMD5 != nullptr ? textOrEmpty (*patchMD5) : std::string();

    for (auto* element = parameters->FirstChildElement(); element != nullptr; element = element->NextSiblingElement())
    {
        const auto* value = textOf (*element);

        if (value == nullptr)
            continue;

        for (uint32_t index = 0; index < ParameterTable::numParameters; ++index)
        {
            if (std::strcmp (element->Name(), ParameterTable::getInfo (index)->id) == 0)
            {
                record.values[index] = readValue (index, value);
                break;
            }
        }
    }

    result = record;
    return true;
}
