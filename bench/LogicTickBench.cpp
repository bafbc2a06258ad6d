// The logic of a busy game in one tick, without drawing: 10,000 ball movers with 4-frame
// animations in two object infos of 5,000 each, on a 2048 x 1536 frame holding one obstacle
// backdrop, and 100 events: a collision between the two infos, a backdrop collision that
// bounces the first, two play-area events that bounce both, and 96 compares alternating the
// infos ("value A = k", "X < k", "Y < k") each setting value B. BM_LogicTick reads against one
// pass of BM_Baseline_PointerLoop (10 million compare-and-set evaluations, in EventBench) and
// against BM_Baseline_LogicTick, the same work done by hand on contiguous structs with a
// uniform grid for the collisions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "BenchApplication.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "run/CObject.h"

namespace {

// Both infos together give 10,000 objects. The total plus one, 10,001, is later cast to int16_t
// for maxObjects, so raising kPerInfo above 16,383 would overflow it.
constexpr int kPerInfo = 5000, kObjects = 2 * kPerInfo, kCompares = 96;
constexpr int32_t kWidth = 2048, kHeight = 1536;
constexpr int32_t kWallX = 1000, kWallY = 700, kWallW = 64, kWallH = 64;
constexpr int16_t ACTIVE = 2;
constexpr int16_t CND_LEFT = -12, CND_BACKDROP = -13, CND_COLLISION = -14, CND_COMPARE_Y = -16,
                  CND_COMPARE_X = -17, CND_COMPARE_VALUE = -27;
constexpr int16_t ACT_BOUNCE = 9, ACT_SET_VALUE = 31, ACT_ADD_VALUE = 32;
constexpr int16_t CODE_INDEX = 50, CODE_EXPRESSION = 22, CODE_BORDERS = 10;
constexpr int16_t EQUAL = 0, LOWER = 3;

EventRecord setValue(int16_t oi, int16_t n, int32_t v) {
    return action(ACTIVE, ACT_SET_VALUE,
                  {shortParam(CODE_INDEX, n), expressionParam(ExpressionWriter().integer(v))}, oi);
}

// Makes 1 + 1 + 2 + 96 = 100 groups. The baseline repeats this work by hand, so a change to an
// event here needs the same change there or the two timings stop being comparable.
std::vector<GroupRecord> program(int16_t a, int16_t b) {
    std::vector<GroupRecord> groups;
    groups.push_back(eventGroup(
        {condition(ACTIVE, CND_COLLISION, {objectParam(b, ACTIVE)}, a)},
        {action(ACTIVE, ACT_ADD_VALUE,
                {shortParam(CODE_INDEX, 2), expressionParam(ExpressionWriter().integer(1))}, a)}));
    groups.push_back(
        eventGroup({condition(ACTIVE, CND_BACKDROP, {}, a)}, {action(ACTIVE, ACT_BOUNCE, {}, a)}));
    for (int16_t oi : {a, b})
        groups.push_back(
            eventGroup({condition(ACTIVE, CND_LEFT, {shortParam(CODE_BORDERS, 15)}, oi)},
                       {action(ACTIVE, ACT_BOUNCE, {}, oi)}));
    // k % 2 picks the info and k % 3 the kind of test, so the pattern repeats every six groups and
    // each info gets 16 tests of each kind. For example k = 4 gives info a, "X < 64", and sets
    // value 1 to 4.
    for (int k = 0; k < kCompares; ++k) {
        const int16_t oi = k % 2 ? b : a;
        const ExpressionWriter value = ExpressionWriter().integer(k * 16);
        EventRecord cnd;
        switch (k % 3) {
            case 0:
                cnd = condition(
                    ACTIVE, CND_COMPARE_VALUE,
                    {shortParam(CODE_INDEX, 0),
                     expressionParam(ExpressionWriter().integer(k % 8), CODE_EXPRESSION, EQUAL)},
                    oi);
                break;
            case 1:
                cnd = condition(ACTIVE, CND_COMPARE_X,
                                {expressionParam(value, CODE_EXPRESSION, LOWER)}, oi);
                break;
            default:
                cnd = condition(ACTIVE, CND_COMPARE_Y,
                                {expressionParam(value, CODE_EXPRESSION, LOWER)}, oi);
                break;
        }
        groups.push_back(eventGroup({alwaysCondition(cnd)}, {setValue(oi, 1, k)}));
    }
    return groups;
}

// Fills a and b as well as returning the file bytes. Both handles must be set before program(a, b)
// runs, because the events name the objects by them.
std::vector<uint8_t> application(int16_t& a, int16_t& b) {
    GameWriter game;
    a = benchsupport::addBall(game, "A");
    b = benchsupport::addBall(game, "B");
    const int16_t wallImage = game.addImage(kWallW, kWallH);
    const int16_t wall = game.addBackdrop("Wall", {1, 1, kWallW, kWallH, wallImage});
    GameFrame f;
    f.width = kWidth;
    f.height = kHeight;
    f.virtualRect = std::array<int32_t, 4>{0, 0, kWidth, kHeight};
    // One object of each info is placed here, so the benchmark creates only the other 4,999 of
    // each.
    f.place(wall, kWallX, kWallY).place(a, 10, 10).place(b, 20, 20);
    f.randomSeed = 99;
    EventHeaderRecord header = eventHeaderWithCounts();
    header.maxObjects = static_cast<int16_t>(kObjects + 1);
    setFrameProgram(f, program(a, b), header);
    game.addFrame(f);
    return game.build();
}

// Where object n of an info starts: spread over the frame, off the wall.
std::array<int32_t, 2> placeOf(int n, int info) {
    // The modulus keeps x in 0..2031 and y in 0..1519, which leaves 16 pixels to the right and
    // bottom sides. For n = 100 and info = 1: x = 3711 % 2032 = 1679, y = 5329 % 1520 = 769.
    return {(n * 37 + info * 11) % (kWidth - 16), (n * 53 + info * 29) % (kHeight - 16)};
}

void BM_LogicTick(benchmark::State& state) {
    int16_t a = 0, b = 0;
    CFile file;
    CRunApp app;
    CFrameRunner runner{app};
    // a and b hold their handles only once application() has run as this call's argument, so they
    // may be used only after it.
    if (!benchsupport::startFirstFrame(file, app, runner, application(a, b))) {
        state.SkipWithError("the frame did not start");
        return;
    }
    CRun& rh = runner.run();
    double now = 0;
    // Time moves by 16 at each read, whatever the real time, so a slow machine does not make the
    // objects move further per tick.
    rh.clock = [&now] { return now += 16.0; };
    for (int info = 0; info < 2; ++info)
        for (int n = 1; n < kPerInfo; ++n) {
            // n starts at 1 because the frame already placed the first object of each info.
            const auto [x, y] = placeOf(n, info);
            rh.f_CreateObject(-1, info ? b : a, x, y, 0, 0, 0, -1);
        }
    // Value A gets 0 to 7, the range that the "value A = k % 8" compares test. Slots without an
    // object or without values are passed over.
    for (int n = 0; n < kObjects; ++n)
        if (CObject* ho = rh.getObject(n); ho && ho->rov) ho->rov->rvValues[0].forceInt(n % 8);
    // The counter divides by kObjects, so a smaller population would report a wrong time per
    // object.
    if (rh.rhNObjects != kObjects) {
        state.SkipWithError("not every object was made");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(runner.doRunLoop());
    // The inverted rate is time per iteration divided by kObjects: a tick of 10 ms reads as 1
    // microsecond per object.
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LogicTick)->Unit(benchmark::kMillisecond);

// Baseline: the same objects as contiguous structs, stepped by hand, filed in a uniform grid of
// 64-pixel cells for the collisions between the two infos, then the compares.
struct PlainMover {
    // The position is 16.16 fixed point, with whole pixels in x and y and the low 16 bits in fracX
    // and fracY. dir stays in 0..31 and frame in 0..3.
    int32_t x, y, fracX, fracY, dir, animCounter, frame;
    // The box is derived from x and y at each step; x2 and y2 are exclusive.
    int32_t x1, y1, x2, y2;
    // Slot 0 is tested by the compares, slot 1 is set by them, and slot 2 counts collisions.
    int32_t values[3];
    int32_t info;
    // The result of the previous step, kept so that a lasting overlap is counted once.
    bool colliding;
};

void BM_Baseline_LogicTick(benchmark::State& state) {
    const benchsupport::Directions directions;
    const auto& [cosines, sines] = directions;
    std::vector<PlainMover> movers;
    for (int info = 0; info < 2; ++info)
        for (int n = 0; n < kPerInfo; ++n) {
            const auto [x, y] = placeOf(n, info);
            movers.push_back(
                {x, y, 0, 0, (n * 7 + info) % 32, 0, 0, 0, 0, 0, 0, {n % 8, 0, 0}, info, false});
        }
    // The extra column and row take coordinates on the far sides: 2048 / 64 is column 32, so there
    // are 33 columns and 25 rows.
    constexpr int32_t kCell = 64, kCols = kWidth / kCell + 1, kRows = kHeight / kCell + 1;
    std::vector<std::vector<int32_t>> cells(static_cast<size_t>(kCols * kRows));
    auto cellOf = [](int32_t x, int32_t y) {
        // Positions outside the frame fall into the border cells instead of indexing out of the
        // vector. For (1000, 700): row 10, column 15, cell 10 * 33 + 15 = 345.
        return std::clamp(y / kCell, 0, kRows - 1) * kCols + std::clamp(x / kCell, 0, kCols - 1);
    };
    constexpr int32_t kSpeed = 20 * 8;
    for (auto _ : state) {
        // Clearing keeps each cell's capacity, so later steps seldom allocate.
        for (auto& c : cells) c.clear();
        for (size_t i = 0; i < movers.size(); ++i) {
            PlainMover& m = movers[i];
            const int64_t fx = (int64_t{m.x} << 16) + m.fracX +
                               int64_t{cosines[static_cast<size_t>(m.dir)]} * kSpeed / 64;
            const int64_t fy = (int64_t{m.y} << 16) + m.fracY +
                               int64_t{sines[static_cast<size_t>(m.dir)]} * kSpeed / 64;
            // The shift rounds down and the mask keeps the matching non-negative remainder, so
            // negative positions recombine exactly: -0.5 is stored as -1 and 32768.
            m.x = static_cast<int32_t>(fx >> 16);
            m.y = static_cast<int32_t>(fy >> 16);
            m.fracX = static_cast<int32_t>(fx & 0xFFFF);
            m.fracY = static_cast<int32_t>(fy & 0xFFFF);
            // 50 per step against a limit of 100 advances the frame at every second step.
            m.animCounter += 50;
            if (m.animCounter >= 100) {
                m.animCounter -= 100;
                m.frame = (m.frame + 1) & 3;
            }
            m.x1 = m.x, m.y1 = m.y, m.x2 = m.x + 8, m.y2 = m.y + 8;
            // The wall bounces the first info; the play area's sides bounce both.
            const bool onWall = m.info == 0 && m.x2 > kWallX && m.x1 < kWallX + kWallW &&
                                m.y2 > kWallY && m.y1 < kWallY + kWallH;
            // Adding 16 of 32 directions turns the mover around, for example 4 to 20. The move is
            // kept, so it heads back from where it is at the next step.
            if (onWall || m.x1 < 0 || m.x2 > kWidth || m.y1 < 0 || m.y2 > kHeight)
                m.dir = (m.dir + 16) & 31;
            // Only the second info is filed, each object once, by its top left corner after the
            // move.
            if (m.info == 1)
                cells[static_cast<size_t>(cellOf(m.x, m.y))].push_back(static_cast<int32_t>(i));
        }
        // Each object of the first info against the second's objects in the cells it touches.
        for (PlainMover& m : movers) {
            // This needs a loop of its own: the grid is complete only when every mover has
            // stepped.
            if (m.info != 0) continue;
            bool hit = false;
            // The search starts 8 pixels early because a box filed in the cell before can reach
            // into this one. With m.x1 = 66, an object at x = 60 lies in column 0 but extends to
            // 68, so column 0 must be searched too.
            const int32_t c0 = std::clamp((m.x1 - 8) / kCell, 0, kCols - 1),
                          c1 = std::clamp(m.x2 / kCell, 0, kCols - 1);
            const int32_t r0 = std::clamp((m.y1 - 8) / kCell, 0, kRows - 1),
                          r1 = std::clamp(m.y2 / kCell, 0, kRows - 1);
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c)
                    for (int32_t j : cells[static_cast<size_t>(r * kCols + c)]) {
                        const PlainMover& o = movers[static_cast<size_t>(j)];
                        // The strict comparisons mean that boxes which only share an edge do not
                        // hit.
                        hit |= m.x1 < o.x2 && o.x1 < m.x2 && m.y1 < o.y2 && o.y1 < m.y2;
                    }
            // Counts the start of an overlap: three steps in a row with a hit add 1, not 3.
            if (hit && !m.colliding) ++m.values[2];
            m.colliding = hit;
        }
        // The same info, kind and limit for each k as in program(). The order of k matters, since
        // the last match decides values[1].
        for (int k = 0; k < kCompares; ++k) {
            const int32_t info = k % 2, kind = k % 3, limit = k * 16;
            for (PlainMover& m : movers) {
                if (m.info != info) continue;
                const bool match = kind == 0   ? m.values[0] == k % 8
                                   : kind == 1 ? m.x < limit
                                               : m.y < limit;
                if (match) m.values[1] = k;
            }
        }
        // Together with the clobber this makes the stores observable, so the compiler cannot drop
        // work whose results are never read.
        benchmark::DoNotOptimize(movers.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline_LogicTick)->Unit(benchmark::kMillisecond);

}  // namespace
