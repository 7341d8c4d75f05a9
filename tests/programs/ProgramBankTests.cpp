/*
 * Tests how ProgramBank keeps its programs and its preset file in step. A missing or unreadable
 * file is replaced from the factory set, and an existing one is read again when its time has
 * changed or the caller forces it. Every loaded program passes through a completion callback, and
 * a change of hash decides whether the file is written back. The fixture gives each test its own
 * folder and a small factory of three programs.
 */
#include "programs/PatchHash.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramTree.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // Builds minimal programs that differ in Name and Level. As Level counts in the hash and Name
    // does not, it is Level that gives each program a hash of its own.
    std::unique_ptr<juce::XmlElement> makeFactory (int count)
    {
        auto factory = std::make_unique<juce::XmlElement> ("Programs");

        for (int i = 0; i < count; ++i)
        {
            auto* state = factory->createNewChildElement ("VELTState");
            auto* program = state->createNewChildElement ("CurrentProgram")->createNewChildElement ("VELTProgram");
            ProgramTree::addTextChild (*program, "Name", "Program " + juce::String (i));
            ProgramTree::addTextChild (*program, "Author", "Brellix");
            ProgramTree::addTextChild (*program, "Comment", "Factory Preset");
            ProgramTree::addTextChild (*program->createNewChildElement ("Parameters"), "Level", juce::String (i) + ".00");
            // Must come last: it hashes the texts already in the tree and needs the Comment
            // element to place its result.
            PatchHash::computePatchMD5 (state);
        }

        return factory;
    }

    // Stands in for the table-driven completion: adds a Width parameter when missing.
    void addWidth (juce::XmlElement& tree)
    {
        // Adds Width just once, so completing a finished tree again leaves its hash alone. A tree
        // without Parameters is not touched.
        if (auto* parameters = ProgramTree::findChild (ProgramTree::getVeltProgram (&tree), "Parameters"))
            if (ProgramTree::findChild (parameters, "Width") == nullptr)
                ProgramTree::addTextChild (*parameters, "Width", "5.00");
    }

    juce::StringArray namesOf (const ProgramBank& bank)
    {
        juce::StringArray names;

        // Keeps what follows the last space, so "Program 3" becomes "3" and an expected order can
        // be written as "0,1,3".
        for (int i = 0; i < bank.getNumPrograms(); ++i)
            names.add (ProgramTree::getProgramName (bank.getProgram (i)).fromLastOccurrenceOf (" ", false, false));

        return names;
    }

    struct BankFixture : public ::testing::Test
    {
        // Members are initialised in the order of declaration, so home must stand before file,
        // which is derived from it.
        TemporaryHome home;
        juce::File file = home.getFolder().getChildFile ("Default.veltpresets");
        std::unique_ptr<juce::XmlElement> factory = makeFactory (3);
    };
}

TEST_F (BankFixture, FirstStartWritesTheFactorySetInFileForm)
{
    ProgramBank bank (file, *factory, addWidth);
    EXPECT_TRUE (bank.load (false));
    ASSERT_EQ (bank.getNumPrograms(), 128);

    // Short factories fill the remaining slots with factory program 0.
    EXPECT_EQ (ProgramTree::getProgramName (bank.getProgram (2)), "Program 2");
    EXPECT_EQ (ProgramTree::getProgramName (bank.getProgram (127)), "Program 0");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* data = static_cast<const char*> (bytes.getData());
    ASSERT_GT (bytes.getSize(), 100u);
    EXPECT_EQ (data[bytes.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 (data, (int) bytes.getSize() - 1);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Programs>\r\n  <VELTState>\r\n"));
    EXPECT_TRUE (allLineEndsAreCrLf (data, bytes.getSize()));

    // Completion changed every hash, so every entry carries its new one.
    for (int i = 0; i < bank.getNumPrograms(); ++i)
    {
        auto* entry = bank.getProgram (i);
        EXPECT_NE (ProgramTree::findChild (ProgramTree::findChild (ProgramTree::getVeltProgram (entry), "Parameters"), "Width"), nullptr);
        EXPECT_EQ (PatchHash::getPatchMD5 (entry), PatchHash::hashProgramTree (entry));
    }

    // The bank has to note the time of its own save, or the next unforced load would take that
    // save for an outside change.
    EXPECT_EQ (bank.getFileTime(), file.getLastModificationTime().toMilliseconds());
}

TEST_F (BankFixture, UnchangedFileIsNotReloadedOrRewritten)
{
    {
        ProgramBank first (file, *factory, addWidth);
        first.load (false);
    }

    const auto before = file.loadFileAsString();
    file.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));
    const auto oldTime = file.getLastModificationTime();

    ProgramBank second (file, *factory, addWidth);
    // A new bank has read nothing yet, so its first load goes ahead whatever the file's time. The
    // same call below returns false because that time is now known.
    EXPECT_TRUE (second.load (false));
    EXPECT_EQ (file.getLastModificationTime(), oldTime) << "a complete bank must not be saved again";
    EXPECT_FALSE (second.load (false));

    // The content stays the same, so the changed time alone must cause the reload. The load after
    // it finds the time unchanged and goes ahead only because it is forced.
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    EXPECT_TRUE (second.load (false));
    EXPECT_TRUE (second.load (true));
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (BankFixture, UnreadableBankIsKeptBesideAndReplaced)
{
    // The text breaks off inside an element, so it cannot be parsed.
    file.replaceWithText ("<Programs><VELTState>cut off in the mid");

    testing::internal::CaptureStdout();
    ProgramBank bank (file, *factory, addWidth);
    bank.load (false);
    const auto output = juce::String (testing::internal::GetCapturedStdout());

    EXPECT_EQ (bank.getNumPrograms(), 128);
    // The wildcard leaves the suffix open, and the exact count shows that one copy is kept. The
    // printed message must name that copy so that it can be found.
    const auto kept = home.getFolder().findChildFiles (juce::File::findFiles, false, "Default.veltpresets.corrupt-*");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_EQ (kept[0].loadFileAsString(), "<Programs><VELTState>cut off in the mid");
    EXPECT_TRUE (output.contains (kept[0].getFullPathName())) << output;
    EXPECT_TRUE (output.endsWithChar ('\n'));
}

TEST_F (BankFixture, WithoutADataFolderTheBankStaysInMemory)
{
    // A default juce::File has an empty path. Loading still works from the factory set, while
    // saving reports failure.
    ProgramBank bank (juce::File(), *factory, addWidth);
    EXPECT_TRUE (bank.load (false));
    EXPECT_EQ (bank.getNumPrograms(), 128);
    EXPECT_FALSE (bank.save());
    // An empty folder path joined with the file name would lead to the root folder, so nothing may
    // turn up there.
    EXPECT_FALSE (juce::File ("/Default.veltpresets").exists());
}

TEST_F (BankFixture, MissingFileIsNotReportedAsCorrupt)
{
    testing::internal::CaptureStdout();
    ProgramBank bank (file, *factory, addWidth);
    bank.load (false);
    // A missing file is the normal first start and must pass without a message.
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFiles, false, "*.corrupt-*").size(), 0);
}

TEST_F (BankFixture, CompletionSavesOnlyWhenAHashChanged)
{
    // Every entry already complete except for a Dummy parameter, which the hash ignores.
    auto completeFactory = makeFactory (2);

    // Width is added after makeFactory has stored the hashes, so those no longer fit the content.
    // The file must stay untouched even so: what counts is whether completion changes the hash,
    // not whether the stored one matches.
    for (auto* entry : completeFactory->getChildIterator())
        addWidth (*entry);

    file.replaceWithText (ProgramBank::toFileText (*completeFactory));
    file.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));
    const auto oldTime = file.getLastModificationTime();

    ProgramBank bank (file, *factory, [] (juce::XmlElement& tree)
    {
        addWidth (tree);
        ProgramTree::addTextChild (*ProgramTree::findChild (ProgramTree::getVeltProgram (&tree), "Parameters"), "Dummy199", "0.00");
    });
    bank.load (false);

    // An existing file keeps its own count; only a bank made from the factory set is filled up to
    // 128.
    EXPECT_EQ (bank.getNumPrograms(), 2);
    EXPECT_EQ (file.getLastModificationTime(), oldTime);
    // The callback adds Dummy199 each time, yet the entry lacks it: a completion that leaves the
    // hash unchanged is discarded.
    EXPECT_EQ (ProgramTree::findChild (ProgramTree::findChild (ProgramTree::getVeltProgram (bank.getProgram (0)), "Parameters"), "Dummy199"), nullptr);
}

TEST_F (BankFixture, MoveTable)
{
    auto numbered = makeFactory (7);
    file.replaceWithText (ProgramBank::toFileText (*numbered));
    ProgramBank bank (file, *factory, [] (juce::XmlElement&) {});
    bank.load (false);

    // insertIndex counts in the order before the move. Moving rows 2 and 5 to index 4 leaves 0,1,3
    // in front, then 2,5, then 4,6; as row 2 came from before the target, the block starts at 3.
    // The current index follows its program, so 4 becomes 5. An index of -1 means the front and 99
    // the end, and rows outside the bank are ignored.
    struct Case { juce::Array<int> rows; int insertIndex; int current; const char* order; juce::Range<int> selection; int currentAfter; };
    const Case cases[] = {
        { { 2, 5 }, 4, 2, "0,1,3,2,5,4,6", { 3, 5 }, 3 },
        { { 2, 5 }, 4, 4, "0,1,3,2,5,4,6", { 3, 5 }, 5 },
        { { 2, 5 }, 4, 6, "0,1,3,2,5,4,6", { 3, 5 }, 6 },
        { { 3, 4 }, -1, 0, "3,4,0,1,2,5,6", { 0, 2 }, 2 },
        { { 0 }, 99, 1, "1,2,3,4,5,6,0", { 6, 7 }, 0 },
        { { 1, 99, -3 }, 0, 1, "1,0,2,3,4,5,6", { 0, 1 }, 0 },
        { { 99 }, 0, 1, "0,1,2,3,4,5,6", {}, 1 },
    };

    for (const auto& c : cases)
    {
        // The forced reload restores the order in the file, so each case starts from 0 to 6. This
        // works because move does not write to the file.
        bank.load (true);
        juce::SparseSet<int> rows;

        for (auto row : c.rows)
            rows.addRange ({ row, row + 1 });

        auto current = c.current;
        const auto selection = bank.move (rows, c.insertIndex, current);
        EXPECT_EQ (namesOf (bank).joinIntoString (","), c.order);
        EXPECT_EQ (selection.getTotalRange(), c.selection);
        // The total range alone would hide gaps; an equal size shows that the selection is one
        // unbroken block.
        EXPECT_EQ (selection.size(), c.selection.getLength());
        EXPECT_EQ (current, c.currentAfter);
    }
}

TEST_F (BankFixture, StoreChecksTheSlot)
{
    ProgramBank bank (file, *factory, addWidth);
    bank.load (false);
    auto replacement = makeFactory (1);
    auto* program = replacement->getChildElement (0);
    ProgramTree::replaceText (*ProgramTree::findChild (ProgramTree::getVeltProgram (program), "Name"), "Stored");

    // Valid slots run from 0 to 127, so 128 is the first one past the end.
    EXPECT_FALSE (bank.storeProgram (128, *program));
    EXPECT_FALSE (bank.storeProgram (-1, *program));
    EXPECT_TRUE (bank.storeProgram (5, *program));
    EXPECT_EQ (ProgramTree::getProgramName (bank.getProgram (5)), "Stored");

    // A second bank on the same file finds the program although save was never called, so
    // storeProgram writes at once.
    ProgramBank reread (file, *factory, addWidth);
    reread.load (false);
    EXPECT_EQ (ProgramTree::getProgramName (reread.getProgram (5)), "Stored");
}
