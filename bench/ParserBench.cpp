// The string parser splitting 1 MB of text at two delimiters (a comma and a space), against the
// least work that gives the same tokens: the text turned into UTF-16 and cut at those two
// characters by hand (BM_Tokenize1MB_Baseline, in the same binary).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "extensions/parser/CRunparser.h"

namespace {

constexpr size_t kTextBytes = 1 << 20;

// Words of 3 to 9 letters, some accented, between commas and spaces, up to 1 MB.
std::string megabyteOfText() {
    const char* words[] = {"alpha", "beta", "gamma", "déjà", "epsilon", "zeta", "éta", "theta"};
    std::string text;
    for (size_t i = 0; text.size() < kTextBytes; ++i) {
        text += words[i % 8];
        text += i % 3 ? ',' : ' ';
    }
    text.resize(kTextBytes);
    return text;
}

void BM_Tokenize1MB(benchmark::State& state) {
    const std::string text = megabyteOfText();
    CRunparser parser;
    parser.SP_addDelim(",");
    parser.SP_addDelim(" ");
    for (auto _ : state) {
        parser.setSource(text);
        benchmark::DoNotOptimize(parser.tokenCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["tokens"] = parser.tokenCount();
}
BENCHMARK(BM_Tokenize1MB)->Unit(benchmark::kMillisecond);

void BM_Tokenize1MB_Baseline(benchmark::State& state) {
    const std::string text = megabyteOfText();
    std::vector<std::u16string> tokens;
    for (auto _ : state) {
        const std::u16string units = text::toUtf16(text);
        tokens.clear();
        size_t start = 0;
        for (size_t i = 0; i <= units.size(); ++i) {
            if (i < units.size() && units[i] != u',' && units[i] != u' ') continue;
            if (i > start) tokens.emplace_back(units, start, i - start);
            start = i + 1;
        }
        benchmark::DoNotOptimize(tokens.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_Tokenize1MB_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
