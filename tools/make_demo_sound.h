#pragma once
// The demo game's sounds, synthesised as 16-bit mono samples: a jump, a coin and a short tune
// that loops while a level plays.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace demosound {

constexpr int kRate = 22050;

inline int16_t sample(double v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
}

// A soft square wave: the first three odd harmonics of a sine.
inline double softSquare(double phase) {
    return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
}

// A jump: a square tone sweeping up from 260 to 780 Hz in 180 ms, dying away.
inline std::vector<int16_t> jump() {
    std::vector<int16_t> samples(kRate * 180 / 1000);
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * M_PI * (260 + 520 * t / 0.18) / kRate;
        samples[i] = sample(9000 * std::exp(-t * 10) * softSquare(phase));
    }
    return samples;
}

// A coin: two bright notes, B5 for 60 ms then E6 ringing out for 240 ms.
inline std::vector<int16_t> coin() {
    std::vector<int16_t> samples(kRate * 300 / 1000);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const bool first = t < 0.06;
        const double hz = first ? 988 : 1319, start = first ? 0 : 0.06;
        const double attack = std::min(1.0, (t - start) * 400);
        const double v = std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t);
        samples[i] = sample(20000 * attack * std::exp(-(t - start) * 9) * v / 1.3);
    }
    return samples;
}

// The tune: eight bars of a bouncy melody over a bass line, four seconds at 120 beats a minute,
// made to loop.
inline std::vector<int16_t> tune() {
    // Semitones from A4 (440 Hz); one note an eighth (a quarter of a second); 99 a rest.
    constexpr int kRest = 99;
    const int melody[] = {3, 7, 10, 15, 14, 10, 7,  10, 5,  8, 12, 17, 15, 12,    8, kRest,
                          3, 7, 10, 15, 17, 15, 14, 12, 10, 7, 5,  7,  3,  kRest, 3, kRest};
    const int bass[] = {-21, -21, -14, -14, -16, -16, -9, -9};
    const int eighth = kRate / 4;
    std::vector<int16_t> samples(static_cast<size_t>(eighth) * std::size(melody));
    for (size_t n = 0; n < std::size(melody); ++n) {
        const double hz = 440 * std::pow(2.0, melody[n] / 12.0);
        const double bassHz = 440 * std::pow(2.0, bass[n / 4] / 12.0);
        for (int i = 0; i < eighth; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double at = static_cast<double>(n * eighth + i) / kRate;
            const double envelope = std::min(1.0, i / 200.0) * std::exp(-t * 5);
            const double lead = melody[n] == kRest ? 0 : envelope * softSquare(2 * M_PI * hz * t);
            const double low = std::sin(2 * M_PI * bassHz * at) * std::min(1.0, i / 100.0) *
                               std::min(1.0, (eighth - i) / 100.0);
            samples[n * eighth + i] = sample(2800 * lead + 2200 * low);
        }
    }
    return samples;
}

}  // namespace demosound
