#pragma once

#include <juce_core/juce_core.h>

/** One shared patch of the community list, as the service describes it. */
struct CommunityPatch
{
    juce::String programName;
    juce::String authorName;

    /** MD5 of the uploader's trip key, 32 lower-case hex digits; the lists compare it with the
        user's own to offer deletion. */
    juce::String tripKeyMD5;

    juce::String comment;
    juce::String uuid;

    /** As the service writes it (ISO 8601); sorted as text. */
    juce::String uploadDate;

    juce::String patchMD5;

    /** Path of the patch file below the file host's base. */
    juce::String s3Path;

    /** The downloaded program text; empty until downloaded. */
    juce::String data;
};
