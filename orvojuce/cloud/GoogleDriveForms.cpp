#include "orvojuce/cloud/GoogleDriveForms.h"

namespace orvojuce
{
namespace
{
    juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* object = new juce::DynamicObject();

        for (const auto& [name, value] : members)
            object->setProperty (name, value);

        return juce::var (object);
    }

    juce::var listOf (const juce::String& item)
    {
        return juce::Array<juce::var> { juce::var (item) };
    }

    // A member that holds a value: methods do not count.
    bool hasMember (const juce::DynamicObject& object, const juce::Identifier& name)
    {
        return object.hasProperty (name) && ! object.getProperty (name).isMethod();
    }

    juce::String textOf (const juce::DynamicObject& object, const char* name)
    {
        return object.getProperty (name).toString();
    }

    GoogleDriveForms::FileInfo fileInfoOf (const juce::DynamicObject& object)
    {
        GoogleDriveForms::FileInfo info;
        info.id = textOf (object, "id");
        info.name = textOf (object, "name");
        info.mimeType = textOf (object, "mimeType");
        info.isFolder = info.mimeType == GoogleDriveForms::folderMimeType;
        info.modifiedTime = juce::Time::fromISO8601 (textOf (object, "modifiedTime"));

        // Sizes come as decimal text; folders have none.
        if (hasMember (object, "size"))
            info.size = textOf (object, "size").getLargeIntValue();

        return info;
    }

    void appendText (juce::MemoryBlock& block, const juce::String& text)
    {
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

juce::String GoogleDriveForms::literal (const juce::String& text)
{
    return "'" + text.replace ("\\", "\\\\").replace ("'", "\\'") + "'";
}

juce::String GoogleDriveForms::folderExpression (const juce::String& parentId, const juce::String& name)
{
    return literal (parentId) + " in parents and name = " + literal (name) + " and mimeType = " + literal (folderMimeType)
           + " and trashed = false";
}

juce::String GoogleDriveForms::fileExpression (const juce::String& parentId, const juce::String& name)
{
    return literal (parentId) + " in parents and name = " + literal (name) + " and mimeType != " + literal (folderMimeType)
           + " and trashed = false";
}

juce::String GoogleDriveForms::listingExpression (const juce::String& folderId)
{
    return literal (folderId) + " in parents and trashed = false";
}

juce::String GoogleDriveForms::searchTarget (const juce::String& expression, const juce::String& selector)
{
    return juce::String (filesPath) + "?q=" + juce::URL::addEscapeChars (expression, false) + "&fields=" + selector;
}

std::optional<juce::String> GoogleDriveForms::idSegment (const juce::String& fileId)
{
    if (fileId.isEmpty() || fileId == "." || fileId == "..")
        return std::nullopt;

    return "/" + juce::URL::addEscapeChars (fileId, true);
}

juce::StringPairArray GoogleDriveForms::contentType (const juce::String& type)
{
    juce::StringPairArray headers;
    headers.set ("Content-Type", type);
    return headers;
}

juce::String GoogleDriveForms::folderMetadata (const juce::String& name, const juce::String& parentId)
{
    return juce::JSON::toString (makeObject ({ { "name", name }, { "mimeType", folderMimeType }, { "parents", listOf (parentId) } }));
}

juce::String GoogleDriveForms::fileMetadata (const juce::String& name, const juce::String& parentId)
{
    if (parentId.isEmpty())
        return juce::JSON::toString (makeObject ({ { "name", name } }));

    return juce::JSON::toString (makeObject ({ { "name", name }, { "parents", listOf (parentId) } }));
}

juce::String GoogleDriveForms::makeBoundary()
{
    // The shared system generator is not safe to draw from on two threads at once.
    thread_local juce::Random random;
    return "---orvojuce-boundary-" + juce::String::toHexString (random.nextInt64());
}

juce::MemoryBlock GoogleDriveForms::multipartBody (const juce::String& boundary, const juce::String& metadata,
                                                   const juce::MemoryBlock& data)
{
    juce::MemoryBlock body;
    appendText (body, "--" + boundary + "\r\n");
    appendText (body, "Content-Type: application/json; charset=UTF-8\r\n\r\n");
    appendText (body, metadata);
    appendText (body, "\r\n--" + boundary + "\r\n");
    appendText (body, "Content-Type: application/octet-stream\r\n\r\n");
    body.append (data.getData(), data.getSize());
    appendText (body, "\r\n--" + boundary + "--\r\n");
    return body;
}

std::optional<juce::Array<GoogleDriveForms::FileInfo>> GoogleDriveForms::parseFileList (const juce::String& answerText)
{
    const auto answer = juce::JSON::parse (answerText);
    const auto* entries = answer.getDynamicObject() != nullptr ? answer["files"].getArray() : nullptr;

    if (entries == nullptr)
        return std::nullopt;

    juce::Array<FileInfo> files;

    for (const auto& entry : *entries)
        if (const auto* object = entry.getDynamicObject())
            files.add (fileInfoOf (*object));

    return files;
}

juce::String GoogleDriveForms::firstFileId (const juce::var& answer)
{
    if (answer.getDynamicObject() == nullptr)
        return {};

    const auto* entries = answer["files"].getArray();

    if (entries == nullptr || entries->isEmpty() || entries->getReference (0).getDynamicObject() == nullptr)
        return {};

    return entries->getReference (0)["id"].toString();
}

bool GoogleDriveForms::isFailedSearch (const juce::var& answer)
{
    const auto* object = answer.getDynamicObject();
    return object == nullptr || hasMember (*object, "error");
}

bool GoogleDriveForms::isItemResource (const juce::String& answerText)
{
    const auto answer = juce::JSON::parse (answerText);
    const auto* object = answer.getDynamicObject();
    return object != nullptr && hasMember (*object, "id");
}

juce::String GoogleDriveForms::createdId (const juce::String& answerText)
{
    const auto answer = juce::JSON::parse (answerText);
    return answer.getDynamicObject() != nullptr && answer["id"].isString() ? answer["id"].toString() : juce::String();
}

juce::String GoogleDriveForms::metadataText (const FileInfo& info)
{
    return juce::JSON::toString (makeObject ({ { "id", info.id },
                                               { "name", info.name },
                                               { "mimeType", info.mimeType },
                                               { "modifiedTime", info.modifiedTime.toISO8601 (true) },
                                               { "size", info.size } }));
}

std::optional<GoogleDriveForms::FileInfo> GoogleDriveForms::metadataFromText (const juce::String& text)
{
    const auto parsed = juce::JSON::parse (text);

    if (const auto* object = parsed.getDynamicObject())
        return fileInfoOf (*object);

    return std::nullopt;
}

}
