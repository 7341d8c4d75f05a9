#include "files/KeptAside.h"
#include "files/RegularFile.h"
#include "files/StoredNumber.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>

TEST (StoredNumber, ReadsTheLeadingIntegerWithoutOverflowing)
{
    const struct { const char* text; int lowest, highest, expected; } cases[] = {
        { "42", 0, 127, 42 },
        { "  -3x", -10, 10, -3 },
        { "", -10, 10, 0 },
        { "abc", 1, 5, 1 },
        { "2147483647", 0, 127, 127 },
        { "2147483648", INT_MIN, INT_MAX, INT_MAX },
        { "-2147483648", INT_MIN, INT_MAX, INT_MIN },
        { "-99999999999999999999999", -1, 16384, -1 },
        { "99999999999999999999999", -32768, 32768, 32768 },
        { "+5", 0, 10, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredNumber::readInteger (c.text, c.lowest, c.highest), c.expected) << c.text;
}

TEST (KeptAside, MovesAnyEntryAsideByteForByteAndSaysWhere)
{
    velt::test::TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("Default.veltpresets");
    ASSERT_TRUE (file.replaceWithText ("damaged"));

    testing::internal::CaptureStdout();
    const auto kept = KeptAside::move (file, "bank file", "unclosed element");
    const auto printed = juce::String (testing::internal::GetCapturedStdout());

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (kept.loadFileAsString(), "damaged");
    EXPECT_TRUE (kept.getFileName().startsWith ("Default.veltpresets.corrupt-"));
    EXPECT_EQ (printed, "The bank file " + file.getFullPathName() + " could not be used (unclosed element); it was kept as "
                            + kept.getFullPathName() + ".\n");

    // A FIFO is moved without being opened; a second keep in the same second gets its own name.
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    testing::internal::CaptureStdout();
    const auto keptFifo = KeptAside::move (file, "bank file", "not a regular file");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE (RegularFile::existsAtPath (file));
    EXPECT_NE (keptFifo, kept);
    EXPECT_TRUE (RegularFile::existsAtPath (keptFifo));

    ASSERT_TRUE (file.replaceWithText ("copied"));
    testing::internal::CaptureStdout();
    const auto copy = KeptAside::copy (file, "settings file", "a value is unsafe");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ (file.loadFileAsString(), "copied");
    EXPECT_EQ (copy.loadFileAsString(), "copied");
}

TEST (RegularFile, ReadsRegularFilesWhole)
{
    velt::test::TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("data.bin");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    juce::MemoryBlock data;

    EXPECT_EQ (RegularFile::read (file, 10, data), RegularFile::Status::ok);
    EXPECT_EQ (data.toString(), "0123456789");
    EXPECT_EQ (RegularFile::read (file, 9, data), RegularFile::Status::tooLarge);
    EXPECT_EQ (data.getSize(), 0u);

    const auto link = home.getFolder().getChildFile ("link.bin");
    ASSERT_TRUE (file.createSymbolicLink (link, false));
    EXPECT_EQ (RegularFile::read (link, 10, data), RegularFile::Status::ok) << "a link to a regular file is read";

    const auto dangling = home.getFolder().getChildFile ("dangling.bin");
    ASSERT_TRUE (home.getFolder().getChildFile ("gone").createSymbolicLink (dangling, false));
    EXPECT_EQ (RegularFile::read (dangling, 10, data), RegularFile::Status::missing);
    EXPECT_TRUE (RegularFile::existsAtPath (dangling));
    EXPECT_FALSE (RegularFile::existsAtPath (home.getFolder().getChildFile ("nothing")));
}
