#include "tools/assets/SoundEffects.h"

#include "tools/assets/Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Samples = std::vector<float>;

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr double Rate = SoundSampleRate;
constexpr float LoopPeak = 0.6f;    // loops are heard for long: a little quieter
constexpr float OneShotPeak = 0.8f;
constexpr double FadeIn = 0.003;    // seconds of a one-shot's fade from silence
constexpr double FadeOut = 0.06;    // and back to it

int frameCount(double seconds) { return static_cast<int>(std::lround(seconds * Rate)); }

double timeOf(int i) { return i / Rate; }

// White noise in [-1, 1), the same for the same seed and index.
double noise(std::uint32_t seed, int i) { return latticeValue(i, 0, seed) * 2.0 - 1.0; }

// A value in [0, 1) for the seed and index: random choices made once.
double pick(std::uint32_t seed, int i) { return latticeValue(i, 1, seed); }

Samples whiteNoise(int count, std::uint32_t seed)
{
    Samples out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<float>(noise(seed, i));
    return out;
}

// Two-pole low-pass (two one-pole stages, 12 dB per octave) whose cutoff
// (Hz) may change with time. A loop is filtered as a circle: a first round
// sets the filter's memory, the second is kept, so its end runs smoothly
// into its start.
Samples lowPass(const Samples& in, const std::function<double(double)>& cutoff, bool loop)
{
    Samples out(in.size());
    double first = 0.0;
    double second = 0.0;
    for (int round = loop ? 0 : 1; round < 2; ++round)
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double a = 1.0 - std::exp(-TwoPi * cutoff(timeOf(static_cast<int>(i))) / Rate);
            first += a * (in[i] - first);
            second += a * (first - second);
            out[i] = static_cast<float>(second);
        }
    return out;
}

Samples lowPass(const Samples& in, double cutoff, bool loop)
{
    return lowPass(in, [cutoff](double) { return cutoff; }, loop);
}

// Noise between two cutoffs: the low-pass at `high` minus the one at `low`.
Samples bandNoise(int count, std::uint32_t seed, double low, double high, bool loop)
{
    const Samples white = whiteNoise(count, seed);
    const Samples upper = lowPass(white, high, loop);
    const Samples lower = lowPass(white, low, loop);
    Samples out(white.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = upper[i] - lower[i];
    return out;
}

// Adds `voice(t)` for t from `start` over `seconds` (clipped to the sound);
// in a loop the part past the end wraps round to the start.
void addAt(Samples& out, double start, double seconds, bool loop, const std::function<double(double)>& voice)
{
    const int first = frameCount(start);
    const int count = frameCount(seconds);
    const int size = static_cast<int>(out.size());
    for (int i = 0; i < count; ++i) {
        int at = first + i;
        if (loop)
            at %= size;
        else if (at >= size)
            break;
        out[static_cast<std::size_t>(at)] += static_cast<float>(voice(timeOf(i)));
    }
}

void scale(Samples& samples, float peak)
{
    float largest = 0.0f;
    for (const float s : samples)
        largest = std::max(largest, std::abs(s));
    if (largest > 0.0f)
        for (float& s : samples)
            s *= peak / largest;
}

// Raised-cosine fades over the first and last samples of a one-shot.
void fadeEnds(Samples& samples)
{
    const int in = frameCount(FadeIn);
    const int out = frameCount(FadeOut);
    const int size = static_cast<int>(samples.size());
    for (int i = 0; i < in && i < size; ++i)
        samples[static_cast<std::size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / in));
    for (int i = 0; i < out && i < size; ++i)
        samples[static_cast<std::size_t>(size - 1 - i)] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / out));
}

SynthesisedSound oneShot(Samples samples)
{
    scale(samples, OneShotPeak);
    fadeEnds(samples);
    return {std::move(samples), false};
}

SynthesisedSound loop(Samples samples)
{
    scale(samples, LoopPeak);
    return {std::move(samples), true};
}

// Decaying envelope: a linear rise over `attack` seconds, then e^(-t / decay).
double envelope(double t, double attack, double decay)
{
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A tone whose frequency glides exponentially from `from` to `to` (Hz) with
// time constant `glide`: its phase at time t.
double glidePhase(double t, double from, double to, double glide)
{
    return TwoPi * (to * t + (from - to) * glide * (1.0 - std::exp(-t / glide)));
}

// Diesel rumble: harmonics of a 36 Hz firing rate with fixed random phases,
// a noise bed pulsing with each firing, a slow swell. 1 s loop.
SynthesisedSound engine()
{
    constexpr double Firing = 36.0; // whole cycles per second, so per loop
    constexpr int Harmonics = 18;
    const int n = frameCount(1.0);
    const Samples bed = lowPass(whiteNoise(n, 11), 500.0, true);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double tone = 0.0;
        for (int k = 1; k <= Harmonics; ++k)
            tone += std::sin(TwoPi * k * Firing * t + TwoPi * pick(12, k)) / std::pow(k, 0.9);
        const double pulse = std::pow(std::max(0.0, std::cos(TwoPi * Firing * t)), 6.0);
        const double swell = 1.0 + 0.15 * std::sin(TwoPi * 6.0 * t);
        out[static_cast<std::size_t>(i)] = static_cast<float>(swell * (0.5 * tone + 3.0 * bed[i] * (0.4 + pulse)));
    }
    return loop(out);
}

// Electric motor whine: 180 Hz and overtones with a gear ripple and a
// little brush noise. 0.5 s loop.
SynthesisedSound servo()
{
    constexpr double Whine = 180.0; // 90 whole cycles per loop
    const int n = frameCount(0.5);
    const Samples brush = bandNoise(n, 21, 1500.0, 4000.0, true);
    const double overtones[][2] = {{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.3}, {4.0, 0.15}, {6.0, 0.08}};
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double tone = 0.0;
        for (const auto& o : overtones)
            tone += o[1] * std::sin(TwoPi * o[0] * Whine * t);
        const double ripple = 1.0 + 0.25 * std::sin(TwoPi * 24.0 * t);
        out[static_cast<std::size_t>(i)] = static_cast<float>(ripple * tone + 1.5 * brush[i]);
    }
    return loop(out);
}

// A soft organ-like tone at 330 Hz with a gentle vibrato and tremolo; the
// game raises it by pitch. 1 s loop.
SynthesisedSound charge()
{
    constexpr double Tone = 330.0;
    const int n = frameCount(1.0);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double phase = TwoPi * Tone * t + 0.3 * std::sin(TwoPi * 6.0 * t);
        const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
        out[static_cast<std::size_t>(i)] = static_cast<float>((1.0 + 0.1 * std::sin(TwoPi * 8.0 * t)) * tone);
    }
    return loop(out);
}

// The cannon: a short crack, a low boom, a falling thump and a rumbling tail.
SynthesisedSound report()
{
    const int n = frameCount(1.4);
    const Samples crack = bandNoise(n, 31, 900.0, 6000.0, false);
    const Samples boom = lowPass(whiteNoise(n, 32), 300.0, false);
    const Samples tail = lowPass(whiteNoise(n, 33), 150.0, false);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double thump = std::sin(glidePhase(t, 90.0, 35.0, 0.12)) * envelope(t, 0.004, 0.18);
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(0.6 * crack[i] * envelope(t, 0.001, 0.025) + 3.0 * boom[i] * envelope(t, 0.003, 0.25)
                               + 0.9 * thump + 4.0 * tail[i] * envelope(t, 0.02, 0.6));
    }
    return oneShot(out);
}

// The shell in flight: a 900 Hz whistle with a slight vibrato over a band of
// air noise. 1 s loop.
SynthesisedSound whistle()
{
    constexpr double Tone = 900.0;
    const int n = frameCount(1.0);
    const Samples air = bandNoise(n, 41, 600.0, 1800.0, true);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double phase = TwoPi * Tone * t + 0.8 * std::sin(TwoPi * 5.0 * t);
        const double tone = std::sin(phase) + 0.15 * std::sin(2.0 * phase);
        out[static_cast<std::size_t>(i)] = static_cast<float>(tone + 2.5 * air[i]);
    }
    return loop(out);
}

// The explosion: noise whose brightness falls from 2 kHz to 200 Hz, a deep
// thump, crackle in the first second and a long rumble.
SynthesisedSound blast()
{
    const int n = frameCount(2.2);
    const Samples body = lowPass(whiteNoise(n, 51), [](double t) { return 200.0 + 1800.0 * std::exp(-t / 0.25); },
                                 false);
    const Samples rumble = lowPass(whiteNoise(n, 52), 120.0, false);
    const Samples crackle = bandNoise(n, 53, 800.0, 3500.0, false);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double thump = std::sin(glidePhase(t, 60.0, 30.0, 0.2)) * envelope(t, 0.005, 0.3);
        out[static_cast<std::size_t>(i)] = static_cast<float>(2.0 * body[i] * envelope(t, 0.003, 0.4) + 0.8 * thump
                                                              + 5.0 * rumble[i] * envelope(t, 0.05, 0.9));
    }
    // Crackle: short bursts at random times, sparser and fainter with time.
    for (int k = 0; k < 24; ++k) {
        const double start = 0.05 + 0.9 * std::pow(pick(54, k), 1.6);
        const double loudness = 0.25 * std::exp(-start / 0.4);
        const int offset = frameCount(start);
        addAt(out, start, 0.03, false, [&](double t) {
            const int at = std::min(n - 1, offset + frameCount(t));
            return loudness * crackle[static_cast<std::size_t>(at)] * 6.0 * envelope(t, 0.002, 0.003);
        });
    }
    return oneShot(out);
}

// A bubble: a sine that rises in pitch as it decays (as a bubble does while
// it reaches the surface).
double bubble(double t, double frequency, double decay)
{
    return std::sin(glidePhase(t, frequency, 1.4 * frequency, 0.03)) * envelope(t, 0.002, decay);
}

// Water struck: a low plop, a hiss of spray, then falling droplets.
SynthesisedSound splash()
{
    const int n = frameCount(1.6);
    const Samples spray = bandNoise(n, 61, 700.0, 4000.0, false);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double plop = std::sin(glidePhase(t, 120.0, 60.0, 0.05)) * envelope(t, 0.004, 0.06);
        out[static_cast<std::size_t>(i)] = static_cast<float>(0.8 * plop + 2.0 * spray[i] * envelope(t, 0.01, 0.2));
    }
    for (int k = 0; k < 30; ++k) {
        const double start = 0.08 + 1.1 * std::pow(pick(62, k), 1.5);
        const double frequency = 600.0 + 1200.0 * pick(63, k);
        const double loudness = 0.5 * std::exp(-start / 0.6);
        addAt(out, start, 0.12, false, [=](double t) { return loudness * bubble(t, frequency, 0.02); });
    }
    return oneShot(out);
}

// Underwater bubbling: bubbles at random times and pitches over a murmur of
// low noise; bubbles that run past the end wrap round. 2 s loop.
SynthesisedSound bubbles()
{
    const int n = frameCount(2.0);
    Samples out = lowPass(whiteNoise(n, 71), 250.0, true);
    for (float& s : out)
        s *= 1.5f;
    for (int k = 0; k < 28; ++k) {
        const double start = 2.0 * pick(72, k);
        const double frequency = 300.0 + 600.0 * pick(73, k);
        const double loudness = 0.4 + 0.6 * pick(74, k);
        addAt(out, start, 0.15, true, [=](double t) { return loudness * bubble(t, frequency, 0.03); });
    }
    return loop(out);
}

// A bell note: partials 1, 2, 3 and 4.2 times the frequency, the higher
// ones fading sooner, struck with a 6 ms attack (no click).
double bell(double t, double frequency)
{
    const double partials[][3] = {{1.0, 1.0, 0.5}, {2.0, 0.4, 0.3}, {3.0, 0.15, 0.2}, {4.2, 0.08, 0.12}};
    double v = 0.0;
    for (const auto& p : partials)
        v += p[1] * std::sin(TwoPi * p[0] * frequency * t) * envelope(t, 0.006, p[2]);
    return v;
}

// The turn passes: two bell notes, G5 then C6.
SynthesisedSound chime()
{
    Samples out(static_cast<std::size_t>(frameCount(1.2)));
    addAt(out, 0.0, 1.2, false, [](double t) { return bell(t, 783.99); });
    addAt(out, 0.13, 1.07, false, [](double t) { return bell(t, 1046.50); });
    return oneShot(out);
}

// A brass-like note: eight harmonics falling as 1/k, a soft attack, a
// settle to sustain, a release at its end and a slow vibrato once held.
double brass(double t, double frequency, double length)
{
    constexpr double VibratoRate = 5.0;    // Hz
    constexpr double VibratoDepth = 0.004; // of the frequency
    const double vibrato = t > 0.3 ? std::sin(TwoPi * VibratoRate * (t - 0.3)) : 0.0;
    const double phase = TwoPi * frequency * t + VibratoDepth * frequency / VibratoRate * vibrato;
    double v = 0.0;
    for (int k = 1; k <= 8; ++k)
        v += std::sin(k * phase) / k;
    const double rise = std::min(1.0, t / 0.02);
    const double settle = 0.7 + 0.3 * std::exp(-t / 0.08);
    const double release = std::clamp((length - t) / 0.08, 0.0, 1.0);
    return v * rise * settle * release;
}

// The match is decided: C5, E5, G5 in quick steps, then the C major chord
// held with C6 on top.
SynthesisedSound fanfare()
{
    Samples out(static_cast<std::size_t>(frameCount(2.6)));
    const double steps[] = {523.25, 659.26, 783.99};
    for (int k = 0; k < 3; ++k)
        addAt(out, 0.16 * k, 0.15, false, [&, k](double t) { return brass(t, steps[k], 0.15); });
    const double chord[] = {523.25, 659.26, 783.99, 1046.50};
    for (const double f : chord)
        addAt(out, 0.48, 1.9, false, [f](double t) { return 0.6 * brass(t, f, 1.9); });
    return oneShot(out);
}

} // namespace

SynthesisedSound synthesiseSound(Sound sound)
{
    switch (sound) {
    case Sound::Engine: return engine();
    case Sound::Servo: return servo();
    case Sound::Charge: return charge();
    case Sound::Report: return report();
    case Sound::Whistle: return whistle();
    case Sound::Blast: return blast();
    case Sound::Splash: return splash();
    case Sound::Bubbles: return bubbles();
    case Sound::Chime: return chime();
    case Sound::Fanfare: return fanfare();
    }
    return {};
}
