#include "bench/support/Performance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace velt::bench
{
namespace
{
bool inRange (int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

bool parseLine (std::istringstream& words, PerformanceEvent& event, bool& isEnd)
{
    std::string kind;
    words >> kind;
    isEnd = kind == "end";

    if (isEnd)
        return true;

    if (kind == "on")
    {
        event.kind = PerformanceEvent::noteOn;
        words >> event.data1 >> event.data2;
        return ! words.fail() && inRange (event.data1, 0, 127) && inRange (event.data2, 1, 127);
    }

    if (kind == "off")
    {
        event.kind = PerformanceEvent::noteOff;
        words >> event.data1;
        return ! words.fail() && inRange (event.data1, 0, 127);
    }

    if (kind == "cc")
    {
        event.kind = PerformanceEvent::controller;
        words >> event.data1 >> event.data2;
        return ! words.fail() && inRange (event.data1, 0, 95) && inRange (event.data2, 0, 127);
    }

    if (kind == "pressure")
    {
        event.kind = PerformanceEvent::controller;
        event.data1 = 96;
        words >> event.data2;
        return ! words.fail() && inRange (event.data2, 0, 127);
    }

    if (kind == "bend")
    {
        event.kind = PerformanceEvent::pitchBend;
        words >> event.data2;
        return ! words.fail() && inRange (event.data2, -8192, 8191);
    }

    return false;
}

void appendLine (std::string& script, double seconds, const char* kind, int a, int b = -1)
{
    char line[64];
    if (b < 0)
        std::snprintf (line, sizeof (line), "%.4f %s %d\n", seconds, kind, a);
    else
        std::snprintf (line, sizeof (line), "%.4f %s %d %d\n", seconds, kind, a, b);
    script += line;
}
}

bool Performance::parse (const std::string& script, double sampleRate, Performance& result, std::string& error)
{
    result = {};
    std::istringstream lines (script);
    std::string line;
    int lineNumber = 0;
    int64_t endSample = -1;
    int64_t lastSample = 0;

    while (std::getline (lines, line))
    {
        ++lineNumber;
        const auto first = line.find_first_not_of (" \t\r");

        if (first == std::string::npos || line[first] == '#')
            continue;

        std::istringstream words (line);
        double seconds = 0.0;
        words >> seconds;

        PerformanceEvent event;
        bool isEnd = false;
        std::string rest;

        if (words.fail() || ! std::isfinite (seconds) || seconds < 0.0 || seconds > 3600.0
            || ! parseLine (words, event, isEnd) || (words >> rest))
        {
            error = "line " + std::to_string (lineNumber) + ": cannot read \"" + line + "\"";
            return false;
        }

        event.sample = std::llround (seconds * sampleRate);

        if (isEnd)
            endSample = event.sample;
        else
            result.events.push_back (event);

        lastSample = std::max (lastSample, event.sample);
    }

    std::stable_sort (result.events.begin(), result.events.end(),
                      [] (const PerformanceEvent& a, const PerformanceEvent& b) { return a.sample < b.sample; });

    result.lengthSamples = endSample >= 0 ? endSample : lastSample + std::llround (2.0 * sampleRate);
    return true;
}

std::string Performance::demoScript()
{
    std::string script = "# built-in phrase: breath swell, legato line, vibrato, bend, release\n";
    constexpr int breath = 2;
    constexpr int vibrato = 1;

    // Breath swells in over 0.3 s, holds with a slow wave, falls away at the end.
    for (int step = 0; step <= 400; ++step)
    {
        const auto seconds = step * 0.01;
        double level = 0.0;

        if (seconds < 0.3)
            level = seconds / 0.3;
        else if (seconds < 3.5)
            level = 0.8 + 0.15 * std::sin (seconds * 3.0);
        else
            level = std::max (0.0, 0.8 * (1.0 - (seconds - 3.5) / 0.3));

        appendLine (script, seconds, "cc", breath, static_cast<int> (std::lround (level * 127.0)));
    }

    const int notes[] = { 60, 62, 64, 67, 65, 64, 62, 60 };
    for (int i = 0; i < 8; ++i)
    {
        const auto start = 0.02 + i * 0.42;
        appendLine (script, start, "on", notes[i], 96);
        appendLine (script, start + 0.43, "off", notes[i]);
    }

    // Vibrato on the last long note, then a small bend up and back.
    for (int step = 0; step < 60; ++step)
    {
        const auto seconds = 2.6 + step * 0.01;
        appendLine (script, seconds, "cc", vibrato, static_cast<int> (std::lround (64.0 + 40.0 * std::sin (step * 0.6))));
    }

    for (int step = 0; step <= 20; ++step)
        appendLine (script, 3.2 + step * 0.01, "bend", static_cast<int> (std::lround (2048.0 * std::sin (step * 0.157))));

    script += "4.5000 end\n";
    return script;
}
}
