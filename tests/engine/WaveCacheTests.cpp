#include "app/folders/DataFolders.h"
#include "engine/SharedWaveTables.h"
#include "engine/WaveCache.h"
#include "tests/engine/WaveTableTestSupport.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace
{
// A low build rate keeps each set small (355 tables) and quick to generate.
constexpr double buildRate = 100.0;
constexpr double otherRate = 250.0;
constexpr int64_t goodFileSize = 46104 + 355 * 32768;

const char* const loadPrefix = "VeltCore::loadWave()- Unabled to load wave cache: ";
const char* const savePrefix = "VeltCore::saveWaveCache() - ";

const WaveTables& referenceTables()
{
    static WaveTables tables;
    static const bool built = (velt::test::generateAll (tables, buildRate), true);
    (void) built;
    return tables;
}

/** Takes and gives back one share, returning what the build printed. */
std::string acquireAndCapture (double rate = buildRate)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE (SharedWaveTables::getInstance().acquire (rate, locateAppDataProductFolder()));
    return testing::internal::GetCapturedStdout();
}

void releaseAll()
{
    while (SharedWaveTables::getInstance().getInstanceCount() > 0)
        SharedWaveTables::getInstance().release();
}

juce::MemoryBlock readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

void putWord (juce::MemoryBlock& block, size_t offset, uint32_t value)
{
    const auto bytes = juce::ByteOrder::swapIfBigEndian (value);
    block.copyFrom (&bytes, (int) offset, sizeof (bytes));
}

class WaveCacheFile : public testing::Test
{
protected:
    void SetUp() override
    {
        referenceTables();
        cacheFile = WaveCache::getCacheFile (locateAppDataProductFolder());
    }

    void TearDown() override { releaseAll(); }

    /** Generates with no file present; returns the good file's bytes. */
    juce::MemoryBlock writeGoodFile()
    {
        acquireAndCapture();
        releaseAll();
        return readBytes (cacheFile);
    }

    velt::test::TemporaryHome home;
    juce::File cacheFile;
};

TEST_F (WaveCacheFile, FirstBuildReportsTheMissingFileAndWritesACompleteCache)
{
    const auto printed = acquireAndCapture();

    EXPECT_EQ (printed, std::string (loadPrefix) + "Failed to open file.\n");
    EXPECT_EQ (cacheFile, home.getFolder().getChildFile (".config/VELT/wavecache.dat"));
    EXPECT_EQ (cacheFile.getSize(), goodFileSize);
    EXPECT_EQ (cacheFile.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1)
        << "no temporary file is left beside the cache";
    EXPECT_TRUE (velt::test::sameTables (SharedWaveTables::getInstance().getTables(), referenceTables()));
}

TEST_F (WaveCacheFile, LoadingIsBitIdenticalToGenerationAndPrintsNothing)
{
    const auto good = writeGoodFile();

    EXPECT_EQ (acquireAndCapture(), "");
    EXPECT_TRUE (velt::test::sameTables (SharedWaveTables::getInstance().getTables(), referenceTables()));
    EXPECT_EQ (readBytes (cacheFile), good);
}

struct Corruption
{
    const char* name;
    std::function<void (juce::MemoryBlock&)> apply;
    const char* message;
};

void PrintTo (const Corruption& corruption, std::ostream* out)
{
    *out << corruption.name;
}

class WaveCacheCorruption : public WaveCacheFile, public testing::WithParamInterface<Corruption> {};

TEST_P (WaveCacheCorruption, IsReportedAndLeadsToRegenerationAndAGoodFile)
{
    const auto good = writeGoodFile();
    auto bad = good;
    GetParam().apply (bad);
    ASSERT_TRUE (cacheFile.replaceWithData (bad.getData(), bad.getSize()));

    EXPECT_EQ (acquireAndCapture(), std::string (loadPrefix) + GetParam().message + "\n");
    EXPECT_TRUE (velt::test::sameTables (SharedWaveTables::getInstance().getTables(), referenceTables()));
    EXPECT_EQ (readBytes (cacheFile), good);
}

constexpr size_t offsetsStart = 24;
constexpr size_t dataStart = 46104;

INSTANTIATE_TEST_SUITE_P (
    Cases, WaveCacheCorruption,
    testing::Values (
        Corruption { "CutInMagic", [] (juce::MemoryBlock& b) { b.setSize (2); }, "Failed to read header." },
        Corruption { "WrongMagic", [] (juce::MemoryBlock& b) { b[0] = 'W'; }, "The file is not wave cache." },
        Corruption { "CutInSize", [] (juce::MemoryBlock& b) { b.setSize (6); }, "Failed to read size." },
        Corruption { "WrongSize", [] (juce::MemoryBlock& b) { putWord (b, 4, 46096 + 354 * 32768); }, "size is not valid" },
        Corruption { "CutInVersion", [] (juce::MemoryBlock& b) { b.setSize (10); }, "Failed to read version." },
        Corruption { "OtherVersion", [] (juce::MemoryBlock& b) { putWord (b, 8, 7); }, "version is not valid." },
        Corruption { "WrongWaveformCount", [] (juce::MemoryBlock& b) { putWord (b, 12, 59); }, "# of waveform mismatch." },
        Corruption { "WrongNoteCount", [] (juce::MemoryBlock& b) { putWord (b, 16, 128); }, "# of notes mismatch." },
        Corruption { "WrongBufferSize", [] (juce::MemoryBlock& b) { putWord (b, 20, 354 * 32768); }, "wave buffer size mismatch." },
        Corruption { "CutInOffsets", [] (juce::MemoryBlock& b) { b.setSize (offsetsStart + 400); }, "Failed to read offset." },
        Corruption { "NegativeOffset", [] (juce::MemoryBlock& b) { putWord (b, offsetsStart + 4 * 100, (uint32_t) -1); }, "offset out of range." },
        Corruption { "OffsetPastTheLastTable", [] (juce::MemoryBlock& b) { putWord (b, offsetsStart + 4 * 11519, 354 * 8192 + 1); }, "offset out of range." },
        Corruption { "OffsetOfAnotherTable", [] (juce::MemoryBlock& b) { putWord (b, offsetsStart + 4 * 200, 3 * 8192); }, "offset out of range." },
        Corruption { "OffsetInsideATable", [] (juce::MemoryBlock& b) { putWord (b, offsetsStart + 4 * 5000, 100 * 8192 + 17); }, "offset out of range." },
        Corruption { "CutInData", [] (juce::MemoryBlock& b) { b.setSize (dataStart + 1000 * 4); }, "Failed to read wave data." },
        Corruption { "NotANumber", [] (juce::MemoryBlock& b) { putWord (b, dataStart + 4 * 123456, 0x7fc00000); }, "wave data out of range." },
        Corruption { "Infinity", [] (juce::MemoryBlock& b) { putWord (b, dataStart + 4 * 5, 0xff800000); }, "wave data out of range." },
        Corruption { "FlippedExponent", [] (juce::MemoryBlock& b) { b[dataStart + 4 * 700000 + 3] ^= 0x40; }, "wave data out of range." }),
    [] (const testing::TestParamInfo<Corruption>& info) { return std::string (info.param.name); });

TEST_F (WaveCacheFile, SpecialFilesAtThePathAreNeitherOpenedNorReadButReplaced)
{
    const auto good = writeGoodFile();

    const std::function<bool()> makers[] = {
        [this] { return mkfifo (cacheFile.getFullPathName().toRawUTF8(), 0600) == 0; },
        [this] { return juce::File ("/dev/zero").createSymbolicLink (cacheFile, false); },
    };

    for (const auto& make : makers)
    {
        ASSERT_TRUE (cacheFile.deleteFile());
        ASSERT_TRUE (make());

        EXPECT_EQ (acquireAndCapture(), std::string (loadPrefix) + "not a regular file.\n");
        releaseAll();
        EXPECT_EQ (readBytes (cacheFile), good) << "generated again and written over the special file";
    }
}

TEST_F (WaveCacheFile, TemporariesOfKilledSavesAreRemovedAtTheNextLoad)
{
    writeGoodFile();
    const auto folder = cacheFile.getParentDirectory();
    const auto abandoned = folder.getChildFile (".wavecache.dat.tmp-999999999-1f");
    const auto legacy = folder.getChildFile ("wavecache_temp4711.dat");
    ASSERT_TRUE (abandoned.replaceWithText ("half"));
    ASSERT_TRUE (legacy.replaceWithText ("half"));
    legacy.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

    EXPECT_EQ (acquireAndCapture(), "");
    EXPECT_FALSE (abandoned.exists());
    EXPECT_FALSE (legacy.exists());
}

TEST_F (WaveCacheFile, AFileOfAnotherRateIsRejectedAndReplaced)
{
    acquireAndCapture (otherRate);
    releaseAll();
    ASSERT_NE (cacheFile.getSize(), goodFileSize);

    EXPECT_EQ (acquireAndCapture(), std::string (loadPrefix) + "size is not valid\n");
    EXPECT_EQ (cacheFile.getSize(), goodFileSize);
}

TEST_F (WaveCacheFile, AFailedWriteLeavesNoPartialFileAndKeepsTheOldOne)
{
    acquireAndCapture (otherRate);
    releaseAll();
    const auto old = readBytes (cacheFile);

    std::string printed;
    {
        velt::test::ScopedFileSizeLimit limit (1 << 20);
        printed = acquireAndCapture();
    }

    EXPECT_EQ (printed, std::string (loadPrefix) + "size is not valid\n" + savePrefix + "Failed to write wave data.\n");
    EXPECT_EQ (readBytes (cacheFile), old);
    EXPECT_EQ (cacheFile.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_TRUE (velt::test::sameTables (SharedWaveTables::getInstance().getTables(), referenceTables()))
        << "the generated tables are used all the same";
}

TEST_F (WaveCacheFile, AnOverlongPathFailsInsteadOfBeingCutShort)
{
    const auto deep = home.getFolder().getFullPathName() + "/" + juce::String::repeatedString ("d", 200) + "/"
                      + juce::String::repeatedString (juce::String::repeatedString ("e", 250) + "/", 20);
    setenv ("HOME", deep.toRawUTF8(), 1);

    EXPECT_EQ (acquireAndCapture(),
               std::string (loadPrefix) + "Failed to open file.\n" + savePrefix + "Failed to open file\n");
    EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFiles, true).size(), 0)
        << "no file is written at a shortened path";
}

TEST_F (WaveCacheFile, PathsAreUtf8)
{
    const auto profile = home.getFolder().getChildFile (juce::CharPointer_UTF8 ("Jos\xc3\xa9 \xe9\x9f\xb3"));
    ASSERT_TRUE (profile.createDirectory());
    setenv ("HOME", profile.getFullPathName().toRawUTF8(), 1);

    acquireAndCapture();
    releaseAll();

    EXPECT_TRUE (profile.getChildFile (".config/VELT/wavecache.dat").existsAsFile());
    EXPECT_EQ (acquireAndCapture(), "") << "read back through the same path";
}

TEST_F (WaveCacheFile, LoadingIntoUnallocatedTablesFails)
{
    WaveTables empty;

    testing::internal::CaptureStdout();
    EXPECT_FALSE (WaveCache::loadWave (empty, locateAppDataProductFolder()));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), std::string (loadPrefix) + "# of total waveforms is 0.\n");
}

uint64_t fingerprint (const WaveTables& tables)
{
    // FNV-1a over the offsets and every sample's bits.
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash] (const void* data, size_t bytes)
    {
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ static_cast<const uint8_t*> (data)[i]) * 1099511628211ull;
    };

    for (int i = 0; i < WaveTables::numPointers; ++i)
    {
        const auto offset = tables.getPointerTable()[i] - tables.getBuffer();
        mix (&offset, sizeof (offset));
    }

    mix (tables.getBuffer(), tables.getBufferFloats() * sizeof (float));
    return hash;
}

TEST_F (WaveCacheFile, AtTheDefaultRateTheFileHoldsTheWholeBufferAndReloadsIdentically)
{
    acquireAndCapture (44100.0);
    const auto generated = fingerprint (SharedWaveTables::getInstance().getTables());
    releaseAll();

    EXPECT_EQ (cacheFile.getSize(), 201143320);

    EXPECT_EQ (acquireAndCapture (44100.0), "");
    EXPECT_EQ (fingerprint (SharedWaveTables::getInstance().getTables()), generated);
}
}
