// The path movement: positions along the steps, node pauses, loops, reversing and the bounds
// of a game step.

#include <gtest/gtest.h>

#include "MoveKindFixture.h"
#include "app/CRunFrame.h"
#include "movements/CMovePath.h"

namespace {

using mvfix::MoveGame;
using objw::PathStepRecord;

// Straight steps: right, down, left (pixels), at a speed.
PathStepRecord right(int16_t length, uint8_t speed, int16_t pause = 0, std::string name = {}) {
    return {speed, 0, length, 0, 16384, 0, length, pause, std::move(name)};
}
PathStepRecord down(int16_t length, uint8_t speed, int16_t pause = 0, std::string name = {}) {
    return {speed, 24, 0, length, 0, 16384, length, pause, std::move(name)};
}

MoveGame pathGame(const std::vector<PathStepRecord>& steps, uint8_t loop, uint8_t repos,
                  uint8_t reverse) {
    return MoveGame({{1, mvfix::movement(5, objw::pathData(0, 100, loop, repos, reverse, steps))}},
                    {{1, 100, 100}});
}

// Positions after each tick.
std::vector<std::pair<int32_t, int32_t>> positions(MoveGame& g, int ticks) {
    std::vector<std::pair<int32_t, int32_t>> list;
    for (int t = 0; t < ticks; ++t) {
        g.tick();
        list.emplace_back(g.object().hoX, g.object().hoY);
    }
    return list;
}

using Positions = std::vector<std::pair<int32_t, int32_t>>;

TEST(PathMove, StepsCarryTheirTimeOverNodesAndEndWithoutLoop) {
    // Speed 64: 8 pixels per tick. Right 12, down 12: the node at (112, 100) is passed inside
    // the second tick, which goes on 4 pixels down.
    MoveGame g = pathGame({right(12, 64), down(12, 64)}, 0, 0, 0);
    ASSERT_TRUE(g.started);
    EXPECT_EQ(positions(g, 4), (Positions{{108, 100}, {112, 104}, {112, 112}, {112, 112}}));
    auto& mv = g.movement<CMovePath>();
    EXPECT_EQ(mv.MT_Speed, 0);
    EXPECT_EQ(mv.rmStopSpeed, 0);                  // ended, not stopped
    EXPECT_NE(g.object().pathMarks().hoMark2, 0);  // the end of the path was reached
}

TEST(PathMove, LoopWithRepositionJumpsBackToTheStart) {
    MoveGame g = pathGame({right(16, 64)}, 1, 1, 0);
    ASSERT_TRUE(g.started);
    EXPECT_EQ(positions(g, 4), (Positions{{108, 100}, {100, 100}, {108, 100}, {100, 100}}));
}

TEST(PathMove, ReverseAtTheEndRunsBackFacingTheOtherWay) {
    MoveGame g = pathGame({right(16, 64), down(8, 64)}, 1, 0, 1);
    ASSERT_TRUE(g.started);
    const Positions p = positions(g, 5);
    EXPECT_EQ(p, (Positions{{108, 100}, {116, 100}, {116, 108}, {116, 100}, {108, 100}}));
    EXPECT_EQ(g.object().roc->rcDir, 16);
    // Back at the start, with a loop, it turns forwards again.
    g.tick();
    EXPECT_EQ(g.object().hoX, 100);
    EXPECT_EQ(g.object().roc->rcDir, 0);
    g.tick();
    EXPECT_EQ(g.object().hoX, 108);
}

TEST(PathMove, NodePauseHoldsTheObjectAndStartCutsItShort) {
    // Step 1 pauses 5 (100 ms = five 20 ms ticks) at its start node.
    MoveGame g = pathGame({right(8, 64), down(16, 64, 5)}, 0, 0, 0);
    ASSERT_TRUE(g.started);
    const Positions p = positions(g, 8);
    // The pause counts down over ticks 2 to 6; the object moves on in the tick it ends.
    EXPECT_EQ(p, (Positions{{108, 100},
                            {108, 100},
                            {108, 100},
                            {108, 100},
                            {108, 100},
                            {108, 108},
                            {108, 116},
                            {108, 116}}));

    MoveGame h = pathGame({right(8, 64), down(16, 64, 5)}, 0, 0, 0);
    ASSERT_TRUE(h.started);
    h.tick();
    EXPECT_EQ(h.object().roc->rcSpeed, 0);
    h.movement<CMovePath>().start();
    h.tick();
    EXPECT_EQ(h.object().hoY, 108);
}

TEST(PathMove, ReverseInTheMiddleOfAStepGoesBackAlongIt) {
    MoveGame g = pathGame({right(40, 16)}, 0, 0, 0);  // 2 pixels per tick
    ASSERT_TRUE(g.started);
    for (int t = 0; t < 5; ++t) g.tick();
    ASSERT_EQ(g.object().hoX, 110);
    auto& mv = g.movement<CMovePath>();
    mv.reverse();
    EXPECT_EQ(mv.MT_Calculs >> 16, 30);
    EXPECT_EQ(g.object().roc->rcDir, 16);
    g.tick();
    EXPECT_EQ(g.object().hoX, 108);
}

TEST(PathMove, GotoNodeStopsAtTheNamedNode) {
    MoveGame g = pathGame({right(8, 64), right(8, 64, 0, "Gate"), right(8, 64)}, 0, 0, 0);
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMovePath>();
    mv.mtGotoNode("gate");
    const Positions p = positions(g, 3);
    EXPECT_EQ(p, (Positions{{108, 100}, {108, 100}, {108, 100}}));
    EXPECT_EQ(g.object().pathMarks().hoMT_NodeName, "Gate");
    EXPECT_EQ(mv.MT_Speed, 0);
}

TEST(PathMove, LoopOfZeroLengthStepsEndsTheGameStep) {
    MoveGame g = pathGame({right(0, 50), down(0, 50)}, 1, 0, 0);
    ASSERT_TRUE(g.started);
    g.tick();  // would never return without a bound on the steps entered
    g.tick();
    EXPECT_EQ(g.object().hoX, 100);
    EXPECT_EQ(g.object().hoY, 100);
}

TEST(PathMove, TimerBudgetAboveSixteenBitsIsKept) {
    // A timer coefficient of 300 gives a budget of 76800 (256 per game step), which a 16-bit
    // count would cut to 11264.
    MoveGame g = pathGame({right(1000, 10)}, 0, 0, 0);
    ASSERT_TRUE(g.started);
    CRun& run = g.harness.run();
    run.rhFrame->leFlags |= CRunFrame::LEF_TIMEDMVTS;
    run.rhFrame->m_dwMvtTimerBase = 15000;  // 20 ms x 0.001 x 15000 = 300
    g.tick();
    ASSERT_DOUBLE_EQ(run.rh4MvtTimerCoef, 300.0);
    // Speed 10 is 1.25 pixels per game step: 375 pixels.
    EXPECT_EQ(g.object().hoX, 100 + 375);
}

}  // namespace
