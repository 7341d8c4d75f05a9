#include "orvojuce/cloud/CloudPath.h"

namespace orvojuce
{

namespace
{
    // Empty and blank pieces are dropped; a "." or ".." piece refuses the whole path.
    std::optional<juce::StringArray> piecesOf (const juce::String& path, const char* separators)
    {
        juce::StringArray pieces;

        for (const auto& piece : juce::StringArray::fromTokens (path, separators, ""))
        {
            if (piece.trim().isEmpty())
                continue;

            if (piece == "." || piece == "..")
                return std::nullopt;

            pieces.add (piece);
        }

        return pieces;
    }
}

std::optional<juce::StringArray> CloudPath::split (const juce::String& path)
{
    const auto first = path[0];

    if (first == '/' || first == '\\' || first == '~')
        return std::nullopt;

    return piecesOf (path, "/\\");
}

std::optional<juce::StringArray> CloudPath::splitServicePath (const juce::String& path)
{
    return piecesOf (path, "/");
}

std::optional<juce::File> CloudPath::fileBelow (const juce::File& root, const juce::String& path)
{
    if (root.getFullPathName().isEmpty())
        return std::nullopt;

    const auto pieces = split (path);

    if (! pieces.has_value() || pieces->isEmpty())
        return std::nullopt;

    auto target = root.getFullPathName();

    for (const auto& piece : *pieces)
        target << juce::File::getSeparatorString() << piece;

    const juce::File file (target);

    if (! file.isAChildOf (root))
        return std::nullopt;

    return file;
}

}
