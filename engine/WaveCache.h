#pragma once

#include "engine/WaveTables.h"

#include <juce_core/juce_core.h>

/*  The wave cache file "wavecache.dat" in the folder the core is handed (the application
    does so with its data folder, the application-data folder's "VELT").

    Layout, little-endian 32-bit words: the bytes "wvca"; the number of bytes
    that follow (46096 + T * 32768); a version word (0); 60; 192; the buffer
    size T * 32768; 60 * 192 offsets (in floats) of each pointer table entry's
    table in the buffer, row by row; the float buffer itself. The sample rate
    is not stored: a file fits whenever its table count does.

    A file is used only when every field holds what this build writes: the
    offsets must be the layout's (WaveTables::getLayoutOffset) and every sample
    finite and small, so a damaged cache is rebuilt rather than played.

    Both functions print one line to standard output when they fail.
*/
namespace WaveCache
{
/** The cache file's place in folder; an empty file when the folder is unknown (empty). */
juce::File getCacheFile (const juce::File& folder);

/** Fills the allocated pointer table and float buffer from the cache file in folder, which
    must be a regular file (opened without waiting). False after printing why; the tables may
    then hold part of the file and must be generated. Removes temporary files of killed saves
    first. */
bool loadWave (WaveTables& tables, const juce::File& folder);

/** Writes the tables to a temporary file beside the cache in folder and renames it over the
    cache once it is on the disk (SafeFileWriter), so that a failed write (printed) leaves no
    partial file behind. Creates the folders. */
void saveWaveCache (const WaveTables& tables, const juce::File& folder);
}
