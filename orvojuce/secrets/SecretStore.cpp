#include "orvojuce/secrets/SecretStore.h"

#include "app/folders/DataFolders.h"
#include "orvojuce/secrets/PrivateFiles.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace orvojuce
{
namespace
{
    constexpr int keySize = 32;
    constexpr int nonceSize = 12;
    constexpr int tagSize = 16;
    const juce::String protectedPrefix ("enc1:");

    // Binds every ciphertext to this format, so a value cannot be replayed under another.
    constexpr unsigned char associatedData[] = { 'V', 'E', 'L', 'T', ' ', 'e', 'n', 'c', '1' };

    struct Key
    {
        std::array<unsigned char, keySize> bytes {};
        ~Key() { OPENSSL_cleanse (bytes.data(), bytes.size()); }
    };

    struct CipherContextDeleter
    {
        void operator() (EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free (context); }
    };
    using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

    bool readExactly (int fd, unsigned char* data, size_t size)
    {
        while (size > 0)
        {
            const auto n = ::read (fd, data, size);

            if (n <= 0)
                return false;

            data += n;
            size -= (size_t) n;
        }

        return true;
    }

    /** Reads the key when the file is a regular file of this user, closed to everyone
        else and exactly one key long. */
    bool readKeyFile (const juce::File& file, Key& key)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);

        if (fd < 0)
            return false;

        struct stat info {};
        const bool ok = ::fstat (fd, &info) == 0
                        && S_ISREG (info.st_mode)
                        && info.st_uid == ::geteuid()
                        && (info.st_mode & 077) == 0
                        && info.st_size == keySize
                        && readExactly (fd, key.bytes.data(), key.bytes.size());
        ::close (fd);
        return ok;
    }

    void makePrivateFolder (const juce::File& folder)
    {
        struct stat info {};

        if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        {
            folder.getParentDirectory().createDirectory();
            ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
        }
        else if (S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        {
            ::chmod (folder.getFullPathName().toRawUTF8(), info.st_mode & 0700);
        }
    }

    /** Makes a new key file. The key is written to a private temporary file first and
        then linked into place, so a reader never sees a half-written key and a second
        process that got there first keeps its key. */
    bool createKeyFile (const juce::File& file, Key& key)
    {
        const auto folder = file.getParentDirectory();
        makePrivateFolder (folder);

        if (RAND_bytes (key.bytes.data(), keySize) != 1)
            return false;

        const auto temp = folder.getChildFile (file.getFileName() + "."
                                               + juce::String::toHexString (juce::Random().nextInt64())
                                               + ".tmp");
        const int fd = ::open (temp.getFullPathName().toRawUTF8(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        const bool written = PrivateFiles::writeAll (fd, key.bytes.data(), key.bytes.size()) && ::fsync (fd) == 0;
        ::close (fd);

        const bool linked = written
                            && ::link (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
        ::unlink (temp.getFullPathName().toRawUTF8());

        return linked || readKeyFile (file, key);
    }

    bool loadKey (const juce::File& file, Key& key, bool createWhenMissing)
    {
        if (file == juce::File())
            return false;

        if (readKeyFile (file, key))
            return true;

        struct stat info {};

        // Something is there but unusable: it may be the key of stored values, so it
        // is never replaced.
        if (! createWhenMissing || ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0)
            return false;

        return createKeyFile (file, key);
    }
}

SecretStore::SecretStore (juce::File file)
    : keyFile (std::move (file))
{
}

juce::File SecretStore::getDefaultKeyFile()
{
    const auto appData = getAppDataFolder();

    if (appData == juce::File())
        return {};

    return appData.getChildFile ("Brellix").getChildFile ("VELT_TripKey.key");
}

void SecretStore::makeKeyFolderPrivate() const
{
    if (keyFile != juce::File())
        makePrivateFolder (keyFile.getParentDirectory());
}

bool SecretStore::isProtected (const juce::String& storedValue)
{
    return storedValue.startsWith (protectedPrefix);
}

std::optional<juce::String> SecretStore::protect (const juce::String& plain) const
{
    Key key;

    if (! loadKey (keyFile, key, true))
        return std::nullopt;

    const auto* text = reinterpret_cast<const unsigned char*> (plain.toRawUTF8());
    const int textSize = (int) plain.getNumBytesAsUTF8();

    juce::MemoryBlock sealed ((size_t) (nonceSize + textSize + tagSize), true);
    auto* nonce = static_cast<unsigned char*> (sealed.getData());
    auto* cipherText = nonce + nonceSize;
    auto* tag = cipherText + textSize;

    if (RAND_bytes (nonce, nonceSize) != 1)
        return std::nullopt;

    CipherContext context (EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;

    const bool ok = context != nullptr
                    && EVP_EncryptInit_ex (context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1
                    && EVP_EncryptUpdate (context.get(), nullptr, &length, associatedData, (int) sizeof (associatedData)) == 1
                    && EVP_EncryptUpdate (context.get(), cipherText, &length, text, textSize) == 1
                    && EVP_EncryptFinal_ex (context.get(), cipherText + length, &finalLength) == 1
                    && EVP_CIPHER_CTX_ctrl (context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;

    if (! ok)
        return std::nullopt;

    return protectedPrefix + juce::Base64::toBase64 (sealed.getData(), sealed.getSize());
}

std::optional<juce::String> SecretStore::unprotect (const juce::String& storedValue) const
{
    if (! isProtected (storedValue))
        return std::nullopt;

    juce::MemoryOutputStream decoded;

    if (! juce::Base64::convertFromBase64 (decoded, storedValue.substring (protectedPrefix.length())))
        return std::nullopt;

    const int textSize = (int) decoded.getDataSize() - nonceSize - tagSize;

    if (textSize < 0)
        return std::nullopt;

    Key key;

    if (! loadKey (keyFile, key, false))
        return std::nullopt;

    const auto* nonce = static_cast<const unsigned char*> (decoded.getData());
    const auto* cipherText = nonce + nonceSize;
    auto* tag = const_cast<unsigned char*> (cipherText + textSize);

    juce::MemoryBlock plain ((size_t) textSize + 1, true);
    auto* plainText = static_cast<unsigned char*> (plain.getData());

    CipherContext context (EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;

    const bool ok = context != nullptr
                    && EVP_DecryptInit_ex (context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1
                    && EVP_DecryptUpdate (context.get(), nullptr, &length, associatedData, (int) sizeof (associatedData)) == 1
                    && EVP_DecryptUpdate (context.get(), plainText, &length, cipherText, textSize) == 1
                    && EVP_CIPHER_CTX_ctrl (context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag) == 1
                    && EVP_DecryptFinal_ex (context.get(), plainText + length, &finalLength) == 1;

    std::optional<juce::String> result;

    if (ok)
        result = juce::String::fromUTF8 (reinterpret_cast<const char*> (plainText), textSize);

    OPENSSL_cleanse (plain.getData(), plain.getSize());
    return result;
}

}
