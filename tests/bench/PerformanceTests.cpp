#include "bench/support/Performance.h"
#include "bench/support/Scenarios.h"
#include "bench/support/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>

namespace
{
using velt::bench::Performance;
using velt::bench::PerformanceEvent;

TEST (Performance, ScriptLinesBecomeEventsAtExactSamplesInTimeOrder)
{
    const std::string script = "# phrase\n"
                               "\n"
                               "0.5 off 60\n"
                               "0.0 on 60 100\n"
                               "0.25 cc 2 90\n"
                               "0.25 pressure 40\n"
                               "0.3 bend -8192\n"
                               "1.0 end\n";

    Performance performance;
    std::string error;
    ASSERT_TRUE (Performance::parse (script, 48000.0, performance, error)) << error;
    ASSERT_EQ (performance.events.size(), 5u);
    EXPECT_EQ (performance.lengthSamples, 48000);

    const auto& e = performance.events;
    EXPECT_EQ (e[0].kind, PerformanceEvent::noteOn);
    EXPECT_EQ (e[0].sample, 0);
    EXPECT_EQ (e[1].kind, PerformanceEvent::controller);
    EXPECT_EQ (e[1].sample, 12000);
    EXPECT_EQ (e[1].data1, 2);
    EXPECT_EQ (e[2].data1, 96) << "pressure is controller 96, kept after the same-time cc";
    EXPECT_EQ (e[3].kind, PerformanceEvent::pitchBend);
    EXPECT_EQ (e[3].data2, -8192);
    EXPECT_EQ (e[4].kind, PerformanceEvent::noteOff);
    EXPECT_EQ (e[4].sample, 24000);
}

TEST (Performance, ParameterLinesNameTheParameterByIdOrIndex)
{
    Performance performance;
    std::string error;
    ASSERT_TRUE (Performance::parse ("0.5 param Filter1Frequency 3.5\n0.5 param 129 7\n", 48000.0, performance, error)) << error;
    ASSERT_EQ (performance.events.size(), 2u);
    EXPECT_EQ (performance.events[0].kind, PerformanceEvent::parameter);
    EXPECT_EQ (performance.events[0].data1, 37);
    EXPECT_EQ (performance.events[0].value, 3.5f);
    EXPECT_EQ (performance.events[0].sample, 24000);
    EXPECT_EQ (performance.events[1].data1, 129);
    EXPECT_EQ (performance.events[1].value, 7.0f);
}

TEST (Performance, AParameterGivenByTextEqualsTheSameGivenByNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Filter1Type LPF24", "Filter1Type 0" },
        { "Filter1Type bpf12", "Filter1Type 3" },
        { "Osc2Sync On", "Osc2Sync 1" },
        { "Osc2Sync off", "Osc2Sync 0" },
        { "Osc1Waveform2 SIN", "Osc1Waveform2 4" },
        { "Osc1Waveform2 asax", "Osc1Waveform2 5" },
    };

    for (const auto& [text, number] : cases)
    {
        Performance byText, byNumber;
        std::string error;
        ASSERT_TRUE (Performance::parse (std::string ("0 param ") + text + "\n", 48000.0, byText, error)) << text << ": " << error;
        ASSERT_TRUE (Performance::parse (std::string ("0 param ") + number + "\n", 48000.0, byNumber, error)) << number << ": " << error;
        EXPECT_EQ (byText.events[0].data1, byNumber.events[0].data1) << text;
        EXPECT_EQ (byText.events[0].value, byNumber.events[0].value) << text;
    }
}

TEST (Performance, ProgramLinesSelectAFactoryProgram)
{
    Performance performance;
    std::string error;
    ASSERT_TRUE (Performance::parse ("0 program 0\n1.5 program 127\n", 48000.0, performance, error)) << error;
    ASSERT_EQ (performance.events.size(), 2u);
    EXPECT_EQ (performance.events[1].kind, PerformanceEvent::program);
    EXPECT_EQ (performance.events[1].data1, 127);
    EXPECT_EQ (performance.events[1].sample, 72000);
}

TEST (Performance, BadLinesAreRejectedWithTheirNumber)
{
    for (const char* line : { "0 on 128 1", "0 on 60 0", "0 cc 96 1", "0 bend 8192", "-1 off 60", "x off 60",
                              "0 hum 1", "0 off 60 extra", "nan off 60",
                              "0 param Nothing 1", "0 param 200 1", "0 param Filter1Frequency",
                              "0 param Filter1Type LPF36", "0 param Osc2Sync maybe", "0 param Filter1Frequency high",
                              "0 param Filter1Frequency inf", "0 param Filter1Frequency 3.5 4",
                              "0 program 128", "0 program -1", "0 program five", "0 program", "0 program 1 2" })
    {
        Performance performance;
        std::string error;
        EXPECT_FALSE (Performance::parse (std::string ("0 on 60 1\n") + line + "\n", 44100.0, performance, error)) << line;
        EXPECT_EQ (error.rfind ("line 2:", 0), 0u) << error;
    }
}

TEST (Performance, TheDemoParsesAndEndsWithEveryNoteReleased)
{
    Performance performance;
    std::string error;
    ASSERT_TRUE (Performance::parse (Performance::demoScript(), 48000.0, performance, error)) << error;
    EXPECT_EQ (performance.lengthSamples, 24 * 48000);

    int held = 0, programs = 0;
    for (const auto& event : performance.events)
    {
        held += event.kind == PerformanceEvent::noteOn ? 1 : (event.kind == PerformanceEvent::noteOff ? -1 : 0);
        programs += event.kind == PerformanceEvent::program ? 1 : 0;
    }
    EXPECT_EQ (held, 0);
    EXPECT_EQ (programs, 4);
}

TEST (WindPhrase, AKeyIsReleasedBeforeItIsPressedAgain)
{
    // A key pressed while it is still down would be released by its own late note-off.
    for (const uint32_t seed : { 1u, 7u, 20261221u, 424242u })
    {
        const auto phrase = velt::bench::makeWindPhrase (48000.0, 30.0, seed);
        std::set<int> down;
        int repeats = 0;
        int previous = -1;

        for (const auto& event : phrase.events)
        {
            if (event.kind == PerformanceEvent::noteOn)
            {
                EXPECT_EQ (down.count (event.data1), 0u) << "seed " << seed << ": key " << event.data1 << " pressed twice at sample " << event.sample;
                repeats += event.data1 == previous ? 1 : 0;
                previous = event.data1;
                down.insert (event.data1);
            }
            else if (event.kind == PerformanceEvent::noteOff)
            {
                down.erase (event.data1);
            }
        }

        EXPECT_TRUE (down.empty()) << "seed " << seed;
        EXPECT_GT (repeats, 0) << "seed " << seed << " plays no repeated key, so it shows nothing";
    }
}

TEST (WavFile, WritesAStereoFloatFile)
{
    const auto path = std::filesystem::temp_directory_path() / "velt-bench-test.wav";
    std::string error;
    ASSERT_TRUE (velt::bench::writeFloatWav (path.string(), 44100.0, { 0.5f, -1.0f }, { 0.25f, 0.0f }, error)) << error;

    std::ifstream file (path, std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    std::filesystem::remove (path);

    ASSERT_EQ (bytes.size(), 58u + 16u);
    EXPECT_EQ (bytes.substr (0, 4), "RIFF");
    EXPECT_EQ (bytes.substr (8, 8), "WAVEfmt ");
    EXPECT_EQ (bytes[20], 3) << "IEEE float";
    EXPECT_EQ (bytes[22], 2) << "two channels";
    EXPECT_EQ (bytes.substr (50, 4), "data");

    float samples[4];
    std::memcpy (samples, bytes.data() + 58, sizeof (samples));
    EXPECT_EQ (samples[0], 0.5f);
    EXPECT_EQ (samples[1], 0.25f);
    EXPECT_EQ (samples[2], -1.0f);
    EXPECT_EQ (samples[3], 0.0f);

    EXPECT_FALSE (velt::bench::writeFloatWav ("/nonexistent-folder/x.wav", 44100.0, { 0.0f }, { 0.0f }, error));
}
}
