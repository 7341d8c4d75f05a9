#include "bench/render/ProcessorRenderer.h"
#include "bench/support/Performance.h"
#include "bench/support/SignalMeasures.h"
#include "bench/support/WavFile.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using velt::bench::Performance;
using velt::bench::PerformanceEvent;

constexpr double sampleRate = 48000.0;

/** A note as written: it sounds from its note-on until its note-off or the next note-on,
    whichever comes first. A note-off ends the oldest note of its key still open, so that in
    a legato line the overlapping release of a repeated key ends the note before it. */
struct WrittenNote
{
    int note;
    int64_t start, end;
};

std::vector<WrittenNote> writtenNotes (const Performance& performance)
{
    std::vector<WrittenNote> notes;
    std::vector<int64_t> releases;

    for (const auto& event : performance.events)
    {
        if (event.kind == PerformanceEvent::noteOn)
        {
            notes.push_back ({ event.data1, event.sample, -1 });
            releases.push_back (-1);
        }
        else if (event.kind == PerformanceEvent::noteOff)
        {
            for (size_t i = 0; i < notes.size(); ++i)
                if (notes[i].note == event.data1 && releases[i] < 0)
                {
                    releases[i] = event.sample;
                    break;
                }
        }
    }

    for (size_t i = 0; i < notes.size(); ++i)
        notes[i].end = i + 1 < notes.size() ? std::min (releases[i], notes[i + 1].start) : releases[i];

    return notes;
}

/** Reads the output in short frames: how loud each is, and whether it matches itself one
    period of a note later. */
class NoteFrames
{
public:
    static constexpr int hop = 240, length = 960; // 5 ms steps, 20 ms frames

    NoteFrames (const std::vector<float>& left, const std::vector<float>& right)
    {
        for (size_t i = 0; i < left.size(); ++i)
            mono.push_back (0.5f * (left[i] + right[i]));

        for (size_t start = 0; start + length < mono.size(); start += hop)
            levels.push_back (velt::bench::levelDb (mono, mono, start, start + length));
    }

    /** When a written note sounds: from its first frame within 150 ms of its start (the breath
        rises, a glide arrives) that is loud and at its pitch, for as long as frames stay
        within 15 dB of the note's loudest and at its pitch, bridging gaps of up to 60 ms (where
        the echo of the note before clouds the pitch); no further than its written end. The
        first and last frames' centres, or -1 when it never sounds. */
    std::pair<int64_t, int64_t> soundingSpan (const WrittenNote& written) const
    {
        double loudest = -200.0;

        for (auto centre = written.start; centre < written.end; centre += hop)
            loudest = std::max (loudest, levelAt (centre));

        const auto sounds = [&] (int64_t centre) { return levelAt (centre) >= loudest - 15.0 && matchesPitch (centre, written.note); };
        int64_t first = -1;

        for (auto centre = written.start; centre < written.start + 7200 && first < 0; centre += hop)
            if (sounds (centre))
                first = centre;

        if (first < 0)
            return { -1, -1 };

        auto last = first;

        for (auto centre = first + hop; centre <= last + 2880 && last < written.end; centre += hop)
            if (sounds (centre))
                last = centre;

        return { first, last };
    }

private:
    double levelAt (int64_t centre) const
    {
        const auto frame = (centre - length / 2) / hop;
        return frame >= 0 && frame < (int64_t) levels.size() ? levels[(size_t) frame] : -200.0;
    }

    bool matchesPitch (int64_t centre, int note) const
    {
        const double period = sampleRate / (440.0 * std::exp2 ((note - 69) / 12.0));
        const auto start = static_cast<size_t> (std::max<int64_t> (centre - length / 2, 0));
        const auto lag = static_cast<size_t> (std::floor (period));
        const double fraction = period - std::floor (period);

        if (start + length + lag + 1 >= mono.size())
            return false;

        double sum = 0.0, energyA = 0.0, energyB = 0.0;

        for (size_t i = start; i < start + length; ++i)
        {
            const double later = (1.0 - fraction) * mono[i + lag] + fraction * mono[i + lag + 1];
            sum += mono[i] * later;
            energyA += (double) mono[i] * mono[i];
            energyB += later * later;
        }

        return sum / std::sqrt (energyA * energyB + 1.0e-30) > 0.3;
    }

    std::vector<float> mono;
    std::vector<double> levels;
};

TEST (Demo, NoNoteIsShorterThanWritten)
{
    velt::test::TemporaryHome home;
    velt::test::linkSharedWaveCache (home.getFolder());
    Performance demo;
    std::string error;
    ASSERT_TRUE (Performance::parse (Performance::demoScript(), sampleRate, demo, error)) << error;

    velt::bench::ProcessorRenderer renderer (sampleRate, 256);
    std::vector<float> left, right;
    renderer.render (demo, left, right);

    const juce::File artifacts (VELT_ARTIFACT_DIR "/render");
    artifacts.createDirectory();
    EXPECT_TRUE (velt::bench::writeFloatWav (artifacts.getChildFile ("demo.wav").getFullPathName().toStdString(), sampleRate, left, right, error));

    const NoteFrames frames (left, right);
    const auto notes = writtenNotes (demo);
    ASSERT_GT (notes.size(), 40u);

    // A frame is 20 ms long: one that ends at the note's end is centred 10 ms before it.
    constexpr int64_t tolerance = static_cast<int64_t> (0.03 * sampleRate);

    for (const auto& note : notes)
    {
        const auto [first, last] = frames.soundingSpan (note);
        EXPECT_GE (first, 0) << "note " << note.note << " at " << note.start / sampleRate << " s never sounds";
        EXPECT_GE (last + NoteFrames::length / 2, note.end - tolerance)
            << "note " << note.note << " at " << note.start / sampleRate << " s stops " << (note.end - last) / sampleRate
            << " s before its written end (written " << (note.end - note.start) / sampleRate << " s)";
    }
}
}
