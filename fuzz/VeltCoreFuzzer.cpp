// Drives one freshly prepared core per input with a script read from the input's
// bytes: parameter texts and raw values, MIDI messages, notes and short renders.
// Any crash, sanitizer report or non-finite output sample is a finding.

#include "app/folders/DataFolders.h"
#include "engine/VeltCore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class Script
{
public:
    Script (const uint8_t* data, size_t size) : data (data), size (size) {}

    bool atEnd() const noexcept { return position >= size; }

    uint8_t byte() noexcept { return atEnd() ? 0 : data[position++]; }

    uint32_t word() noexcept
    {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | byte();
        return w;
    }

    float real() noexcept
    {
        const uint32_t bits = word();
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    std::string text()
    {
        const size_t length = byte() % 24;
        std::string result;
        for (size_t i = 0; i < length && ! atEnd(); ++i)
            result += static_cast<char> (byte());
        return result;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

void renderChecked (VeltCore& core, int samples, std::vector<float>& left, std::vector<float>& right,
                    const std::vector<float>& silence)
{
    const float* inputs[] = { silence.data(), silence.data() };
    float* outputs[] = { left.data(), right.data() };
    core.render (inputs, outputs, samples);

    for (int i = 0; i < samples; ++i)
        if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
            std::abort();
}
}

namespace
{
// Holds the shared wave tables for the whole run, so that each input's fresh core
// takes its share without building them again.
VeltCore* tableHolder = nullptr;
bool tablesReady = false;
}

// Builds (or loads) the wave tables once, before the first input and outside its time limit.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tableHolder = new VeltCore();
    tablesReady = tableHolder->acquireWaveTables (44100.0, locateAppDataProductFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    constexpr int maxBlock = 512;
    static const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

    Script script (data, size);
    VeltCore core;
    if (tablesReady)
        core.acquireWaveTables (44100.0, locateAppDataProductFolder());
    core.init();
    core.prepare (rates[script.byte() % 4]);

    std::vector<float> left (maxBlock), right (maxBlock), silence (maxBlock, 0.0f);

    while (! script.atEnd())
    {
        switch (script.byte() % 7)
        {
            case 0:
            {
                const uint32_t index = script.byte() % 200;
                core.setParameter (index, 0, VeltCore::textToValue (index, script.text()));
                break;
            }
            case 1:
            {
                const uint32_t index = script.byte();
                core.setParameter (index, 0, script.real());
                break;
            }
            case 2:
            {
                const int32_t status = 0x80 | script.byte();
                const int32_t data1 = script.byte() & 0x7f;
                const int32_t data2 = script.byte() & 0x7f;
                core.handleMidiMessage (status, data1, data2, script.byte());
                break;
            }
            case 3:
                core.pushNote (script.byte(), 0, static_cast<int8_t> (script.byte()), script.byte() & 0x7f);
                break;
            case 4:
                core.setBreathController (script.byte() & 0x7f);
                core.setVibratoController (script.byte() & 0x7f);
                core.setGlideController (script.byte() & 0x7f);
                break;
            case 5:
                core.applyAllParameters();
                break;
            default:
                renderChecked (core, script.byte() * 2 % maxBlock, left, right, silence);
                break;
        }
    }

    renderChecked (core, maxBlock, left, right, silence);
    return 0;
}
