#pragma once

#include <juce_core/juce_core.h>

/*  Where the system keeps its files in the user's profile.

    The application-data folder is JUCE's userApplicationDataDirectory; the
    product's files live in its child "VELT". User presets live in the documents
    folder's "VELT" > "Sounds". Paths are juce::File objects (UTF-8, '/'
    separated, no length limit of their own: a path the file system refuses
    fails where it is opened, it is never cut short).

    When the platform cannot tell a base folder, the result is an empty file and
    nothing is created: an empty base must never turn into a folder at the root.
*/

/** The user's application-data folder, or an empty file when it cannot be told. */
juce::File getAppDataFolder();

/** The application-data folder's "VELT", without creating it; empty when the base is unknown. */
juce::File locateAppDataProductFolder();

/** The application-data folder's "VELT" as a file URL, created (with its parents) when missing. */
juce::URL getAppDataProductFolder();

/** The documents folder's "VELT" > "Sounds", each created when missing; empty when the base is unknown. */
juce::File getUserSoundsFolder();
