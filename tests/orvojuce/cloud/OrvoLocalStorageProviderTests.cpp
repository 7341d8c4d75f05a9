#include "orvojuce/cloud/OrvoLocalStorageProvider.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using orvojuce::OrvoLocalStorageProvider;

struct Outcome
{
    bool ok = false;
    juce::MemoryBlock data;
    juce::String text;
    int calls = 0;
};

Outcome save (OrvoLocalStorageProvider& provider, const juce::String& path, const juce::MemoryBlock& data)
{
    Outcome outcome;
    provider.saveFile (path, data, [&] (bool ok, juce::String text) { outcome = { ok, {}, text, outcome.calls + 1 }; });
    EXPECT_EQ (outcome.calls, 1) << "answered before returning";
    return outcome;
}

Outcome load (OrvoLocalStorageProvider& provider, const juce::String& path)
{
    Outcome outcome;
    provider.loadFile (path, [&] (bool ok, juce::MemoryBlock data, juce::String text) { outcome = { ok, data, text, outcome.calls + 1 }; });
    EXPECT_EQ (outcome.calls, 1) << "answered before returning";
    return outcome;
}

juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}

template <size_t size>
juce::MemoryBlock rawBytes (const char (&text)[size])
{
    return juce::MemoryBlock (text, size - 1);
}

/** Every file and folder below folder, as relative paths. */
std::set<juce::String> treeOf (const juce::File& folder)
{
    std::set<juce::String> names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.insert (entry.getFile().getRelativePathFrom (folder));

    return names;
}

class LocalProvider : public ::testing::Test
{
protected:
    velt::test::TemporaryHome home;
    std::shared_ptr<OrvoLocalStorageProvider> provider = OrvoLocalStorageProvider::create();
    juce::File defaultRoot = home.getFolder().getChildFile (".config/CloudDocLocal");
};

TEST_F (LocalProvider, SavesAndLoadsBelowTheApplicationDataFolder)
{
    EXPECT_EQ (provider->getLocalCacheDirectory(), defaultRoot);

    const auto data = rawBytes ("one\r\n--two\0three");
    const auto saved = save (*provider, "folder/file.bin", data);
    EXPECT_TRUE (saved.ok);
    EXPECT_EQ (saved.text, "");

    const auto file = defaultRoot.getChildFile ("folder/file.bin");
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, data);

    const auto loaded = load (*provider, "folder/file.bin");
    EXPECT_TRUE (loaded.ok);
    EXPECT_EQ (loaded.data, data);

    Outcome downloaded;
    provider->downloadFile ("folder/file.bin", [&] (bool ok, juce::MemoryBlock d, juce::String t) { downloaded = { ok, d, t, 1 }; });
    EXPECT_TRUE (downloaded.ok);
    EXPECT_EQ (downloaded.data, loaded.data);

    EXPECT_TRUE (provider->saveFileBlocking ("folder/file.bin", bytes ("blocking")));
    EXPECT_EQ (file.loadFileAsString(), "blocking");
}

TEST_F (LocalProvider, EmptyBlockDeletesAndMissingItemsAreNotFound)
{
    ASSERT_TRUE (save (*provider, "folder/file.bin", bytes ("x")).ok);

    const auto deleted = save (*provider, "folder/file.bin", {});
    EXPECT_TRUE (deleted.ok);
    EXPECT_FALSE (defaultRoot.getChildFile ("folder/file.bin").exists());
    EXPECT_TRUE (save (*provider, "folder/never-there.bin", {}).ok) << "gone afterwards counts as success";

    for (const auto* path : { "folder/file.bin", "folder", "", "missing/x.bin" })
    {
        const auto loaded = load (*provider, path);
        EXPECT_FALSE (loaded.ok) << path;
        EXPECT_EQ (loaded.text, "File not found.") << path;
        EXPECT_TRUE (loaded.data.isEmpty()) << path;
    }

    EXPECT_TRUE (defaultRoot.getChildFile ("folder").isDirectory()) << "a folder is never deleted by a save";
    EXPECT_EQ (save (*provider, "folder", {}).text, "Failed to write to local file.");
    EXPECT_EQ (save (*provider, "folder", bytes ("x")).text, "Failed to write to local file.");
    EXPECT_TRUE (defaultRoot.getChildFile ("folder").isDirectory());
}

TEST_F (LocalProvider, UploadJoinsFolderAndName)
{
    const struct { const char* folder; const char* expected; } cases[] = {
        { "f/", "f/u.bin" }, { "f", "f/u.bin" }, { "f\\", "f/u.bin" }, { "", "u.bin" },
    };

    for (const auto& c : cases)
    {
        defaultRoot.deleteRecursively();
        bool ok = false;
        provider->uploadFile ("u.bin", bytes (c.folder), c.folder, [&] (bool success, juce::String) { ok = success; });
        EXPECT_TRUE (ok) << c.folder;
        EXPECT_EQ (defaultRoot.getChildFile (c.expected).loadFileAsString(), c.folder) << c.folder;
    }
}

TEST_F (LocalProvider, RootAndFolderFailuresKeepTheirTexts)
{
    // Tests run as root, so modes do not stop a write: a regular file stands where the folder must be.
    const auto blockedRoot = home.getFolder().getChildFile ("blocked-root");
    ASSERT_TRUE (blockedRoot.replaceWithText ("not a folder"));
    const auto onFile = OrvoLocalStorageProvider::create (blockedRoot);

    const auto failed = save (*onFile, "x.bin", bytes ("x"));
    EXPECT_FALSE (failed.ok);
    EXPECT_EQ (failed.text, "Failed to create local storage directory.");
    EXPECT_FALSE (onFile->saveFileBlocking ("x.bin", bytes ("x")));
    EXPECT_EQ (blockedRoot.loadFileAsString(), "not a folder");
    EXPECT_EQ (load (*onFile, "x.bin").text, "File not found.");

    ASSERT_TRUE (save (*provider, "blocker", bytes ("a file")).ok);
    const auto nested = save (*provider, "blocker/inner/x.bin", bytes ("x"));
    EXPECT_FALSE (nested.ok);
    EXPECT_EQ (nested.text, "Could not create directory: " + defaultRoot.getChildFile ("blocker/inner").getFullPathName());
    EXPECT_EQ (defaultRoot.getChildFile ("blocker").loadFileAsString(), "a file");
}

TEST_F (LocalProvider, PathsNeverLeaveTheRoot)
{
    const auto root = home.getFolder().getChildFile ("store/root");
    const auto confined = OrvoLocalStorageProvider::create (root);
    ASSERT_TRUE (root.createDirectory());

    // Sentinels where an escaping path would land.
    for (const auto* name : { "store/x", "x", "abs.bin", "x.bin", "store/root/a/b" })
    {
        const auto sentinel = home.getFolder().getChildFile (name);
        ASSERT_TRUE (sentinel.getParentDirectory().createDirectory() && sentinel.replaceWithText ("sentinel"));
    }

    const auto before = treeOf (home.getFolder());

    for (const auto* path : { "../x", "a/../../x", "/abs.bin", "\\abs.bin", "~x.bin", "~/x.bin", "a/./b", "..", "a/..", "a\\..\\..\\x" })
    {
        const auto saved = save (*confined, path, bytes ("escaped"));
        EXPECT_FALSE (saved.ok) << path;
        EXPECT_EQ (saved.text, "Failed to write to local file.") << path;
        EXPECT_EQ (load (*confined, path).text, "File not found.") << path;
        EXPECT_TRUE (save (*confined, path, {}).text.isNotEmpty()) << "an empty block deletes nothing either: " << path;
    }

    EXPECT_EQ (treeOf (home.getFolder()), before);

    for (const auto* name : { "store/x", "x", "abs.bin", "x.bin", "store/root/a/b" })
        EXPECT_EQ (home.getFolder().getChildFile (name).loadFileAsString(), "sentinel") << name;

    // Doubled and mixed separators and blank pieces fold away; "~" inside a path is a plain name.
    ASSERT_TRUE (save (*confined, "a//c", bytes ("same")).ok);
    EXPECT_EQ (load (*confined, "a/c").data, bytes ("same"));
    EXPECT_EQ (load (*confined, "a\\ /c/").data, bytes ("same"));
    ASSERT_TRUE (save (*confined, "a/~x.bin", bytes ("tilde")).ok);
    EXPECT_EQ (juce::File (root.getFullPathName() + "/a/~x.bin").loadFileAsString(), "tilde");
}
}
