#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvojuce
{

/** Protects short secrets (the trip key) for storage in a settings file.

    A protected value is "enc1:" followed by the Base64 form of a random 12-byte nonce,
    the AES-256-GCM ciphertext and its 16-byte tag. The 256-bit key lives in a key file
    of its own, made on first use with random bytes and readable only by its owner
    (mode 0600, in a folder made with mode 0700). A key file that is not a regular file
    of the current user, is open to others or has the wrong size is never used, and
    never replaced: values protected with it stay as they are.

    Neither the secrets nor the key are written to any log.
*/
class SecretStore
{
public:
    explicit SecretStore (juce::File keyFile);

    /** "VELT_TripKey.key" beside the processor settings; an empty file when the
        application-data folder is unknown (nothing can be protected then). */
    static juce::File getDefaultKeyFile();

    /** True when a stored value is in protected form (it may still fail to unprotect). */
    static bool isProtected (const juce::String& storedValue);

    /** The protected form of plain, making the key file when there is none yet;
        nothing when no usable key is available. */
    std::optional<juce::String> protect (const juce::String& plain) const;

    /** The plain text of a protected value; nothing when the value is not in protected
        form, was changed, or was protected with another key, or no usable key exists. */
    std::optional<juce::String> unprotect (const juce::String& storedValue) const;

    const juce::File& getKeyFile() const noexcept { return keyFile; }

    /** Makes the key file's folder (and missing parents) with mode 0700, or takes group and
        other access away from an existing folder of this user. Other files saved there must
        not create it first with a wider mode. */
    void makeKeyFolderPrivate() const;

private:
    juce::File keyFile;
};

}
