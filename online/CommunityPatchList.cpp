#include "online/CommunityPatchList.h"

#include <algorithm>

bool CommunityPatchList::parse (const juce::String& text, juce::Array<CommunityPatch>& records)
{
    const auto document = juce::JSON::parse (text);

    if (! document.isArray())
        return false;

    records.clearQuick();

    for (const auto& element : *document.getArray())
    {
        // JUCE counts arrays as objects too; only a JSON object is a record.
        if (element.getDynamicObject() == nullptr)
            continue;

        CommunityPatch patch;
        patch.programName = element["programName"].toString();
        patch.authorName = element["authorName"].toString();
        patch.tripKeyMD5 = element["tripKeyMD5"].toString();
        patch.comment = element["comment"].toString();
        patch.uuid = element["uuid"].toString();
        patch.uploadDate = element["uploadDate"].toString();
        patch.patchMD5 = element["patchMD5"].toString();
        patch.s3Path = element["s3Path"].toString();
        records.add (std::move (patch));
    }

    return true;
}

juce::Array<CommunityPatch> CommunityPatchList::filter (const juce::Array<CommunityPatch>& records, const juce::String& text)
{
    if (text.isEmpty())
        return records;

    juce::Array<CommunityPatch> passed;

    for (const auto& patch : records)
        if (patch.programName.containsIgnoreCase (text) || patch.authorName.containsIgnoreCase (text)
            || patch.comment.containsIgnoreCase (text))
            passed.add (patch);

    return passed;
}

void CommunityPatchList::removeByUuid (juce::Array<CommunityPatch>& records, const juce::String& uuid)
{
    for (int i = records.size(); --i >= 0;)
        if (records.getReference (i).uuid == uuid)
            records.remove (i);
}

//==============================================================================
juce::String CommunityPatchSorter::getSortKey (const juce::String& value)
{
    const auto trimmed = value.trim();
    return trimmed.isEmpty() ? juce::String ("zzz") : trimmed.toLowerCase();
}

bool CommunityPatchSorter::operator() (const CommunityPatch& a, const CommunityPatch& b) const
{
    const auto field = [this] (const CommunityPatch& patch) -> juce::String
    {
        if (column == "programName") return patch.programName;
        if (column == "authorName")  return patch.authorName;
        if (column == "comment")     return patch.comment;
        if (column == "uploadDate")  return patch.uploadDate;
        return {};
    };

    const auto keyA = getSortKey (field (a));
    const auto keyB = getSortKey (field (b));
    return forwards ? keyA.compare (keyB) < 0 : keyA.compare (keyB) > 0;
}

void CommunityPatchSorter::sort (juce::Array<CommunityPatch>& records) const
{
    std::sort (records.begin(), records.end(), *this);
}
