#pragma once

#include "online/CommunityPatch.h"

/** Reading, narrowing and pruning the community list. */
struct CommunityPatchList
{
    /** Parses the list document into records, in document order; elements that are not
        objects are skipped and every field is the text of its value (missing or null: empty).
        False, leaving records untouched, when the text is not a JSON array. */
    static bool parse (const juce::String& text, juce::Array<CommunityPatch>& records);

    /** Copies of the records whose programName, authorName or comment contains text,
        ignoring case, in their order; every record when text is empty. */
    static juce::Array<CommunityPatch> filter (const juce::Array<CommunityPatch>& records, const juce::String& text);

    /** Removes every record with exactly this uuid; the others keep their order. */
    static void removeByUuid (juce::Array<CommunityPatch>& records, const juce::String& uuid);
};

/** The ordering of a column sort: column is "programName", "authorName", "comment" or
    "uploadDate"; any other column gives every record the same empty key. */
struct CommunityPatchSorter
{
    juce::String column;
    bool forwards = true;

    /** The field trimmed and in lower case; "zzz" for a blank one, so that blank fields sort
        among the words rather than first. */
    static juce::String getSortKey (const juce::String& value);

    bool operator() (const CommunityPatch& a, const CommunityPatch& b) const;

    /** Sorts in place (unstable: equal keys end in no particular order). */
    void sort (juce::Array<CommunityPatch>& records) const;
};
