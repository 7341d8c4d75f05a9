#pragma once

#include <juce_core/juce_core.h>

/** Removes the temporary files that saves of a target left behind when they were killed.

    Removed: SafeFileWriter's ".<name>.tmp-<pid>-*" files whose process no longer runs, and the
    JUCE temporary-file names earlier versions used for the same target ("<stem>_temp*<ext>",
    hidden or not) once they are older than a save could take. Nothing else is touched.
*/
struct StaleTemporaries
{
    /** Returns how many files were removed. */
    static int remove (const juce::File& target);

    /** Age from which an old-style temporary file counts as abandoned. */
    static constexpr int legacyAgeMinutes = 10;
};
