#include "bench/support/Scenarios.h"

#include "engine/VeltCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velt::bench
{
namespace
{
constexpr double tickSeconds = 0.005; // controllers at 200 Hz
constexpr int vibratoController = 1;

/** A small deterministic generator (a 32-bit LCG), so phrases match on every platform. */
class Random
{
public:
    explicit Random (uint32_t seed) : state (seed) {}

    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / 16777216.0;
    }

    double between (double low, double high) { return low + (high - low) * next(); }
    int between (int low, int high) { return low + static_cast<int> (next() * (high - low + 1)); }

private:
    uint32_t state;
};

struct NoteSpan
{
    double start, end;
    int note;
    bool vibrato, scoop;
};

struct BreathGroup
{
    double start, end, level;
};

/** Breath within a group: a 50 ms rise, a slowly moving plateau, a 60 ms fall. */
double breathAt (const std::vector<BreathGroup>& groups, double t)
{
    for (const auto& group : groups)
    {
        if (t < group.start || t > group.end + 0.06)
            continue;

        const double rise = std::min (1.0, (t - group.start) / 0.05);
        const double fall = t > group.end ? std::max (0.0, 1.0 - (t - group.end) / 0.06) : 1.0;
        const double plateau = group.level * (1.0 + 0.06 * std::sin (2.0 * M_PI * 0.7 * (t - group.start)));
        return std::clamp (plateau * rise * fall, 0.0, 1.0);
    }
    return 0.0;
}
}

Performance makeWindPhrase (double sampleRate, double seconds, uint32_t seed)
{
    Random random (seed);
    std::vector<NoteSpan> notes;
    std::vector<BreathGroup> groups;

    int note = 62;
    double t = 0.05;
    int count = 0;
    while (t < seconds - 1.0)
    {
        // A legato group of three to seven notes on one breath, then a short rest.
        const int groupSize = random.between (3, 7);
        BreathGroup group { t, t, random.between (0.55, 0.95) };
        for (int i = 0; i < groupSize && t < seconds - 1.0; ++i, ++count)
        {
            const double length = random.between (0.2, 0.48);
            note = std::clamp (note + random.between (-5, 5), 50, 86);
            notes.push_back ({ t, t + length, note, length > 0.36, count % 5 == 0 });
            t += length;
        }
        group.end = t;
        groups.push_back (group);
        t += random.between (0.1, 0.2);
    }

    Performance performance;
    const auto add = [&performance, sampleRate] (double t, PerformanceEvent::Kind kind, int data1, int data2) { performance.add (sampleRate, t, kind, data1, data2); };

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& span = notes[i];
        add (span.start, PerformanceEvent::noteOn, span.note, 90 + span.note % 30);
        // Legato: the next note of the group starts before this one ends. A repeated key
        // cannot be pressed while it is down: its release comes first, at the same time.
        const bool legato = i + 1 < notes.size() && notes[i + 1].start == span.end;
        const bool overlaps = legato && notes[i + 1].note != span.note;
        add (overlaps ? span.end + 0.01 : span.end, PerformanceEvent::noteOff, span.note, 0);

        if (span.scoop)
            for (double s = 0.0; s <= 0.08; s += tickSeconds)
                add (span.start + s, PerformanceEvent::pitchBend, 0, static_cast<int> (std::lround (-1200.0 * (1.0 - s / 0.08))));

        if (span.vibrato)
        {
            for (double s = 0.12; s < span.end - span.start; s += tickSeconds)
            {
                const double depth = std::min (1.0, (s - 0.12) / 0.15) * 22.0;
                const int value = static_cast<int> (std::lround (64.0 + depth * std::sin (2.0 * M_PI * 5.5 * s)));
                add (span.start + s, PerformanceEvent::controller, vibratoController, value);
            }
            add (span.end, PerformanceEvent::controller, vibratoController, 64);
        }
    }

    for (double s = 0.0; s < seconds; s += tickSeconds)
        performance.addBreath (sampleRate, s, breathAt (groups, s));

    performance.sortByTime();
    performance.lengthSamples = std::llround (seconds * sampleRate);
    return performance;
}

std::string toScript (const Performance& performance, double sampleRate)
{
    std::string script;
    char line[96];

    for (const auto& event : performance.events)
    {
        const double seconds = static_cast<double> (event.sample) / sampleRate;
        switch (event.kind)
        {
            case PerformanceEvent::noteOn:
                std::snprintf (line, sizeof (line), "%.6f on %d %d\n", seconds, event.data1, event.data2);
                break;
            case PerformanceEvent::noteOff:
                std::snprintf (line, sizeof (line), "%.6f off %d\n", seconds, event.data1);
                break;
            case PerformanceEvent::controller:
                if (event.data1 == 96)
                    std::snprintf (line, sizeof (line), "%.6f pressure %d\n", seconds, event.data2);
                else
                    std::snprintf (line, sizeof (line), "%.6f cc %d %d\n", seconds, event.data1, event.data2);
                break;
            case PerformanceEvent::pitchBend:
                std::snprintf (line, sizeof (line), "%.6f bend %d\n", seconds, event.data2);
                break;
            case PerformanceEvent::parameter:
                std::snprintf (line, sizeof (line), "%.6f param %s %g\n", seconds,
                               VeltCore::getParameterInfo (static_cast<uint32_t> (event.data1))->id, static_cast<double> (event.value));
                break;
            case PerformanceEvent::program:
                std::snprintf (line, sizeof (line), "%.6f program %d\n", seconds, event.data1);
                break;
        }
        script += line;
    }

    std::snprintf (line, sizeof (line), "%.6f end\n", static_cast<double> (performance.lengthSamples) / sampleRate);
    return script + line;
}

uint32_t parameterIndex (const char* id)
{
    for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
        if (std::strcmp (VeltCore::getParameterInfo (i)->id, id) == 0)
            return i;

    std::fprintf (stderr, "unknown parameter id %s\n", id);
    std::abort();
}

ProgramValues heavyProgram()
{
    const std::pair<const char*, float> values[] = {
        // Four oscillators: saw, waveform 2 and pulse on each, sync on 2 and 3, noise on 4.
        { "Osc1SawLevel", 10.0f }, { "Osc1TriLevel", 5.0f }, { "Osc1PwmLevel", 6.0f }, { "Osc1PwmWidth", 3.0f },
        { "Osc1Output2", 1.0f }, { "Osc1Waveform2", 5.0f },
        { "Osc2Sync", 1.0f }, { "Osc2Semi", 7.0f }, { "Osc2SawLevel", 8.0f }, { "Osc2TriLevel", 4.0f },
        { "Osc2PwmLevel", 5.0f }, { "Osc2PwmWidth", 7.0f }, { "Osc2Output2", 1.0f }, { "Osc2Waveform2", 6.0f },
        { "Osc3Sync", 1.0f }, { "Osc3Semi", 12.0f }, { "Osc3Tune", -7.0f }, { "Osc3SawLevel", 6.0f },
        { "Osc3TriLevel", 6.0f }, { "Osc3PwmLevel", 7.0f }, { "Osc3PwmWidth", 4.0f }, { "Osc3Output1", 1.0f },
        { "Osc3Output2", 1.0f }, { "Osc3Waveform2", 4.0f },
        { "Osc4Semi", -12.0f }, { "Osc4SawLevel", 5.0f }, { "Osc4TriLevel", 5.0f }, { "Osc4NoiseLevel", 4.0f },
        { "Osc4NoiseLoFi", 3.0f }, { "Osc4Output1", 1.0f }, { "Osc4Output2", 1.0f }, { "Osc4Waveform2", 9.0f },
        // Both ladders near self-oscillation, filter 2 on path 2; Filter 3 with every stage.
        { "Filter1Type", 0.0f }, { "Filter1Frequency", 5.0f }, { "Filter1Resonance", 9.0f }, { "Filter1KeyTrack", 5.0f },
        { "Filter1Breath", 7.0f }, { "Filter2Type", 3.0f }, { "Filter2Frequency", 6.0f }, { "Filter2Resonance", 8.5f },
        { "Filter2Breath", 3.0f }, { "FilterConnection", 2.0f },
        { "Filter3Enabled", 1.0f }, { "Filter3Stage", 24.0f }, { "Filter3Frequency", 6.0f },
        { "Filter3Resonance", 7.0f }, { "Filter3Mix", 5.0f },
        // Eight modulation slots; 2, 3 and 7 run at audio rate.
        { "Mod1Source1", 12.0f }, { "Mod1Destination", 3.0f }, { "Mod1Depth", 1.0f },
        { "Mod2Source1", 25.0f }, { "Mod2Destination", 10.0f }, { "Mod2Depth", 3.0f },
        { "Mod3Source1", 43.0f }, { "Mod3Destination", 27.0f }, { "Mod3Depth", 1.0f },
        { "Mod4Source1", 21.0f }, { "Mod4Destination", 29.0f }, { "Mod4Depth", 2.0f },
        { "Mod5Source1", 1.0f }, { "Mod5Source2", 3.0f }, { "Mod5Destination", 1.0f }, { "Mod5Depth", 1.0f },
        { "Mod6Source1", 22.0f }, { "Mod6Destination", 8.0f }, { "Mod6Depth", 3.0f },
        { "Mod7Source1", 55.0f }, { "Mod7Destination", 31.0f }, { "Mod7Depth", 2.0f },
        { "Mod8Source1", 14.0f }, { "Mod8Destination", 42.0f }, { "Mod8Depth", 4.0f },
        // Glide, exciter, enhancer, equaliser, analog drift.
        { "GlideMidiEnabled", 0.0f }, { "GlideSpeed", 3.0f }, { "ExciterFrequency", 6.0f }, { "ExciterMix", 5.0f },
        { "EnhancerMix", 4.0f }, { "EqLowGain", 3.0f }, { "EqHighGain", -2.0f }, { "Analog", 5.0f },
    };

    ProgramValues program;
    for (const auto& [id, value] : values)
        program.emplace_back (parameterIndex (id), value);
    return program;
}

ProgramValues brightSawProgram()
{
    const std::pair<const char*, float> values[] = {
        { "Osc2SawLevel", 0.0f }, { "Filter1Frequency", 10.0f }, { "Filter1Resonance", 0.0f }, { "Filter1Breath", 0.0f },
        { "Filter2Frequency", 10.0f }, { "Filter3Enabled", 0.0f }, { "Mod1Depth", 0.0f },
    };

    ProgramValues program;
    for (const auto& [id, value] : values)
        program.emplace_back (parameterIndex (id), value);
    return program;
}

const std::vector<uint32_t>& changingParameters()
{
    static const std::vector<uint32_t> indices = []
    {
        const char* ids[] = { "Filter1Frequency", "Filter1Resonance", "Filter2Frequency", "Filter2Resonance",
                              "Osc1PwmWidth", "Osc2PwmWidth", "Osc1TriLevel", "Osc2SawLevel", "Osc2Tune",
                              "Filter3Frequency", "Filter3Mix", "Amp1Level", "Amp2Level", "ExciterFrequency",
                              "ExciterMix", "EnhancerMix", "EnhancerDelayL", "Mod1Depth", "EqLowGain", "EqHighGain" };
        std::vector<uint32_t> list;
        for (const char* id : ids)
            list.push_back (parameterIndex (id));
        return list;
    }();
    return indices;
}

float changingValue (uint32_t index, int64_t step)
{
    const auto* info = VeltCore::getParameterInfo (index);
    const double phase = static_cast<double> (step) * 0.002 * (1.0 + index % 7);
    const double position = 0.5 + 0.4 * std::sin (phase);
    return static_cast<float> (info->minValue + (info->maxValue - info->minValue) * position);
}
}
