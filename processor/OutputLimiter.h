#pragma once

/** The final output stage: every sample limited to -1..+1.

    A NaN becomes 0 instead of passing through: min/max comparisons with NaN
    are false, so a plain clamp would hand it to the device.
*/
inline float limitToUnit (float x) noexcept
{
    if (x > 1.0f)
        return 1.0f;

    if (x < -1.0f)
        return -1.0f;

    return x == x ? x : 0.0f;
}

/** Both channels limited in place. */
inline void limitStereo (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = limitToUnit (left[i]);
        right[i] = limitToUnit (right[i]);
    }
}

/** left becomes the limited average of left and right; right is left as it is. */
inline void limitMonoFold (float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        left[i] = limitToUnit ((left[i] + right[i]) * 0.5f);
}
