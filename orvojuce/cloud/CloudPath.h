#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvojuce
{

/** The one reading of a provider path that every provider shares.

    A path is split at "/" and "\"; empty and blank pieces are dropped, so "a//b" is
    "a/b". A path that starts like an absolute one ("/", "\" or "~") and any "." or ".."
    piece are refused: a path can only ever name something below its root.
*/
struct CloudPath
{
    /** The pieces of path, or nothing when the path is refused. An empty path gives no pieces. */
    static std::optional<juce::StringArray> split (const juce::String& path);

    /** The pieces of a path on a cloud service, where the service root is the only root and
        a backslash belongs to a name: split at "/" only, empty and blank pieces dropped (so a
        leading "/" or doubled slashes change nothing), other pieces kept untrimmed; any "."
        or ".." piece refuses the path. */
    static std::optional<juce::StringArray> splitServicePath (const juce::String& path);

    /** The file the path names below root, built by appending the pieces one by one
        (never through File::getChildFile, which reads "~" and ".." itself); nothing
        when the path is refused, has no pieces or would leave root. */
    static std::optional<juce::File> fileBelow (const juce::File& root, const juce::String& path);
};

}
