// The expression evaluator on a 20-token arithmetic expression and a string concatenation,
// reported as time per token (the counter reads in seconds: "45n" is 45 ns per token), against
// native arithmetic as the baseline of the run.
#include <benchmark/benchmark.h>

#include "EventWriter.h"
#include "PxtWriter.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"

namespace {

// An expression parameter in its own buffer.
struct Parameter {
    explicit Parameter(const ExpressionWriter& e)
        : bytes(paramBytes(expressionParam(e))), tokens(e.tokenCount() + 1) {}
    eventParam param() { return eventParam(bytes.data()); }
    Bytes bytes;
    size_t tokens;  // the end token included
};

// 1 + 2 * 3 - 4 / 2 + 5 * 6 mod 7 - 8 + 9 * 10: 10 operands, 9 operators and the end.
ExpressionWriter arithmetic() {
    ExpressionWriter e;
    e.integer(1)
        .add()
        .integer(2)
        .mul()
        .integer(3)
        .sub()
        .integer(4)
        .div()
        .integer(2)
        .add()
        .integer(5)
        .mul();
    e.integer(6).mod().integer(7).sub().integer(8).add().integer(9).mul().integer(10);
    return e;
}

// "ab" + "cd" + "ef" + "gh" + "ij": five string constants, four operators and the end.
ExpressionWriter concatenation() {
    ExpressionWriter e;
    e.textIndex(0);
    for (uint16_t i = 1; i < 5; ++i) e.add().textIndex(i);
    return e;
}

void reportPerToken(benchmark::State& state, size_t tokens) {
    state.counters["time_per_token"] = benchmark::Counter(
        static_cast<double>(tokens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ArithmeticExpression(benchmark::State& state) {
    CEventProgram program;
    CExpressionEvaluator ev(nullptr, &program);
    Parameter p(arithmetic());
    for (auto _ : state) benchmark::DoNotOptimize(ev.get_EventExpressionInt(p.param()));
    reportPerToken(state, p.tokens);
}
BENCHMARK(BM_ArithmeticExpression);

void BM_StringExpression(benchmark::State& state) {
    CEventProgram program;
    program.allocatedStrings = {"ab", "cd", "ef", "gh", "ij"};
    CExpressionEvaluator ev(nullptr, &program);
    Parameter p(concatenation());
    for (auto _ : state)
        benchmark::DoNotOptimize(ev.get_EventExpressionStringNoCopy(p.param()).size());
    reportPerToken(state, p.tokens);
}
BENCHMARK(BM_StringExpression);

// The same arithmetic written in C++ on values the compiler cannot fold, per token.
void BM_NativeArithmeticBaseline(benchmark::State& state) {
    int32_t v[10] = {1, 2, 3, 4, 2, 5, 6, 7, 8, 9};
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        int32_t r = v[0] + v[1] * (v[2] - v[3] / v[4]) + v[5] * (v[6] % v[7]) - v[8] + v[9] * 10;
        benchmark::DoNotOptimize(r);
    }
    reportPerToken(state, 20);
}
BENCHMARK(BM_NativeArithmeticBaseline);

}  // namespace
