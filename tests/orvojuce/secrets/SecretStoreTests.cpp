#include "orvojuce/secrets/SecretStore.h"
#include "tests/support/FileMode.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using velt::test::fileModeOf;
using orvojuce::SecretStore;

class SecretStoreTest : public ::testing::Test
{
protected:
    velt::test::TemporaryHome home;
    juce::File keyFile = home.getFolder().getChildFile ("secrets").getChildFile ("test.key");
    SecretStore store { keyFile };
};

TEST_F (SecretStoreTest, RoundTripsAndHidesTheText)
{
    const juce::String texts[] = { "abc", "", juce::String (juce::CharPointer_UTF8 ("\xe3\x83\x88\xe3\x83\xaa\xe3\x83\x83\xe3\x83\x97 key")),
                                   juce::String::repeatedString ("long-", 200) };

    for (const auto& text : texts)
    {
        const auto sealed = store.protect (text);
        ASSERT_TRUE (sealed.has_value());
        EXPECT_TRUE (SecretStore::isProtected (*sealed));
        EXPECT_FALSE (text.isNotEmpty() && sealed->contains (text));
        EXPECT_EQ (store.unprotect (*sealed), text);
    }

    EXPECT_NE (store.protect ("abc"), store.protect ("abc")) << "a fresh nonce every time";
}

TEST_F (SecretStoreTest, KeyFileIsMadeOnceAndClosedToOthers)
{
    EXPECT_FALSE (keyFile.exists());
    const auto sealed = store.protect ("abc");

    ASSERT_TRUE (keyFile.existsAsFile());
    EXPECT_EQ (keyFile.getSize(), 32);
    EXPECT_EQ (fileModeOf (keyFile), 0600);
    EXPECT_EQ (fileModeOf (keyFile.getParentDirectory()), 0700);
    EXPECT_EQ (keyFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";

    const auto before = keyFile.loadFileAsString();
    EXPECT_TRUE (SecretStore (keyFile).protect ("again").has_value());
    EXPECT_EQ (keyFile.loadFileAsString(), before);
    EXPECT_EQ (SecretStore (keyFile).unprotect (*sealed), juce::String ("abc"));
}

TEST_F (SecretStoreTest, ChangedValuesAndOtherKeysFail)
{
    const auto sealed = *store.protect ("abc");
    const SecretStore other (home.getFolder().getChildFile ("other.key"));

    EXPECT_FALSE (other.unprotect (sealed).has_value());
    EXPECT_FALSE (other.getKeyFile().exists()) << "reading never makes a key";

    // One changed character in each part: nonce, ciphertext and tag. (The last characters
    // before the padding can carry unused bits, so they are left alone.)
    for (const int position : { 6, 22, 40 })
    {
        auto changed = sealed;
        changed = changed.replaceSection (position, 1, changed[position] == 'A' ? "B" : "A");
        EXPECT_FALSE (store.unprotect (changed).has_value()) << "changed at " << position;
    }

    EXPECT_FALSE (store.unprotect ("enc1:").has_value());
    EXPECT_FALSE (store.unprotect ("enc1:!!!not base64").has_value());
    EXPECT_FALSE (store.unprotect ("abc").has_value()) << "a plain value is not protected";
    EXPECT_FALSE (SecretStore::isProtected ("abc"));
}

TEST_F (SecretStoreTest, UnusableKeyFileIsNeverUsedNorReplaced)
{
    const auto sealed = *store.protect ("abc");
    const auto keyBytes = keyFile.loadFileAsString();

    // Open to the group: refused, and left where it is.
    ::chmod (keyFile.getFullPathName().toRawUTF8(), 0640);
    EXPECT_FALSE (store.unprotect (sealed).has_value());
    EXPECT_FALSE (store.protect ("new").has_value());
    EXPECT_EQ (fileModeOf (keyFile), 0640);
    EXPECT_EQ (keyFile.loadFileAsString(), keyBytes);

    ::chmod (keyFile.getFullPathName().toRawUTF8(), 0600);
    EXPECT_EQ (store.unprotect (sealed), juce::String ("abc"));

    // A key file of the wrong size, and a link to a good key, are refused as well.
    const auto shortKey = home.getFolder().getChildFile ("short.key");
    shortKey.replaceWithText ("too short");
    ::chmod (shortKey.getFullPathName().toRawUTF8(), 0600);
    EXPECT_FALSE (SecretStore (shortKey).protect ("x").has_value());
    EXPECT_EQ (shortKey.loadFileAsString(), "too short");

    const auto link = home.getFolder().getChildFile ("link.key");
    ASSERT_TRUE (keyFile.createSymbolicLink (link, true));
    EXPECT_FALSE (SecretStore (link).unprotect (sealed).has_value());

    EXPECT_FALSE (SecretStore (juce::File()).protect ("x").has_value());
}
}
