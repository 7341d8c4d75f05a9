#include "bench/support/StandingBenchmark.h"

#include "bench/support/PerformanceRenderer.h"
#include "bench/support/Scenarios.h"
#include "engine/VoiceSteps.h"
#include "effects/EffectChain.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velt::bench
{
namespace
{
constexpr uint32_t phraseSeed = 1u;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

struct Options
{
    std::vector<std::string> scenarios;
    std::vector<double> rates;
    std::vector<int> blocks;
    double seconds = 60.0;
    int runs = 1;
    bool aliasing = true;
};

bool parseOptions (int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        const auto number = [&] { return hasValue ? std::atof (argv[++i]) : 0.0; };

        if (option == "--headline")
        {
            options.rates = { 48000.0 };
            options.blocks = { 128 };
        }
        else if (option == "--scenario" && hasValue)
            options.scenarios.push_back (argv[++i]);
        else if (option == "--rate" && hasValue)
            options.rates.push_back (number());
        else if (option == "--block" && hasValue)
            options.blocks.push_back (static_cast<int> (number()));
        else if (option == "--seconds" && hasValue)
            options.seconds = number();
        else if (option == "--runs" && hasValue)
            options.runs = static_cast<int> (number());
        else if (option == "--no-aliasing")
            options.aliasing = false;
        else
        {
            error = "bad option or value: " + option;
            return false;
        }
    }

    if (options.scenarios.empty())
        options.scenarios = { "idle", "phrase", "heavy", "changing", "program-change", "fx-only", "phrase+fx" };
    if (options.rates.empty())
        options.rates = { 44100.0, 48000.0, 96000.0, 192000.0 };
    if (options.blocks.empty())
        options.blocks = { 32, 128, 512 };

    for (const auto& name : options.scenarios)
        if (name != "idle" && name != "phrase" && name != "heavy" && name != "changing" && name != "program-change"
            && name != "fx-only" && name != "phrase+fx")
            error = "unknown scenario: " + name;
    for (const double rate : options.rates)
        if (! (rate >= 8000.0 && rate <= 384000.0))
            error = "bad rate";
    for (const int block : options.blocks)
        if (block < 1 || block > 8192)
            error = "bad block size";
    if (! (options.seconds > 0.0 && options.seconds <= 3600.0) || options.runs < 1)
        error = "bad --seconds or --runs";

    return error.empty();
}

/** Another thread moving 20 parameters at 1 kHz and re-applying the whole program
    every second. It makes the changes due before a block while the render thread
    waits, so that every run queues them at the same place and the output is the same. */
class ChangingThread
{
public:
    ChangingThread (VeltCore& coreToChange, double rate) : core (coreToChange), sampleRate (rate)
    {
        thread = std::thread ([this] { run(); });
    }

    ~ChangingThread()
    {
        quit.store (true, std::memory_order_release);
        thread.join();
    }

    /** Render thread: returns once every change before sample end has been made. */
    void changeUntil (int64_t end)
    {
        requested.store (end, std::memory_order_release);
        while (done.load (std::memory_order_acquire) < end)
            std::this_thread::yield();
    }

private:
    void run()
    {
        while (! quit.load (std::memory_order_acquire))
        {
            const auto end = requested.load (std::memory_order_acquire);
            if (end <= done.load (std::memory_order_relaxed))
            {
                std::this_thread::yield();
                continue;
            }

            for (;; ++step)
            {
                const auto sample = static_cast<int64_t> (std::llround (static_cast<double> (step) * sampleRate / 1000.0));
                if (sample >= end)
                    break;

                for (const auto index : changingParameters())
                    core.setParameter (index, 0, changingValue (index, step));

                if (step % 1000 == 999)
                    for (uint32_t index = 0; index < VeltCore::getNumParameters(); ++index)
                        core.setParameter (index, 0, core.getParameterValue (index));
            }

            done.store (end, std::memory_order_release);
        }
    }

    VeltCore& core;
    const double sampleRate;
    std::atomic<int64_t> requested { 0 }, done { 0 };
    std::atomic<bool> quit { false };
    int64_t step = 0;
    std::thread thread;
};

/** The message thread applying a program every 100 ms of audio while the render runs, the way
    the processor does: the program's text parsed apart from the engine, then handed to the core
    under the lock that the render holds for each block (the processor's callback lock). The
    program is the one playing, so the output stays that of the phrase. */
class ProgramChanger
{
public:
    ProgramChanger (VeltCore& coreToChange, std::mutex& renderLockToUse, double rate)
        : core (coreToChange), renderLock (renderLockToUse), interval (static_cast<int64_t> (std::llround (0.1 * rate)))
    {
        core.writeProgramXml (text);
        thread = std::thread ([this] { run(); });
    }

    ~ProgramChanger() { stop(); }

    void stop()
    {
        quit.store (true, std::memory_order_release);

        if (thread.joinable())
            thread.join();
    }

    /** Render thread, after each block, outside the lock: the stream has reached sample end.
        A hand-over that waits for the lock gets it now, as it would in the gap between two
        audio callbacks; the next block then waits for as long as the hand-over holds it. */
    void reached (int64_t end)
    {
        position.store (end, std::memory_order_release);

        while (waiting.load (std::memory_order_acquire))
            std::this_thread::yield();
    }

    /** Wall times of each parse (outside the lock) and each hand-over (inside it); read after
        stop has joined the thread. */
    std::vector<double> parseMicroseconds, handOverMicroseconds;

private:
    void run()
    {
        for (int64_t next = interval; ! quit.load (std::memory_order_acquire);)
        {
            if (position.load (std::memory_order_acquire) < next)
            {
                std::this_thread::yield();
                continue;
            }

            const auto parseStart = std::chrono::steady_clock::now();
            ProgramRecord record;
            const bool parsed = VeltCore::parseProgramXml (text.get(), record);
            const auto parseEnd = std::chrono::steady_clock::now();

            if (parsed)
            {
                waiting.store (true, std::memory_order_release);
                const std::lock_guard<std::mutex> lock (renderLock);
                waiting.store (false, std::memory_order_release);
                const auto handOverStart = std::chrono::steady_clock::now();
                core.setProgram (record);
                handOverMicroseconds.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - handOverStart).count());
            }

            parseMicroseconds.push_back (std::chrono::duration<double, std::micro> (parseEnd - parseStart).count());
            next += interval;
        }
    }

    VeltCore& core;
    std::mutex& renderLock;
    const int64_t interval;
    std::unique_ptr<char[]> text;
    std::atomic<int64_t> position { 0 };
    std::atomic<bool> waiting { false }, quit { false };
    std::thread thread;
};

struct CaseResult
{
    double cpuSeconds = 0.0;
    std::vector<double> blockMicroseconds;
    std::vector<double> parseMicroseconds, handOverMicroseconds, lockWaitMicroseconds;
    uint64_t hash = 0;
    bool finite = true;
    double peak = 0.0;
};

uint64_t hashOutput (const std::vector<float>& left, const std::vector<float>& right)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < left.size(); ++i)
    {
        for (const float sample : { left[i], right[i] })
        {
            uint32_t bits;
            std::memcpy (&bits, &sample, sizeof (bits));
            for (int b = 0; b < 4; ++b)
                hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
        }
    }
    return hash;
}

std::unique_ptr<VeltCore> makeCore (double rate, const ProgramValues& program)
{
    auto core = std::make_unique<VeltCore>();
    PerformanceRenderer::prepareCore (*core, rate);
    for (const auto& [index, value] : program)
        core->setParameter (index, 0, value);
    core->applyAllParameters();
    return core;
}

CaseResult runCase (const std::string& scenario, double rate, int block, double seconds)
{
    const auto program = scenario == "heavy" ? heavyProgram() : ProgramValues {};
    auto core = makeCore (rate, program);

    Performance performance;
    if (scenario == "idle")
        performance.lengthSamples = std::llround (seconds * rate);
    else
        performance = makeWindPhrase (rate, seconds, phraseSeed);

    const auto length = static_cast<size_t> (performance.lengthSamples);
    std::vector<float> left (length), right (length);
    PerformanceRenderer renderer (*core, block);
    std::unique_ptr<ChangingThread> changer;
    if (scenario == "changing")
        changer = std::make_unique<ChangingThread> (*core, rate);

    std::mutex renderLock;
    std::unique_ptr<ProgramChanger> programs;
    if (scenario == "program-change")
        programs = std::make_unique<ProgramChanger> (*core, renderLock, rate);

    // fx-only times the effect chain (every effect on) alone on the stored core output of the
    // phrase; phrase+fx times the core and the chain together, block by block.
    const bool effectsOnly = scenario == "fx-only";
    std::unique_ptr<EffectChain> chain;
    if (effectsOnly || scenario == "phrase+fx")
    {
        chain = std::make_unique<EffectChain>();
        chain->prepare (rate);
    }

    CaseResult result;
    result.blockMicroseconds.reserve (length / static_cast<size_t> (block) + 1);
    if (programs != nullptr)
        result.lockWaitMicroseconds.reserve (result.blockMicroseconds.capacity());
    if (effectsOnly)
        renderer.render (performance, left, right);
    else
        renderer.start (performance);

    const auto cpuStart = threadCpuSeconds();
    for (size_t first = 0; first < length; first += static_cast<size_t> (block))
    {
        const auto count = static_cast<int> (std::min (static_cast<size_t> (block), length - first));
        if (changer != nullptr)
            changer->changeUntil (static_cast<int64_t> (first) + count);

        const auto wallStart = std::chrono::steady_clock::now();
        if (! effectsOnly)
        {
            std::unique_lock<std::mutex> lock (renderLock, std::defer_lock);
            if (programs != nullptr)
            {
                lock.lock();
                result.lockWaitMicroseconds.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - wallStart).count());
            }
            renderer.renderBlock (static_cast<int64_t> (first), count, left.data() + first, right.data() + first);
        }
        if (chain != nullptr)
            chain->process (left.data() + first, right.data() + first, count);
        const auto wallEnd = std::chrono::steady_clock::now();
        result.blockMicroseconds.push_back (std::chrono::duration<double, std::micro> (wallEnd - wallStart).count());

        if (programs != nullptr)
            programs->reached (static_cast<int64_t> (first) + count);
    }
    result.cpuSeconds = threadCpuSeconds() - cpuStart;

    if (programs != nullptr)
    {
        programs->stop();
        result.parseMicroseconds = std::move (programs->parseMicroseconds);
        result.handOverMicroseconds = std::move (programs->handOverMicroseconds);
    }

    result.hash = hashOutput (left, right);
    for (size_t i = 0; i < length; ++i)
    {
        result.finite = result.finite && std::isfinite (left[i]) && std::isfinite (right[i]);
        result.peak = std::max ({ result.peak, static_cast<double> (std::fabs (left[i])), static_cast<double> (std::fabs (right[i])) });
    }
    return result;
}

double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto index = static_cast<size_t> (std::min (fraction * static_cast<double> (values.size()), static_cast<double> (values.size() - 1)));
    return values[index];
}

void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto step = std::polar (1.0, -2.0 * M_PI / static_cast<double> (length));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k, w *= step)
            {
                const auto a = data[start + k];
                const auto b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
            }
        }
    }
}

/** Energy away from the harmonics of a held bright saw at note 100, relative to
    the harmonics, in dB: aliasing and everything else that is not the tone. */
double aliasingDb (double rate)
{
    auto core = makeCore (rate, brightSawProgram());
    Performance held;
    PerformanceEvent event;
    event.kind = PerformanceEvent::controller;
    event.data1 = 34;
    event.data2 = 127;
    held.events.push_back (event);
    event.data1 = 2;
    held.events.push_back (event);
    event.kind = PerformanceEvent::noteOn;
    event.data1 = 100;
    event.data2 = 100;
    held.events.push_back (event);
    constexpr size_t fftSize = 65536;
    const auto settle = static_cast<size_t> (0.2 * rate);
    held.lengthSamples = static_cast<int64_t> (settle + fftSize);

    std::vector<float> left, right;
    PerformanceRenderer (*core, 128).render (held, left, right);

    std::vector<std::complex<double>> spectrum (fftSize);
    for (size_t i = 0; i < fftSize; ++i)
    {
        // Blackman-Harris: leakage far below the levels measured.
        const double x = 2.0 * M_PI * static_cast<double> (i) / fftSize;
        const double window = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
        spectrum[i] = left[settle + i] * window;
    }
    fft (spectrum);

    const double fundamental = 440.0 * std::pow (2.0, (100.0 - 69.0) / 12.0);
    const double binHz = rate / fftSize;
    constexpr int halfWidth = 8;
    double harmonic = 0.0, other = 0.0;
    std::vector<bool> isHarmonic (fftSize / 2, false);
    for (double f = fundamental; f < rate / 2.0; f += fundamental)
    {
        const auto centre = static_cast<int> (std::lround (f / binHz));
        for (int b = centre - halfWidth; b <= centre + halfWidth; ++b)
            if (b > 0 && b < static_cast<int> (fftSize / 2))
                isHarmonic[static_cast<size_t> (b)] = true;
    }
    for (size_t b = halfWidth + 1; b < fftSize / 2; ++b)
        (isHarmonic[b] ? harmonic : other) += std::norm (spectrum[b]);

    return 10.0 * std::log10 (other / harmonic);
}

/** CPU nanoseconds the two ladders alone take per output sample at 4x oversampling.
    Their four stages and the feedback make one chain of dependent operations per
    sub-sample, so this is a floor under every program's cost that a faster
    throughput elsewhere cannot lower. */
double laddersAloneNanoseconds()
{
    auto state = std::make_unique<DspState>();
    auto& dsp = *state;
    velt::voice::initFilters (dsp);
    dsp.filterTwoInput = dsp.bus2;
    dsp.filterStageCoefficient[0] = 0.3f;
    dsp.filterStageCoefficient[1] = 0.5f;
    dsp.filterFeedbackGain[0] = 0.25f;
    dsp.filterFeedbackGain[1] = 1.5f;

    constexpr int outputSamples = 480000;
    const auto ladders = velt::voice::ladderKernel();
    float saw = 0.0f;
    const double start = threadCpuSeconds();
    // The buses are stored as one vector each, as the oscillators store them: the
    // ladders load them so, and four single stores would not forward to that load.
    using Float4 = velt::simd::VectorLanes::Float4;
    const auto next = [&saw]
    {
        saw = saw < 0.5f ? saw + 0.01f : -0.5f;
        return saw;
    };
    for (int n = 0; n < outputSamples; ++n)
    {
        const float a = next(), b = next(), c = next(), d = next();
        Float4::make (a, b, c, d).store (dsp.bus1);
        Float4::make (-a, -b, -c, -d).store (dsp.bus2);
        ladders (dsp);
    }
    return (threadCpuSeconds() - start) * 1.0e9 / outputSamples;
}
}

int runStandingBenchmark (int argc, char** argv)
{
    Options options;
    std::string error;
    if (! parseOptions (argc, argv, options, error))
    {
        std::fprintf (stderr, "velt-bench: %s\n"
                              "usage: velt-bench [--headline] [--scenario idle|phrase|heavy|changing|program-change|fx-only|phrase+fx]... [--rate <hz>]...\n"
                              "                  [--block <samples>]... [--seconds <s>] [--runs <n>] [--no-aliasing]\n"
                              "       velt-bench (--demo | --script <file>) [--rate <hz>] [--block <samples>] [--repeat <count>]\n",
                      error.c_str());
        return 2;
    }

    std::printf ("%-9s %7s %5s %10s %9s %9s %9s %9s %9s %9s  %-16s %s\n", "scenario", "rate", "block", "CPU s/s",
                 "x realtime", "ns/sample", "p50 us", "p99 us", "max us", "deadline", "output hash", "finite");

    bool allFinite = true, allStable = true;
    for (const auto& scenario : options.scenarios)
    {
        for (const double rate : options.rates)
        {
            for (const int block : options.blocks)
            {
                CaseResult first;
                bool stable = true;
                for (int run = 0; run < options.runs; ++run)
                {
                    auto result = runCase (scenario, rate, block, options.seconds);
                    if (run == 0)
                        first = std::move (result);
                    else
                        stable = stable && result.hash == first.hash;
                }

                const double audioSeconds = options.seconds;
                const double load = first.cpuSeconds / audioSeconds;
                const double nsPerSample = first.cpuSeconds * 1.0e9 / (audioSeconds * rate);
                std::printf ("%-9s %7.0f %5d %10.6f %9.0f %9.1f %9.1f %9.1f %9.1f %9.1f  %016llx %s%s\n", scenario.c_str(), rate,
                             block, load, load > 0.0 ? 1.0 / load : 0.0, nsPerSample, percentile (first.blockMicroseconds, 0.5),
                             percentile (first.blockMicroseconds, 0.99), percentile (first.blockMicroseconds, 1.0),
                             block * 1.0e6 / rate, static_cast<unsigned long long> (first.hash), first.finite ? "yes" : "NO",
                             options.runs > 1 ? (stable ? " (runs agree)" : " (RUNS DIFFER)") : "");
                if (! first.handOverMicroseconds.empty())
                    std::printf ("  %zu programs applied: parsed outside the render lock in %.1f us (p99) / %.1f us (max), "
                                 "handed over under it in %.1f us (p99) / %.1f us (max); "
                                 "the render waited for the lock %.1f us (p99) / %.1f us (max)\n",
                                 first.parseMicroseconds.size(), percentile (first.parseMicroseconds, 0.99),
                                 percentile (first.parseMicroseconds, 1.0), percentile (first.handOverMicroseconds, 0.99),
                                 percentile (first.handOverMicroseconds, 1.0), percentile (first.lockWaitMicroseconds, 0.99),
                                 percentile (first.lockWaitMicroseconds, 1.0));
                std::fflush (stdout);
                allFinite = allFinite && first.finite;
                allStable = allStable && stable;
            }
        }
    }

    const double ladders = laddersAloneNanoseconds();
    std::printf ("ladders alone: both ladders, 4 sub-samples, take %.1f ns per output sample (%.0f x realtime at 48000 Hz)\n",
                 ladders, 1.0e9 / (ladders * 48000.0));

    if (options.aliasing)
        std::printf ("aliasing: bright saw at note 100, 48000 Hz: non-harmonic energy %.1f dB relative to the harmonics\n",
                     aliasingDb (48000.0));

    return allFinite && allStable ? 0 : 1;
}
}
