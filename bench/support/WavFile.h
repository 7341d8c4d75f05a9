#pragma once

#include <string>
#include <vector>

namespace velt::bench
{
/** Writes a two-channel 32-bit float WAV file; false with a message on failure. */
bool writeFloatWav (const std::string& path, double sampleRate, const std::vector<float>& left,
                    const std::vector<float>& right, std::string& error);
}
