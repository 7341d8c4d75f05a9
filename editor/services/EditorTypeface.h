#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's default sans-serif typeface. JUCE 7 has no glyph fallback, so while
    the Japanese translation is active the Latin-only embedded typeface gives way to a
    Japanese system typeface. [message thread] */
namespace EditorTypeface
{
/** The system typeface used while the Japanese table is active. */
inline constexpr const char* japaneseFamily = "IPAexGothic";

/** A typeface made from font file data, or null, with one line on standard output,
    when the data is not a font (JUCE 7 would crash on it). */
juce::Typeface::Ptr fromMemory (const void* data, size_t size);

/** The embedded typeface, or null when its data does not load. */
juce::Typeface::Ptr createEmbedded();

/** True while JUCE's current translation is the Japanese table. */
bool isJapaneseActive();

/** The Japanese system typeface while the Japanese table is active and it is installed,
    otherwise the embedded typeface; null when that does not load either. A missing
    Japanese typeface is reported once per process. */
juce::Typeface::Ptr createDefault();
}
