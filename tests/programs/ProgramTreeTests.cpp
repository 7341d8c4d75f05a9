/*
 * Pins down how a program's fields are found in its XML tree and how its patch hash is formed. The
 * hash is the MD5 of the sound texts joined in document order, so the tests check the joined text
 * first, then its digest, then which edits leave it alone. hashProgramTree returns the digest,
 * while computePatchMD5 also stores it in the tree and needs a Comment element to do so. Hashes
 * already saved in files depend on these rules.
 */
#include "programs/PatchHash.h"
#include "programs/ProgramTree.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // Besides two regular effect slots, this holds entries the hash must pass over: a Dummy
    // parameter, a slot Fx5 and an effect under the tag Delay. The indentation between the
    // elements must not count either.
    const char* smallProgram = R"(<VELTState>
  <CurrentProgram>
    <VELTProgram>
      <Name>Breathy Lead</Name>
      <Author>Brellix</Author>
      <Comment></Comment>
      <PatchMD5>0123</PatchMD5>
      <Parameters>
        <Osc1Sync>Off</Osc1Sync>
        <Osc1Semi>-12</Osc1Semi>
        <Dummy140>3.00</Dummy140>
        <Osc1Tune>5.00</Osc1Tune>
      </Parameters>
    </VELTProgram>
    <FXProgram>
      <Fx0>
        <FxName>VELT Phaser</FxName>
        <Parameters><Bypass>Off</Bypass><Stereo>2.50</Stereo></Parameters>
      </Fx0>
      <Fx5><FxName>VELT Other</FxName><Parameters><A>1</A></Parameters></Fx5>
      <Delay><FxName>VELT Delay</FxName></Delay>
      <Fx4>
        <FxName>VELT Reverb</FxName>
        <Parameters><Bypass>On</Bypass><Size>3.00</Size></Parameters>
      </Fx4>
    </FXProgram>
  </CurrentProgram>
</VELTState>)";
}

TEST (ProgramTree, FieldsAndInvalidData)
{
    auto tree = parseXml (smallProgram);
    EXPECT_EQ (ProgramTree::getProgramField (tree.get(), "Name"), "Breathy Lead");
    // An empty field and an absent one are told apart: Comment exists without text and gives an
    // empty string, whereas a missing tag or a null tree gives the error text.
    EXPECT_EQ (ProgramTree::getProgramField (tree.get(), "Comment"), "");
    EXPECT_EQ (ProgramTree::getProgramField (tree.get(), "Missing"), "(Error: Invalid Data)");
    EXPECT_EQ (ProgramTree::getProgramField (nullptr, "Name"), "(Error: Invalid Data)");

    // Tags compare exactly: a lower-case variant is another element.
    EXPECT_EQ (ProgramTree::getProgramField (tree.get(), "name"), "(Error: Invalid Data)");

    auto noProgram = parseXml ("<VELTState><CurrentProgram/></VELTState>");
    EXPECT_EQ (ProgramTree::getProgramField (noProgram.get(), "Name"), "(Error: Invalid Data)");
    EXPECT_FALSE (ProgramTree::isProgramTree (noProgram.get()));
    EXPECT_TRUE (ProgramTree::isProgramTree (tree.get()));

    // The path below is complete, so the root's different letter case alone makes it fail.
    auto otherRoot = parseXml ("<velTState><CurrentProgram><VELTProgram/></CurrentProgram></velTState>");
    EXPECT_FALSE (ProgramTree::isProgramTree (otherRoot.get()));
}

TEST (PatchHash, InputJoinsSoundTextsOnly)
{
    auto tree = parseXml (smallProgram);
    // The parameters Off, -12 and 5.00 join to "Off-125.00", with the 3.00 of Dummy140 left out.
    // Each counted effect then adds its name and its values, such as "VELT Phaser", "Off" and
    // "2.50".
    EXPECT_EQ (PatchHash::buildHashInput (tree.get(), false), "Off-125.00VELT PhaserOff2.50VELT ReverbOn3.00");
}

TEST (PatchHash, MatchesMd5sumOfTheJoinedText)
{
    // A private folder: the shared temporary folder may hold another process's scratch file.
    const TemporaryHome scratch;
    auto tree = parseXml (smallProgram);
    const auto expected = md5sumOf ("Off-125.00VELT PhaserOff2.50VELT ReverbOn3.00", scratch.getFolder());
    // md5sumOf returns an empty text when the tool cannot be started. Stopping here keeps that
    // from looking like a wrong hash.
    ASSERT_EQ (expected.length(), 32);
    EXPECT_EQ (PatchHash::hashProgramTree (tree.get()), expected);
    EXPECT_EQ (PatchHash::computePatchMD5 (tree.get()), expected);
    // The tree came with 0123 as its hash, so this reads back what computePatchMD5 has just
    // stored.
    EXPECT_EQ (PatchHash::getPatchMD5 (tree.get()), expected);
}

TEST (PatchHash, StoredRightAfterComment)
{
    // The old hash stands in front of Name on purpose, so that storing has to move it and not just
    // replace its text.
    auto tree = parseXml (R"(<VELTState><CurrentProgram><VELTProgram>
        <PatchMD5>old</PatchMD5><Name>A</Name><Author/><Comment/><Parameters/>
        </VELTProgram></CurrentProgram></VELTState>)");
    const auto hash = PatchHash::computePatchMD5 (tree.get());
    auto* program = ProgramTree::getVeltProgram (tree.get());
    juce::StringArray tags;

    for (auto* child : program->getChildIterator())
        tags.add (child->getTagName());

    // PatchMD5 appears once, so the old element does not remain beside the new one.
    EXPECT_EQ (tags.joinIntoString (","), "Name,Author,Comment,PatchMD5,Parameters");
    EXPECT_EQ (ProgramTree::getProgramField (tree.get(), "PatchMD5"), hash);
}

TEST (PatchHash, EmptyProgramIsMd5OfNothing)
{
    auto tree = parseXml ("<VELTState><CurrentProgram><VELTProgram><Comment/><Parameters><Osc1Sync/></Parameters>"
                          "</VELTProgram></CurrentProgram></VELTState>");
    // The one parameter is empty and there are no effects, so nothing is joined. The result is
    // still a full digest, unlike the empty string returned when there is no program at all.
    EXPECT_EQ (PatchHash::hashProgramTree (tree.get()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ (PatchHash::computePatchMD5 (tree.get()), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST (PatchHash, NameAuthorCommentAndDummiesDoNotCount)
{
    auto tree = parseXml (smallProgram);
    const auto before = PatchHash::hashProgramTree (tree.get());
    auto* program = ProgramTree::getVeltProgram (tree.get());

    for (auto tag : { "Name", "Author", "Comment" })
        ProgramTree::replaceText (*ProgramTree::findChild (program, tag), "changed\nwith lines");

    ProgramTree::replaceText (*ProgramTree::findChild (ProgramTree::findChild (program, "Parameters"), "Dummy140"), "9.00");
    EXPECT_EQ (PatchHash::hashProgramTree (tree.get()), before);

    // The counter-check: a regular parameter does change the hash, so the equality above does not
    // come from ignoring all edits.
    ProgramTree::replaceText (*ProgramTree::findChild (ProgramTree::findChild (program, "Parameters"), "Osc1Tune"), "6.00");
    EXPECT_NE (PatchHash::hashProgramTree (tree.get()), before);
}

TEST (PatchHash, JoiningWithoutSeparatorsIsKept)
{
    // Stored hashes depend on this rule, so two programs that only shift digits between
    // neighbouring texts collide by design.
    auto a = parseXml ("<VELTState><CurrentProgram><VELTProgram><Comment/><Parameters><A>1.2</A><B>34</B>"
                       "</Parameters></VELTProgram></CurrentProgram></VELTState>");
    auto b = parseXml ("<VELTState><CurrentProgram><VELTProgram><Comment/><Parameters><A>1.23</A><B>4</B>"
                       "</Parameters></VELTProgram></CurrentProgram></VELTState>");
    auto swapped = parseXml ("<VELTState><CurrentProgram><VELTProgram><Comment/><Parameters><B>34</B><A>1.2</A>"
                             "</Parameters></VELTProgram></CurrentProgram></VELTState>");
    // The first two both join to "1.234", from 1.2 and 34 or from 1.23 and 4. The swapped one
    // holds the same elements as the first but joins to "341.2", so element order counts.
    EXPECT_EQ (PatchHash::hashProgramTree (a.get()), PatchHash::hashProgramTree (b.get()));
    EXPECT_NE (PatchHash::hashProgramTree (a.get()), PatchHash::hashProgramTree (swapped.get()));
}

TEST (PatchHash, RequiredElementsAndTrimming)
{
    auto noComment = parseXml ("<VELTState><CurrentProgram><VELTProgram><Parameters><A>1</A></Parameters>"
                               "</VELTProgram></CurrentProgram></VELTState>");
    const auto copy = noComment->toString();
    // Without Comment there is no place for the hash, so computePatchMD5 returns an empty string
    // and leaves the tree exactly as it was. hashProgramTree stores nothing and still gives the
    // digest.
    EXPECT_EQ (PatchHash::computePatchMD5 (noComment.get()), "");
    EXPECT_EQ (noComment->toString(), copy);
    EXPECT_EQ (PatchHash::hashProgramTree (noComment.get()), PatchHash::md5Hex ("1"));

    auto noProgram = parseXml ("<VELTState><CurrentProgram/></VELTState>");
    // With no VELTProgram or no tree at all, the functions answer with an empty string, which
    // callers can tell from a real digest by its length.
    EXPECT_EQ (PatchHash::hashProgramTree (noProgram.get()), "");
    EXPECT_EQ (PatchHash::hashProgramTree (nullptr), "");
    EXPECT_EQ (PatchHash::computePatchMD5 (nullptr), "");
    EXPECT_EQ (PatchHash::getPatchMD5 (noProgram.get()), "");

    auto blank = parseXml ("<VELTState><CurrentProgram><VELTProgram><Comment/><Parameters><A> 5.00</A></Parameters>"
                           "</VELTProgram></CurrentProgram></VELTState>");
    // hashProgramTree drops the leading blank before hashing, while computePatchMD5 hashes the
    // text as it stands. For a text like " 5.00" the two therefore give different results, and
    // swapping one for the other would change stored hashes.
    EXPECT_EQ (PatchHash::hashProgramTree (blank.get()), PatchHash::md5Hex ("5.00"));
    EXPECT_EQ (PatchHash::computePatchMD5 (blank.get()), PatchHash::md5Hex (" 5.00"));
}
