#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velt::bench
{
/** One MIDI event of a scripted performance, at an exact sample. */
struct PerformanceEvent
{
    enum Kind
    {
        noteOn,
        noteOff,
        controller,
        pitchBend,
        parameter,
        program
    };

    int64_t sample = 0;
    Kind kind = noteOn;
    int32_t data1 = 0; // note, controller number (96 is channel pressure), parameter index or program number
    int32_t data2 = 0; // velocity, controller value or bend -8192..8191
    float value = 0.0f; // parameter value, raw (in the parameter's range)
};

/** A scripted MIDI performance: events in time order and a total length.

    Script lines (blank lines and lines starting with '#' are skipped), times in seconds:
        <time> on <note> <velocity>
        <time> off <note>
        <time> cc <number 0..95> <value>
        <time> pressure <value>
        <time> bend <-8192..8191>
        <time> param <index 0..199 or id> <value>   (a raw value, clamped to its range, or
                                                     the parameter's text: a label, On, Off)
        <time> program <0..127>                      (a factory program)
        <time> end
    Without an "end" line the performance lasts two seconds past its last event.
    Parameter and program lines take effect at the start of the block that holds their time.
*/
struct Performance
{
    std::vector<PerformanceEvent> events;
    int64_t lengthSamples = 0;

    /** Appends an event at a time in seconds. */
    void add (double sampleRate, double seconds, PerformanceEvent::Kind kind, int32_t data1, int32_t data2);

    /** Appends 14-bit breath (0..1) at a time in seconds: its LSB on controller 34, then the MSB on 2. */
    void addBreath (double sampleRate, double seconds, double breath);

    /** Puts the events in time order, keeping the order of events at one time. */
    void sortByTime();

    /** Parses a script at the given rate; false with a message naming the line on error. */
    static bool parse (const std::string& script, double sampleRate, Performance& result, std::string& error);

    /** The built-in phrase: the wind phrase on a few factory programs, one after another. */
    static std::string demoScript();
};
}
