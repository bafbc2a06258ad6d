// The gesture recognizer: a drawn stroke of 64 points matched against 16 templates, and against
// one (BM_RecognizeAgainstOneTemplate, the baseline: the stroke's own normalisation and one
// match).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "extensions/multitouch/PDollarRecognizer.h"

namespace {

// A wave of `points` points whose shape changes with `k`.
std::vector<GPoint> wave(int k, int points) {
    std::vector<GPoint> p;
    for (int i = 0; i < points; ++i) {
        const double t = static_cast<double>(i) / (points - 1);
        p.push_back(
            {t * 100, 30 * std::sin(t * (k + 1) * 3.0) + (k % 3) * t * 20, k % 2 ? 0 : i / 32});
    }
    return p;
}

void recognizeAgainst(benchmark::State& state, int templates) {
    PDollarRecognizer r;
    for (int k = 0; k < templates; ++k)
        r.AddGesture(std::string("g").append(std::to_string(k)), wave(k, 40));
    const std::vector<GPoint> stroke = wave(7, 64);
    for (auto _ : state) {
        r.Recognize(stroke);
        benchmark::DoNotOptimize(r.gesturePercent);
    }
}

void BM_RecognizeAgainst16Templates(benchmark::State& state) {
    recognizeAgainst(state, 16);
}
BENCHMARK(BM_RecognizeAgainst16Templates);

void BM_RecognizeAgainstOneTemplate(benchmark::State& state) {
    recognizeAgainst(state, 1);
}
BENCHMARK(BM_RecognizeAgainstOneTemplate);

}  // namespace
