#include "tests/support/SharedWaveCache.h"

namespace velt::test
{
namespace
{
bool isCurrent (const juce::File& file)
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    return file.existsAsFile() && file.getLastModificationTime() >= executable.getLastModificationTime();
}
}

juce::File SharedWaveCache::getCacheFileIn (const juce::File& home)
{
    return home.getChildFile (".config").getChildFile ("VELT").getChildFile ("wavecache.dat");
}

juce::File SharedWaveCache::getSharedFile()
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    return executable.getParentDirectory().getChildFile ("shared-wave-cache").getChildFile ("wavecache.dat");
}

bool SharedWaveCache::seedInto (const juce::File& home)
{
    const auto shared = getSharedFile();

    if (! isCurrent (shared))
        return false;

    const auto target = getCacheFileIn (home);
    return target.getParentDirectory().createDirectory() && shared.copyFileTo (target);
}

void SharedWaveCache::publishFrom (const juce::File& home)
{
    const auto source = getCacheFileIn (home);
    const auto shared = getSharedFile();

    if (! source.existsAsFile() || isCurrent (shared) || ! shared.getParentDirectory().createDirectory())
        return;

    // Copy under a unique name, then rename: parallel test processes never read half a file.
    const auto temporary = shared.getSiblingFile ("wavecache-" + juce::String::toHexString (juce::Random().nextInt64()));

    if (source.copyFileTo (temporary))
        temporary.moveFileTo (shared);

    temporary.deleteFile();
}
}
