#include "tests/support/FileMode.h"

#include <sys/stat.h>

namespace velt::test
{
int fileModeOf (const juce::File& file)
{
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;

    return (int) (info.st_mode & 0777);
}
}
