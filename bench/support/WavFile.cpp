#include "bench/support/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace velt::bench
{
namespace
{
void put16 (std::string& out, uint32_t value)
{
    out += static_cast<char> (value & 0xff);
    out += static_cast<char> ((value >> 8) & 0xff);
}

void put32 (std::string& out, uint32_t value)
{
    put16 (out, value & 0xffff);
    put16 (out, value >> 16);
}
}

bool writeFloatWav (const std::string& path, double sampleRate, const std::vector<float>& left,
                    const std::vector<float>& right, std::string& error)
{
    constexpr uint32_t channels = 2;
    constexpr uint32_t bytesPerSample = 4;
    const auto frames = static_cast<uint32_t> (left.size());
    const auto dataBytes = frames * channels * bytesPerSample;
    const auto rate = static_cast<uint32_t> (sampleRate);

    std::string header = "RIFF";
    put32 (header, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    header += "WAVEfmt ";
    put32 (header, 18);
    put16 (header, 3); // IEEE float
    put16 (header, channels);
    put32 (header, rate);
    put32 (header, rate * channels * bytesPerSample);
    put16 (header, channels * bytesPerSample);
    put16 (header, bytesPerSample * 8);
    put16 (header, 0);
    header += "fact";
    put32 (header, 4);
    put32 (header, frames);
    header += "data";
    put32 (header, dataBytes);

    std::string data;
    data.reserve (dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
    {
        for (const float sample : { left[i], right[i] })
        {
            uint32_t bits = 0;
            std::memcpy (&bits, &sample, sizeof (bits));
            put32 (data, bits);
        }
    }

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (header.data(), static_cast<std::streamsize> (header.size()));
    file.write (data.data(), static_cast<std::streamsize> (data.size()));
    file.close();

    if (! file)
    {
        error = "cannot write " + path;
        return false;
    }

    return true;
}
}
