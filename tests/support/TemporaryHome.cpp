#include "tests/support/TemporaryHome.h"

#include <cstdlib>

namespace velt::test
{
namespace
{
    // mkdtemp creates the folder atomically, so test processes running in parallel never share one.
    juce::File createUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("velt-home-XXXXXX").getFullPathName().toStdString();

        if (mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (pattern);
    }
}

TemporaryHome::TemporaryHome()
    : folder (createUniqueFolder())
{

    if (const char* home = std::getenv ("HOME"))
    {
        hadHome = true;
        previousHome = juce::String::fromUTF8 (home);
    }

    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    if (hadHome)
        setenv ("HOME", previousHome.toRawUTF8(), 1);
    else
        unsetenv ("HOME");

    folder.deleteRecursively();
}
}
