#include "EventWriter.h"
#include "MoveFixture.h"
#include "events/CExpressionEvaluator.h"
#include "events/CValue.h"
#include "movements/CMoveBullet.h"
#include "movements/CMoveMouse.h"
#include "movements/CMoveStatic.h"
#include "run/CCreateObjectInfo.h"

using namespace movefix;
using objw::MovementRecord;

namespace {

using Records = std::vector<MovementRecord>;

// What the holder makes of each definition; types without a movement class here run static
// and keep their type.
TEST(MoveHolder, MakesTheMovementOfTheDefinitionOrAStaticOne) {
    struct Case {
        Records movements;
        int32_t type;
        bool mouse;
        int32_t dir;
    };
    const Case cases[] = {
        {{}, 0, false, 0},
        {{{.type = 0, .dirAtStart = 1u << 5}}, 0, false, 5},
        {{{.type = 1, .typeData = objw::shortFields({-10, 10, -10, 10, 0})}}, 1, true, 0},
        {{{.type = 7}}, 7, false, 0},
        {{{.type = 14, .typeData = objw::moduleData({1, 2}), .moduleName = "Nonexistent.mvx"}},
         14,
         false,
         0},
    };
    for (const Case& c : cases) {
        MoverHarness h(c.movements);
        ASSERT_TRUE(h.started);
        CMove* m = h.ho->rom->rmMovement.get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(h.ho->roc->rcMovementType, c.type);
        EXPECT_EQ(dynamic_cast<CMoveMouse*>(m) != nullptr, c.mouse) << c.type;
        EXPECT_EQ(dynamic_cast<CMoveStatic*>(m) != nullptr, !c.mouse) << c.type;
        EXPECT_EQ(h.ho->roc->rcDir, c.dir) << c.type;
        EXPECT_EQ(m->hoPtr, h.ho);
    }
}

TEST(MoveHolder, SwitchesOutsideTheListDoNothing) {
    MoverHarness h(
        Records{{.type = 0}, {.type = 1, .typeData = objw::shortFields({0, 0, 0, 0, 0})}});
    ASSERT_TRUE(h.started);
    CRMvt& rom = *h.ho->rom;
    const CMove* first = rom.rmMovement.get();
    rom.selectMovement(h.ho, -1);
    rom.selectMovement(h.ho, 2);
    rom.previousMovement(h.ho);
    EXPECT_EQ(rom.rmMovement.get(), first);
    rom.nextMovement(h.ho);
    EXPECT_EQ(rom.rmMvtNum, 1);
    EXPECT_EQ(h.ho->roc->rcMovementType, 1);
    rom.nextMovement(h.ho);
    EXPECT_EQ(rom.rmMvtNum, 1);
    rom.previousMovement(h.ho);
    EXPECT_EQ(rom.rmMvtNum, 0);
    EXPECT_TRUE(rom.rmRetired.empty()) << "outside a step a replaced movement goes at once";
}

// A movement whose own step replaces it twice, as the actions of one collision event may, and
// then goes on using its own fields: both replaced movements live until the step returns.
class SwitchingTwice : public CMove {
  public:
    void move() override {
        CObject* ho = hoPtr;
        ho->rom->selectMovement(ho, 1);
        ho->rom->selectMovement(ho, 0);
        rmAcc = 7;
        seenX = hoPtr->hoX;
        retiredDuringStep = ho->rom->rmRetired.size();
    }
    int32_t seenX = 0;
    size_t retiredDuringStep = 0;
};

TEST(MoveHolder, TwoReplacementsInOneStepAreReleasedAfterIt) {
    MoverHarness h(Records{{.type = 0}, {.type = 0}});
    ASSERT_TRUE(h.started);
    CRMvt& rom = *h.ho->rom;
    auto probe = std::make_unique<SwitchingTwice>();
    probe->hoPtr = h.ho;
    SwitchingTwice* running = probe.get();
    rom.rmMovement = std::move(probe);
    rom.move();
    EXPECT_TRUE(rom.rmRetired.empty());
    EXPECT_NE(rom.rmMovement.get(), running);
    EXPECT_NE(dynamic_cast<CMoveStatic*>(rom.rmMovement.get()), nullptr);
    // The holder's ordinary step then runs the new movement.
    h.tick();
}

TEST(MoveMouse, DirectionOfAJump) {
    struct Case {
        int32_t dx, dy, dir;
    };
    const Case cases[] = {
        {30, -10, 2}, {-20, 0, 16}, {3, 0, 30},   {10, 0, 31},  {0, 5, 24},
        {0, -5, 8},   {5, 5, 28},   {-5, -5, 12}, {1, 100, 24}, {-30, 10, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMoveMouse::directionOf(c.dx, c.dy), c.dir) << c.dx << "," << c.dy;
}

// The object jumps to the pointer clamped to its box (20 pixels around its start), with a
// speed from the jump that it keeps for ten ticks after it stops.
TEST(MoveMouse, FollowsThePointerInsideItsBox) {
    MoverHarness h(Records{{.type = 1, .typeData = objw::shortFields({-20, 20, -20, 20, 0})}});
    ASSERT_TRUE(h.started);
    CRun& rh = h.run();
    const auto step = [&](int32_t mx, int32_t my) {
        rh.rh2MouseX = mx;
        rh.rh2MouseY = my;
        h.movement().move();
    };
    step(130, 90);
    EXPECT_EQ(h.ho->hoX, 120);
    EXPECT_EQ(h.ho->hoY, 90);
    EXPECT_EQ(h.ho->roc->rcSpeed, 120);
    EXPECT_EQ(h.ho->roc->rcDir, 2);
    // Ten ticks with that speed, the jump's included.
    for (int tick = 1; tick < 10; ++tick) {
        step(130, 90);
        EXPECT_EQ(h.ho->roc->rcSpeed, 120) << tick;
    }
    step(130, 90);
    EXPECT_EQ(h.ho->roc->rcSpeed, 0);
    // A stop that is no collision answer leaves the pointer alone until a start.
    ++rh.rh3CollisionCount;
    h.movement().stop();
    step(80, 80);
    EXPECT_EQ(h.ho->hoX, 120);
    h.movement().start();
    step(80, 80);
    EXPECT_EQ(h.ho->hoX, 80);
    EXPECT_EQ(h.ho->hoY, 80);
}

struct ShotGame {
    ShotGame() {
        started = h.started;
        CRun& rh = h.run();
        shooter = h.ho;
        const int slot =
            rh.f_CreateObject(-1, OI_MOVER, 100, 100, 0, CCreateObjectInfo::COF_NOMOVEMENT, 0, -1);
        shot = rh.getObject(slot);
        if (!shot) return;
        shot->roc->rcDir = 0;
        shot->rom->initSimple(shot, CRMvt::MVTYPE_BULLET, 0);
        shot->roc->rcSpeed = 100;
        shooter->hoFlags |= CObject::HOF_SHOOTER;
        bullet()->init2(shooter);
    }
    CMoveBullet* bullet() { return dynamic_cast<CMoveBullet*>(shot->rom->rmMovement.get()); }

    MoverHarness h{Records{{.type = 0}}};
    bool started = false;
    CObject* shooter = nullptr;
    CObject* shot = nullptr;
};

// Without an animation runtime no shooter plays its shooting animation: the shot waits hidden
// until its first step, then flies 12.5 pixels a tick and goes 64 pixels past the play area.
TEST(MoveBullet, WaitsHiddenThenFliesAndLeaves) {
    ShotGame g;
    ASSERT_TRUE(g.started);
    ASSERT_NE(g.bullet(), nullptr);
    EXPECT_TRUE(g.bullet()->MBul_Wait);
    EXPECT_TRUE(g.shot->ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
    EXPECT_EQ(g.shot->roc->rcMaxSpeed, 100);
    EXPECT_EQ(g.bullet()->shooter(), g.shooter);
    g.bullet()->move();
    EXPECT_FALSE(g.bullet()->MBul_Wait);
    EXPECT_FALSE(g.shot->ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
    EXPECT_EQ(g.shot->hoX, 112);
    EXPECT_EQ(g.shot->hoCalculX, 32768);
    const int32_t last = g.h.run().rhLevelSx + 64;
    int ticks = 0;
    while (g.shot->hoCallRoutine && ticks < 100) {
        g.bullet()->move();
        ++ticks;
    }
    EXPECT_GT(g.shot->hoX, last);
    EXPECT_LE(g.shot->hoX - 13, last);
}

TEST(MoveBullet, DestroyedShooterLaunchesItsShotsAndIsNeverMistakenForANewObject) {
    ShotGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.h.run();
    const int16_t slot = g.shooter->hoNumber;
    rh.f_KillObject(slot, false);
    EXPECT_FALSE(g.bullet()->MBul_Wait);

    ShotGame again;
    ASSERT_TRUE(again.started);
    CRun& rh2 = again.h.run();
    const int16_t number = again.shooter->hoNumber;
    rh2.f_KillObject(number, true);  // fast: no shots launched
    rh2.destroy_List();
    const int made = rh2.f_CreateObject(-1, OI_MOVER, 0, 0, 0, 0, 0, number);
    ASSERT_EQ(made, number);
    EXPECT_EQ(again.bullet()->shooter(), nullptr);
}

}  // namespace

namespace {

// Without a movement module the module expressions of an object answer 0, as an integer or a
// double by the expression.
TEST(MoveModuleCalls, ExpressionsWithoutAModuleAnswerZero) {
    MoverHarness h(Records{
        {.type = 14, .typeData = objw::moduleData({1, 2}), .moduleName = "Nonexistent.mvx"}});
    ASSERT_TRUE(h.started);
    const std::pair<int16_t, bool> cases[] = {{35, false}, {36, false}, {37, false}, {38, true},
                                              {39, false}, {42, true},  {43, true}};
    for (auto [number, isDouble] : cases) {
        ParamRecord p = expressionParam(ExpressionWriter().object(2, number, OI_MOVER));
        ByteWriter w;
        w.i16(static_cast<int16_t>(4 + p.data.size()));
        w.i16(p.code);
        w.raw(p.data);
        const CValue& v =
            h.run().evaluator().get_EventExpressionAnyNoCopy(eventParam(w.bytes.data()));
        EXPECT_EQ(v.getType(), isDouble ? CValue::TYPE_DOUBLE : CValue::TYPE_INT) << number;
        EXPECT_EQ(v.getDouble(), 0.0) << number;
    }
}

}  // namespace
