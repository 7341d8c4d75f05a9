#pragma once

#include <cstdint>
#include <vector>

/** Sums sine and cosine harmonics into one 8192-sample single-cycle table with an inverse FFT.

    The spectrum is kept between renders, so a family of tables is built by
    adding only the new harmonics before each render. One render costs one
    transform whatever the number of harmonics, and the sum is formed in double
    precision, so each table holds its harmonics to float accuracy and nothing else.
*/
class HarmonicSynthesiser
{
public:
    HarmonicSynthesiser();

    void clear();

    /** Adds a sin(h x) + b cos(h x), x = 2 pi m / 8192. A harmonic at or above the table
        length lands where sampling puts it, on h modulo the table length. */
    void addHarmonic (uint32_t harmonic, double sineAmplitude, double cosineAmplitude);

    /** Writes the current sum to table (8192 floats). */
    void render (float* table);

    /** Renders two synthesisers' sums with one transform (real and imaginary parts of one
        complex result): the same tables as two renders, at half the cost. */
    static void renderPair (HarmonicSynthesiser& first, float* firstTable, HarmonicSynthesiser& second, float* secondTable);

private:
    void transform();

    std::vector<double> spectrumReal, spectrumImaginary;
    std::vector<double> real, imaginary;
    std::vector<double> twiddleReal, twiddleImaginary;
    std::vector<uint32_t> bitReversed;
};
