#include "online/CommunityPatchList.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray authorsOf (const juce::Array<CommunityPatch>& records)
{
    juce::StringArray authors;
    for (const auto& r : records)
        authors.add (r.authorName);
    return authors;
}

CommunityPatch withAuthor (const juce::String& author)
{
    CommunityPatch patch;
    patch.authorName = author;
    return patch;
}
} // namespace

TEST (CommunityPatchList, ParsesObjectsOfAnArrayInOrderAndSkipsTheRest)
{
    juce::Array<CommunityPatch> records;
    ASSERT_TRUE (CommunityPatchList::parse (R"([
        {"programName": "Lead", "authorName": "ann", "tripKeyMD5": "0123456789abcdef0123456789abcdef", "comment": "warm",
         "uuid": "u1", "uploadDate": "2024-01-02T03:04:05Z", "patchMD5": "ffee", "s3Path": "patches/u1.veltprog"},
        42, "text", null, [1],
        {"programName": "Pad", "authorName": null, "uuid": 7, "uploadDate": 1.5}
    ])", records));

    ASSERT_EQ (records.size(), 2);
    EXPECT_EQ (records[0].programName, "Lead");
    EXPECT_EQ (records[0].tripKeyMD5, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ (records[0].s3Path, "patches/u1.veltprog");
    EXPECT_TRUE (records[0].data.isEmpty());
    EXPECT_EQ (records[1].programName, "Pad");
    EXPECT_TRUE (records[1].authorName.isEmpty());
    EXPECT_TRUE (records[1].comment.isEmpty());
    EXPECT_EQ (records[1].uuid, "7");
    EXPECT_EQ (records[1].uploadDate, "1.5");
}

TEST (CommunityPatchList, AnythingButAnArrayIsRefusedAndLeavesTheRecords)
{
    for (const auto* text : { "{\"programName\": \"x\"}", "plain text", "<html><body>502 Bad Gateway</body></html>", "[1, 2", "" })
    {
        juce::Array<CommunityPatch> records { withAuthor ("kept") };
        EXPECT_FALSE (CommunityPatchList::parse (text, records)) << text;
        EXPECT_EQ (records.size(), 1) << text;
    }

    juce::Array<CommunityPatch> records { withAuthor ("old") };
    EXPECT_TRUE (CommunityPatchList::parse ("[]", records));
    EXPECT_TRUE (records.isEmpty());
}

TEST (CommunityPatchList, SearchLooksAtNameAuthorAndCommentIgnoringCase)
{
    CommunityPatch inComment, inName, inDate, inUuid, twice;
    inComment.comment = "xxABCxx";
    inName.programName = "Abc lead";
    inDate.uploadDate = "abc";
    inUuid.uuid = "abc";
    twice.programName = "abc";
    twice.authorName = "ABC";
    const juce::Array<CommunityPatch> all { inComment, inName, inDate, inUuid, twice };

    const auto found = CommunityPatchList::filter (all, "abc");
    ASSERT_EQ (found.size(), 3);
    EXPECT_EQ (found[0].comment, "xxABCxx");
    EXPECT_EQ (found[1].programName, "Abc lead");
    EXPECT_EQ (found[2].authorName, "ABC");

    EXPECT_EQ (CommunityPatchList::filter (all, {}).size(), all.size());
}

TEST (CommunityPatchList, RemovesEveryRecordOfAUuid)
{
    juce::Array<CommunityPatch> records;
    for (const auto* uuid : { "a", "b", "a", "c", "A" })
    {
        CommunityPatch p;
        p.uuid = uuid;
        records.add (p);
    }

    CommunityPatchList::removeByUuid (records, "a");
    ASSERT_EQ (records.size(), 3);
    EXPECT_EQ (records[0].uuid, "b");
    EXPECT_EQ (records[1].uuid, "c");
    EXPECT_EQ (records[2].uuid, "A");
}

TEST (CommunityPatchSorter, BlankFieldsSortAsTheWordZzzAndCaseIsIgnored)
{
    juce::Array<CommunityPatch> records { withAuthor ("bob"), withAuthor ("zzzz"), withAuthor ("Alice"),
                                          withAuthor (""), withAuthor ("  "), withAuthor ("zzy") };

    CommunityPatchSorter { "authorName", true }.sort (records);
    auto authors = authorsOf (records);
    EXPECT_EQ (authors[0], "Alice");
    EXPECT_EQ (authors[1], "bob");
    EXPECT_EQ (authors[2], "zzy");
    EXPECT_TRUE (authors[3].trim().isEmpty() && authors[4].trim().isEmpty());
    EXPECT_EQ (authors[5], "zzzz");

    CommunityPatchSorter { "authorName", false }.sort (records);
    authors = authorsOf (records);
    EXPECT_EQ (authors[0], "zzzz");
    EXPECT_TRUE (authors[1].trim().isEmpty() && authors[2].trim().isEmpty());
    EXPECT_EQ (authors[5], "Alice");
}

TEST (CommunityPatchSorter, KeysAndColumns)
{
    struct Case { const char* value; const char* key; };
    for (const auto& c : { Case { "  Mixed Case ", "mixed case" }, Case { "", "zzz" }, Case { " \t", "zzz" } })
        EXPECT_EQ (CommunityPatchSorter::getSortKey (c.value), c.key) << c.value;

    CommunityPatch a, b;
    a.programName = "b"; a.comment = "a"; a.uploadDate = "2024-02-01"; a.authorName = "a";
    b.programName = "a"; b.comment = "b"; b.uploadDate = "2024-01-31"; b.authorName = "b";
    EXPECT_FALSE ((CommunityPatchSorter { "programName", true }) (a, b));
    EXPECT_TRUE ((CommunityPatchSorter { "comment", true }) (a, b));
    EXPECT_FALSE ((CommunityPatchSorter { "uploadDate", true }) (a, b));
    EXPECT_TRUE ((CommunityPatchSorter { "authorName", true }) (a, b));

    // A non-ASCII first letter sorts after "zzz", like every key above it.
    EXPECT_TRUE ((CommunityPatchSorter { "authorName", true }) (withAuthor (""), withAuthor (juce::String::fromUTF8 ("\xc3\x89mile"))));

    // Other columns (also in another letter case) compare nothing.
    EXPECT_FALSE ((CommunityPatchSorter { "ProgramName", true }) (a, b));
    EXPECT_FALSE ((CommunityPatchSorter { "ProgramName", true }) (b, a));
}
