#include "bench/support/Performance.h"

#include "bench/support/Scenarios.h"
#include "engine/VeltCore.h"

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

/** A parameter's index from its number or its id; -1 when there is none. */
int32_t parameterIndex (const std::string& name)
{
    for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
        if (name == VeltCore::getParameterInfo (i)->id || name == std::to_string (i))
            return static_cast<int32_t> (i);

    return -1;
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

    if (kind == "param")
    {
        event.kind = PerformanceEvent::parameter;
        std::string name;
        words >> name >> event.value;
        event.data1 = parameterIndex (name);
        return ! words.fail() && event.data1 >= 0 && std::isfinite (event.value);
    }

    if (kind == "bend")
    {
        event.kind = PerformanceEvent::pitchBend;
        words >> event.data2;
        return ! words.fail() && inRange (event.data2, -8192, 8191);
    }

    return false;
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
    // Eight seconds of the wind phrase on the default program, then the same player
    // on a brighter, wider sound: a second saw a fifth up, resonance, exciter, enhancer.
    constexpr double rate = 48000.0;
    std::string script = "# built-in phrase: 14-bit breath, legato and detached notes, vibrato, scoops\n";
    script += "# bar 1: the default program\n";
    auto first = makeWindPhrase (rate, 8.0, 20261221u);
    script += toScript (first, rate);
    script.erase (script.rfind ("8.000000 end\n"));

    script += "# bar 2: a brighter, wider sound\n"
              "8.000000 param Osc2Semi 7\n"
              "8.000000 param Osc3SawLevel 6\n"
              "8.000000 param Osc3Output1 1\n"
              "8.000000 param Osc3Semi -12\n"
              "8.000000 param Filter1Resonance 6\n"
              "8.000000 param Filter1Breath 9\n"
              "8.000000 param ExciterMix 4\n"
              "8.000000 param EnhancerMix 5\n"
              "8.000000 param MasterLevel 7.5\n";

    Performance second = makeWindPhrase (rate, 8.0, 7u);
    const auto offset = std::llround (8.2 * rate);
    for (auto& event : second.events)
        event.sample += offset;
    second.lengthSamples += offset + std::llround (1.0 * rate);
    script += toScript (second, rate);
    return script;
}
}
