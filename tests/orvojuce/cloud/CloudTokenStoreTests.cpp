#include "orvojuce/cloud/CloudTokenStore.h"
#include "tests/support/FileMode.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using velt::test::fileModeOf;
using orvojuce::CloudTokens;
using orvojuce::CloudTokenStore;

class TokenStore : public ::testing::Test
{
protected:
    TokenStore() { previousMask = ::umask (022); }
    ~TokenStore() override { ::umask (previousMask); }

    mode_t previousMask;
    velt::test::TemporaryHome home;
    juce::File folder = home.getFolder().getChildFile (".config/Brellix/CloudDoc");
    CloudTokens tokens { "dummy-access/+=", "dummy-refresh \"quoted\"", 1767225600123 };
};

TEST_F (TokenStore, FilesArePrivateAndTokensNeverInClear)
{
    const auto store = CloudTokenStore::named (CloudTokenStore::googleDriveFileName);
    EXPECT_EQ (store.getTokenFile(), folder.getChildFile ("google_drive_tokens.json"));
    EXPECT_EQ (CloudTokenStore::named (CloudTokenStore::oneDriveFileName).getTokenFile(), folder.getChildFile ("onedrive_tokens.json"));

    ASSERT_TRUE (store.save (tokens));
    EXPECT_EQ (fileModeOf (folder), 0700);
    EXPECT_EQ (fileModeOf (store.getTokenFile()), 0600);
    EXPECT_EQ (fileModeOf (folder.getChildFile ("tokens.key")), 0600);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*.tmp*"), 0);

    // One line: the three members in order, both tokens in protected form.
    const auto raw = store.getTokenFile().loadFileAsString();
    EXPECT_TRUE (raw.startsWith ("{\"access_token\": \"enc1:")) << raw;
    EXPECT_TRUE (raw.contains ("\", \"refresh_token\": \"enc1:")) << raw;
    EXPECT_TRUE (raw.endsWith ("\", \"token_expiry\": 1767225600123}")) << raw;
    EXPECT_FALSE (raw.containsAnyOf ("\r\n"));
    EXPECT_FALSE (raw.contains ("dummy"));

    EXPECT_EQ (store.load(), tokens);
    EXPECT_EQ (CloudTokenStore (store.getTokenFile()).load(), tokens) << "a new store reads the same file";

    const CloudTokens partial { "", "only-refresh", 0 };
    ASSERT_TRUE (store.save (partial));
    EXPECT_EQ (store.load(), partial);
    EXPECT_TRUE (store.getTokenFile().loadFileAsString().startsWith ("{\"access_token\": \"\", "));

    store.remove();
    EXPECT_FALSE (store.getTokenFile().exists());
    EXPECT_EQ (store.load(), CloudTokens());
    store.remove();
}

TEST_F (TokenStore, OlderAndDamagedFilesAreRead)
{
    const CloudTokenStore store (folder.getChildFile ("onedrive_tokens.json"));
    ASSERT_TRUE (folder.createDirectory());

    // A file written in clear before tokens were protected.
    ASSERT_TRUE (store.getTokenFile().replaceWithText ("{\"access_token\": \"plain-a\", \"refresh_token\": \"plain-r\", \"token_expiry\": 42}"));
    EXPECT_EQ (store.load(), (CloudTokens { "plain-a", "plain-r", 42 }));

    // Saving again rewrites it protected, and tightens the folder made before.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    ASSERT_TRUE (store.save (store.load()));
    EXPECT_FALSE (store.getTokenFile().loadFileAsString().contains ("plain"));
    EXPECT_EQ (fileModeOf (folder), 0700);

    // A value sealed with another key, or changed, reads as no token; the rest still reads.
    const auto foreign = *orvojuce::SecretStore (home.getFolder().getChildFile ("other.key")).protect ("x");
    ASSERT_TRUE (store.getTokenFile().replaceWithText ("{\"access_token\": \"" + foreign
                                                       + "\", \"refresh_token\": \"plain-r\", \"token_expiry\": \"77\"}"));
    EXPECT_EQ (store.load(), (CloudTokens { "", "plain-r", 77 }));

    for (const auto* text : { "", "not json", "[1, 2]", "{\"access_token\": " })
    {
        ASSERT_TRUE (store.getTokenFile().replaceWithText (text));
        EXPECT_EQ (store.load(), CloudTokens()) << text;
    }
}

TEST_F (TokenStore, NothingIsWrittenWhereTheFolderCannotBePrivate)
{
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("a file where the folder must be"));

    const auto store = CloudTokenStore::named (CloudTokenStore::googleDriveFileName);
    EXPECT_FALSE (store.save (tokens));
    EXPECT_EQ (folder.loadFileAsString(), "a file where the folder must be");
    EXPECT_EQ (store.load(), CloudTokens());

    EXPECT_FALSE (CloudTokenStore (juce::File()).save (tokens));
}
}
