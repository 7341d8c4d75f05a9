#!/usr/bin/env python3
"""Writes resources/spectra/dwgs_spectra.bin, the harmonic data of the 57 table waves.

Usage (from the repository root, Python 3 standard library only):

    python3 tools/generate_spectra.py [output path]

The output is committed and embedded into the engine; run this only to change
the sounds, and keep the wave order, because programs select waves by label.

Layout: 57 spectra of 8192 records, each record 12 bytes little-endian:
int32 harmonic number (the record's index), float32 sine amplitude, float32
cosine amplitude. Record 0 (DC) is written as zeros and never used. Wave k
holds  sum over h of A[h] sin(h x) + B[h] cos(h x).

Every spectrum is designed here from a formula: formant envelopes for the
instrument-like waves, closed-form Fourier series for pulse and hard-sync
waves, Bessel sums for the FM waves. Each wave is scaled so that its full-band
waveform peaks at 0.9, which keeps the waves at matching levels; the engine
plays them without further normalisation.

The labels below are those of the oscillator waveform choice list, in order.
"""

import cmath
import math
import struct
import sys

HARMONICS = 8192
PEAK = 0.9

LABELS = (
    ["ASax", "Clarinet", "D50Saw", "Harmonica", "Oboe", "Tb", "Tp"]
    + ["ORG%d" % i for i in range(1, 7)]
    + ["VOX_A", "VOX_E", "VOX_I", "VOX_O", "VOX_U"]
    + ["STR1", "STR2"]
    + ["PULSE%d" % i for i in range(9)]
    + ["FM%d" % i for i in range(9)]
    + ["FM_R3"]
    + ["RES%d" % i for i in range(9)]
    + ["SYNC%d" % i for i in range(9)]
)


class Lcg:
    """A fixed pseudo-random sequence, so that the output never depends on the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0


def formant(h, centre, octaves):
    """A bell-shaped gain over log frequency, 1 at the centre harmonic."""
    d = math.log2(h / centre) / octaves
    return math.exp(-0.5 * d * d)


def polar(amplitudes, phases):
    """Sine and cosine amplitudes from magnitudes and phases (phase 0 = sine phase)."""
    return [(a * math.cos(p), a * math.sin(p)) for a, p in zip(amplitudes, phases)]


def random_phases(seed):
    rng = Lcg(seed)
    return [2.0 * math.pi * rng.next() for _ in range(HARMONICS)]


def saw_phases():
    return [0.0 if h % 2 == 1 else math.pi for h in range(HARMONICS)]


def envelope(function):
    return [0.0] + [function(h) for h in range(1, HARMONICS)]


# --- instrument-like waves -------------------------------------------------

def alto_sax():
    amps = envelope(lambda h: h ** -0.7 * (1.0 + 2.5 * formant(h, 2.5, 0.6) + 1.2 * formant(h, 8.0, 0.5))
                    * math.exp(-h / 45.0))
    return polar(amps, random_phases(11))


def clarinet():
    def amp(h):
        if h % 2 == 1:
            return math.exp(-h / 70.0) / h
        # Even harmonics are nearly absent low in the spectrum and fill in higher up.
        return 0.03 * min(1.0, h / 12.0) ** 2 * math.exp(-h / 70.0) / h * 3.0

    return polar(envelope(amp), [0.0] * HARMONICS)


def bright_saw():
    amps = envelope(lambda h: (1.0 + 0.6 * h / (h + 24.0)) / h * math.exp(-h / 3000.0))
    return polar(amps, saw_phases())


def harmonica():
    amps = envelope(lambda h: (1.0 if h <= 3 else 0.7 * (3.0 / h) ** 1.6)
                    * (1.0 + 0.8 * formant(h, 6.0, 0.35)) * math.exp(-h / 80.0))
    return polar(amps, random_phases(23))


def oboe():
    amps = envelope(lambda h: (0.35 if h == 1 else 1.0) * h ** -1.1
                    * (1.0 + 3.0 * formant(h, 3.5, 0.45) + 1.5 * formant(h, 7.5, 0.4))
                    * math.exp(-h / 60.0))
    return polar(amps, random_phases(37))


def brass(peak, width, decay, seed):
    amps = envelope(lambda h: (formant(h, peak, width) + 0.3 / h) * math.exp(-h / decay))
    # Nearly aligned cosine phases give the peaky waveform of a brass tone.
    rng = Lcg(seed)
    phases = [0.5 * math.pi + 0.3 * (rng.next() - 0.5) for _ in range(HARMONICS)]
    return polar(amps, phases)


# --- organ, voice and string families --------------------------------------

ORGAN_REGISTRATIONS = [
    {1: 1.0, 2: 1.0, 3: 0.8},
    {1: 1.0, 2: 0.7, 3: 0.7, 4: 0.6, 6: 0.5, 8: 0.5},
    {1: 1.0, 3: 0.9, 5: 0.7, 7: 0.5},
    {1: 0.6, 2: 1.0, 4: 0.8, 8: 0.6, 16: 0.4},
    {1: 1.0, 2: 0.9, 3: 0.9, 4: 0.8, 5: 0.7, 6: 0.7, 8: 0.6, 10: 0.4, 12: 0.3, 16: 0.3},
    {1: 1.0, 4: 0.8, 6: 0.7, 8: 0.9, 12: 0.6, 16: 0.5, 24: 0.3},
]


def organ(registration):
    amps = [registration.get(h, 0.0) for h in range(HARMONICS)]
    return polar(amps, [0.0] * HARMONICS)


# (F1, F2, F3) in Hz of a low adult voice.
VOWELS = {
    "A": (730.0, 1090.0, 2440.0),
    "E": (530.0, 1840.0, 2480.0),
    "I": (270.0, 2290.0, 3010.0),
    "O": (570.0, 840.0, 2410.0),
    "U": (300.0, 870.0, 2240.0),
}
VOICE_PITCH = 130.0


def vowel(name, seed):
    f1, f2, f3 = VOWELS[name]

    def amp(h):
        f = h * VOICE_PITCH
        resonance = (1.0 * formant(f, f1, 0.18) + 0.6 * formant(f, f2, 0.14) + 0.3 * formant(f, f3, 0.12))
        return h ** -1.0 * (0.05 + resonance) * math.exp(-h / 90.0)

    return polar(envelope(amp), random_phases(seed))


def string(body, decay, seed):
    def amp(h):
        gain = 1.0 + sum(g * formant(h, c, 0.25) for c, g in body)
        return gain / h * math.exp(-h / decay)

    return polar(envelope(amp), random_phases(seed))


# --- closed-form synthesizer families --------------------------------------

def jump_series(jumps):
    """Fourier series of a wave made of straight segments of one slope and the given jumps.

    A jump J at time t (in cycles) contributes J e^(-2 pi i h t) / (2 pi i h) to
    coefficient h; the slope only sets the mean, which is dropped.
    """
    result = [(0.0, 0.0)]
    for h in range(1, HARMONICS):
        c = sum(j * cmath.exp(-2j * math.pi * h * t) for t, j in jumps) / (2j * math.pi * h)
        result.append((-2.0 * c.imag, 2.0 * c.real))
    return result


def pulse(duty):
    return jump_series([(0.0, 2.0), (duty, -2.0)])


def hard_sync(ratio):
    """A saw of `ratio` times the frequency, restarted at every cycle."""
    jumps = [(k / ratio, -2.0) for k in range(1, math.ceil(ratio)) if k / ratio < 1.0]
    jumps.append((0.0, -2.0 * (ratio - math.floor(ratio))))
    return jump_series(jumps)


def bessel(order, x):
    total, term = 0.0, (x / 2.0) ** order / math.factorial(order)
    m = 0
    while True:
        total += term
        m += 1
        term *= -(x / 2.0) ** 2 / (m * (m + order))
        if abs(term) < 1e-18 and m > x:
            return total


def fm(index, ratio):
    """sin(x + index sin(ratio x)) as a harmonic series: sidebands 1 + k ratio with J_k(index)."""
    sines = [0.0] * HARMONICS
    limit = int(index) + 30
    for k in range(-limit, limit + 1):
        amplitude = bessel(abs(k), index) * (-1.0 if k < 0 and k % 2 else 1.0)
        h = 1 + k * ratio
        if h == 0 or abs(h) >= HARMONICS:
            continue
        if h < 0:
            h, amplitude = -h, -amplitude
        sines[h] += amplitude
    return [(a, 0.0) for a in sines]


def resonant_saw(centre):
    amps = envelope(lambda h: (1.0 + 6.0 * formant(h, centre, 0.12)) / h)
    return polar(amps, saw_phases())


# --- scaling and output ------------------------------------------------------

def fft(values):
    """In-place iterative radix-2 FFT of a list of complex numbers."""
    n = len(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            values[i], values[j] = values[j], values[i]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        for start in range(0, n, size):
            w = 1.0
            for k in range(size // 2):
                a = values[start + k]
                b = values[start + k + size // 2] * w
                values[start + k] = a + b
                values[start + k + size // 2] = a - b
                w *= step
        size *= 2
    return values


def peak_of(spectrum):
    """Largest absolute sample of the full-band wave, on a grid fine enough for all harmonics."""
    n = 2 * HARMONICS
    bins = [0j] * n
    for h in range(1, HARMONICS):
        a, b = spectrum[h]
        # x[m] = sum over h of Re((b - i a) e^(2 pi i h m / n)); the forward FFT of the
        # conjugate gives the same sum with e^(-...).
        bins[h] = complex(b, a)
    samples = fft(bins)
    return max(abs(s.real) for s in samples)


def build():
    waves = [
        alto_sax(), clarinet(), bright_saw(), harmonica(), oboe(),
        brass(3.0, 0.8, 30.0, 51), brass(5.0, 1.0, 60.0, 53),
    ]
    waves += [organ(r) for r in ORGAN_REGISTRATIONS]
    waves += [vowel(name, 60 + i) for i, name in enumerate("AEIOU")]
    waves += [string([(3.0, 1.5), (7.0, 1.0), (15.0, 0.8)], 200.0, 71),
              string([(2.0, 2.0), (4.5, 1.2)], 60.0, 73)]
    waves += [pulse(0.5 - 0.055 * i) for i in range(9)]
    waves += [fm(0.5 * (i + 1) ** 1.2, 1) for i in range(9)]
    waves += [fm(2.5, 3)]
    waves += [resonant_saw(2.0 * 1.45 ** i) for i in range(9)]
    waves += [hard_sync(1.45 + 0.6 * i) for i in range(9)]
    assert len(waves) == len(LABELS) == 57
    return waves


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "resources/spectra/dwgs_spectra.bin"
    out = bytearray()
    for spectrum in build():
        scale = PEAK / peak_of(spectrum)
        out += struct.pack("<iff", 0, 0.0, 0.0)
        for h in range(1, HARMONICS):
            a, b = spectrum[h]
            out += struct.pack("<iff", h, a * scale, b * scale)
    with open(path, "wb") as f:
        f.write(out)
    print("wrote %d bytes to %s" % (len(out), path))


if __name__ == "__main__":
    main()
