#pragma once

#include <cstdint>

/** Output stage variables: decimation, amplifiers, equaliser, exciter, enhancer,
    DC blocker, master level; used by VeltCoreOutput.cpp.

    outputSample is also the render driver's: it clears it before every sample
    and copies it to the output channels afterwards.
*/
struct OutputState
{
    float outputSample[2]; // left, right
};
