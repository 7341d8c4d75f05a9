#include "bench/support/Performance.h"

#include "bench/support/FactoryPrograms.h"
#include "bench/support/Scenarios.h"
#include "engine/VeltCore.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramTree.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

bool equalIgnoringCase (const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal (a.begin(), a.end(), b.begin(), [] (char x, char y) { return std::tolower ((unsigned char) x) == std::tolower ((unsigned char) y); });
}

/** A number is a raw value; any other word is read as the parameter's own text (a choice
    label, On or Off) and must name one of its values. */
bool readParameterValue (uint32_t index, const std::string& word, float& value)
{
    const auto* end = word.data() + word.size();
    const auto parsed = std::from_chars (word.data(), end, value);

    if (parsed.ec == std::errc() && parsed.ptr == end)
        return std::isfinite (value);

    value = VeltCore::textToValue (index, word);
    return equalIgnoringCase (VeltCore::valueToText (index, value), word);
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
        std::string name, value;
        words >> name >> value;
        event.data1 = parameterIndex (name);
        return ! words.fail() && event.data1 >= 0 && readParameterValue (static_cast<uint32_t> (event.data1), value, event.value);
    }

    if (kind == "program")
    {
        event.kind = PerformanceEvent::program;
        words >> event.data1;
        return ! words.fail() && inRange (event.data1, 0, ProgramBank::numFactorySlots - 1);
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

void Performance::add (double sampleRate, double seconds, PerformanceEvent::Kind kind, int32_t data1, int32_t data2)
{
    PerformanceEvent event;
    event.sample = std::llround (seconds * sampleRate);
    event.kind = kind;
    event.data1 = data1;
    event.data2 = data2;
    events.push_back (event);
}

void Performance::addBreath (double sampleRate, double seconds, double breath)
{
    const auto value = static_cast<int32_t> (std::lround (std::clamp (breath, 0.0, 1.0) * 16383.0));
    add (sampleRate, seconds, PerformanceEvent::controller, 34, value & 127);
    add (sampleRate, seconds, PerformanceEvent::controller, 2, value >> 7);
}

void Performance::sortByTime()
{
    std::stable_sort (events.begin(), events.end(), [] (const PerformanceEvent& a, const PerformanceEvent& b) { return a.sample < b.sample; });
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

    result.sortByTime();
    result.lengthSamples = endSample >= 0 ? endSample : lastSample + std::llround (2.0 * sampleRate);
    return true;
}

std::string Performance::demoScript()
{
    // The wind phrase (breath swells, legato groups and detached notes, vibrato, scoops) on
    // four factory programs in turn, each changed to during the rest before its phrase.
    constexpr double rate = 48000.0, sectionSeconds = 6.0;
    const std::pair<int, uint32_t> sections[] = { { 0, 20261221u }, { 36, 7u }, { 20, 11u }, { 70, 3u } };
    Performance demo;
    std::string script = "# built-in phrase on factory programs:";

    for (const auto& [program, seed] : sections)
    {
        const auto offset = demo.lengthSamples;
        PerformanceEvent change;
        change.kind = PerformanceEvent::program;
        change.sample = offset;
        change.data1 = program;
        demo.events.push_back (change);

        auto phrase = makeWindPhrase (rate, sectionSeconds, seed);

        for (auto event : phrase.events)
        {
            event.sample += offset;
            demo.events.push_back (event);
        }

        demo.lengthSamples = offset + phrase.lengthSamples;
        script += " " + std::to_string (program) + " " + ProgramTree::getProgramName (factoryProgram (program)).toStdString() + ",";
    }

    script.back() = '\n';
    return script + toScript (demo, rate);
}
}
