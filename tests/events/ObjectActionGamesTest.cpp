// Small games run headless that create objects by name, shoot projectiles and turn objects
// toward others through their event programs, and spread a value over several objects.
#include <gtest/gtest.h>

#include "../run/CollisionFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "PositionBlock.h"
#include "movements/CRAni.h"
#include "run/CObjInfo.h"
#include "run/CRSpr.h"

using namespace collfix;
using posfix::Block;

namespace {

using E = ExpressionWriter;

constexpr int16_t FRAME = -3, CREATE = -5, ACTIVE = 2;
constexpr int16_t CND_START_OF_FRAME = -1, CND_PICK_IN_ZONE = -6, CND_COMPARE_ACC = -19;
constexpr int16_t ACT_LOOK_AT = 14, ACT_SHOOT = 29, ACT_SHOOT_TOWARD = 30, ACT_SET_VALUE = 31,
                  ACT_SPREAD = 34, ACT_CREATE_BY_NAME = 1, ACT_SET_X = 2, ACT_SET_ACC = 42,
                  ACT_ADD_VALUE = 32;
constexpr int16_t CODE_VALUE_NUMBER = 50, CODE_STRING_EXPRESSION = 45, CODE_SLOT = 25;
constexpr uint32_t DONT_CREATE_AT_START = 0x20000;

EventRecord setValue(int16_t oi, int16_t n, int32_t value) {
    return action(ACTIVE, ACT_SET_VALUE,
                  {shortParam(CODE_VALUE_NUMBER, n), expressionParam(E().integer(value))}, oi);
}

// A position on an object: its hot spot plus an offset.
Block on(int16_t oi, int16_t dx = 0, int16_t dy = 0) {
    Block b;
    b.parent = oi;
    b.x = dx;
    b.y = dy;
    return b;
}

// A gun and a target (static movements, three values each) at the given places, and bullets
// and spare objects that exist only when created.
struct ShootingGame {
    ShootingGame(CPoint gunAt, CPoint targetAt, std::vector<GroupRecord> groups,
                 std::vector<CPoint> spares = {}) {
        const int16_t image = pictureImage(game, solid(8, 8));
        gun = game.addMover("Gun", {image}, {objw::MovementRecord{}});
        target = game.addMover("Target", {image}, {objw::MovementRecord{}});
        bullet = game.addMover("Bullet", {image}, {objw::MovementRecord{}}, DONT_CREATE_AT_START);
        GameFrame f = frameOf(640, 480, 1);
        f.place(gun, gunAt.x, gunAt.y);
        f.place(target, targetAt.x, targetAt.y);
        f.place(bullet, 0, 0);
        for (CPoint p : spares) f.place(target, p.x, p.y);
        setFrameProgram(f, groups);
        game.addFrame(f);
        g = std::make_unique<Game>(game);
        ok = g->ok;
    }
    std::vector<CObject*> objectsOf(int16_t oi) {
        std::vector<CObject*> list;
        for (auto& ho : g->run().rhObjectList)
            if (ho && ho->hoOi == oi) list.push_back(ho.get());
        std::sort(list.begin(), list.end(), [](CObject* a, CObject* b) { return a->hoX < b->hoX; });
        return list;
    }
    CObject& one(int16_t oi) {
        std::vector<CObject*> list = objectsOf(oi);
        if (list.size() != 1) ADD_FAILURE() << list.size() << " objects of " << oi;
        return list.empty() ? *g->run().rhObjectList.front() : *list.front();
    }

    GameWriter game;
    int16_t gun = 0, target = 0, bullet = 0;
    std::unique_ptr<Game> g;
    bool ok = false;
};

// Handles in the order ShootingGame adds them.
constexpr int16_t GUN = 0, TARGET = 1, BULLET = 2;

GroupRecord atStart(std::vector<EventRecord> actions) {
    return eventGroup({condition(FRAME, CND_START_OF_FRAME)}, std::move(actions));
}

// The gun shoots toward the target straight below it: the shot starts at the gun, flies down,
// and is selected for the action that follows the shot.
TEST(ObjectActionGames, ShootTowardAnObject) {
    ShootingGame s({100, 100}, {100, 300},
                   {atStart({action(ACTIVE, ACT_SHOOT_TOWARD,
                                    {on(GUN).shoot(BULLET, 40), on(TARGET).position()}, GUN),
                             setValue(BULLET, 0, 5)})});
    ASSERT_TRUE(s.ok);
    s.g->h->tick();
    CObject& shot = s.one(s.bullet);
    EXPECT_EQ(shot.roc->rcDir, 24);
    EXPECT_EQ(shot.rov->getValue(0).getInt(), 5) << "the new shot is selected";
    EXPECT_TRUE(s.one(s.gun).hoFlags & CObject::HOF_SHOOTER);
    const int32_t y = shot.hoY;
    for (int t = 0; t < 5; ++t) s.g->h->tick();
    EXPECT_EQ(shot.hoX, 100);
    EXPECT_GT(shot.hoY, y) << "it flies toward the target";
}

// A shot in the position's direction, relative to the gun with an offset; a shot that cannot be
// created (an object info that does not exist) changes nothing.
TEST(ObjectActionGames, ShootFromAnOffsetInTheGivenDirection) {
    Block from = on(GUN, 10, 0);
    from.directions = 1u << 16;  // left
    Block nowhere = on(GUN);
    ShootingGame s({200, 100}, {400, 400},
                   {atStart({action(ACTIVE, ACT_SHOOT, {from.shoot(BULLET, 30)}, GUN),
                             action(ACTIVE, ACT_SHOOT, {nowhere.shoot(77, 30, 17)}, GUN)})});
    ASSERT_TRUE(s.ok);
    s.g->h->tick();
    ASSERT_EQ(s.objectsOf(s.bullet).size(), 1u);
    CObject& shot = s.one(s.bullet);
    EXPECT_EQ(shot.roc->rcDir, 16);
    EXPECT_EQ(shot.hoY, 100);
    const int32_t x = shot.hoX;
    EXPECT_LE(x, 210);
    for (int t = 0; t < 5; ++t) s.g->h->tick();
    EXPECT_LT(shot.hoX, x);
    EXPECT_EQ(s.g->run().rhNObjects, 3);
}

// A gun with a shooting animation (6) on a hidden layer: its shot stays hidden, and the gun
// plays animation 6.
TEST(ObjectActionGames, ShotOnAHiddenLayerStaysHiddenWhileTheGunPlaysSix) {
    GameWriter game;
    const int16_t image = pictureImage(game, solid(8, 8));
    const int16_t gun = addGun(game, image);
    const int16_t bullet =
        game.addMover("Bullet", {image}, {objw::MovementRecord{}}, DONT_CREATE_AT_START);
    GameFrame f = frameOf(640, 480, 2);
    f.layers[1].options = 0;
    f.place(gun, 100, 100, 1);
    f.place(bullet, 0, 0, 1);
    setFrameProgram(f, {atStart({action(ACTIVE, ACT_SHOOT, {on(gun).shoot(bullet, 30)}, gun)})});
    game.addFrame(f);
    Game g(game);
    ASSERT_TRUE(g.ok);
    g.h->tick();
    CObject* shooter = nullptr;
    CObject* shot = nullptr;
    for (auto& ho : g.run().rhObjectList)
        if (ho) (ho->hoOi == gun ? shooter : shot) = ho.get();
    ASSERT_TRUE(shooter && shot);
    EXPECT_EQ(shooter->roa->raAnimOn, 6);
    EXPECT_EQ(shot->hoLayer, 1);
    for (int t = 0; t < 10; ++t) {
        EXPECT_TRUE(shot->ros->rsFlags & CRSpr::RSFLAG_HIDDEN) << "tick " << t;
        g.h->tick();
    }
}

// Look at turns the gun toward each target; the target itself does not move.
TEST(ObjectActionGames, LookAtTurnsTowardTheTarget) {
    struct Case {
        CPoint target;
        int32_t dir;
    } cases[] = {
        {{300, 100}, 0},  {{100, 20}, 8},   {{0, 100}, 16},
        {{100, 400}, 24}, {{300, 300}, 28}, {{100, 100}, 24},  // a zero vector points down
    };
    for (const Case& c : cases) {
        ShootingGame s({100, 100}, c.target,
                       {atStart({action(ACTIVE, ACT_LOOK_AT, {on(TARGET).position()}, GUN)})});
        ASSERT_TRUE(s.ok);
        s.g->h->tick();
        EXPECT_EQ(s.one(s.gun).roc->rcDir, c.dir) << c.target.x << "," << c.target.y;
        EXPECT_EQ(s.one(s.target).hoX, c.target.x);
    }
}

// Force animation: a number below 1 forces animation 0, a constant of code 10 is read as it is;
// stop animation stops it.
TEST(ObjectActionGames, ForceAndStopTheAnimation) {
    constexpr int16_t ACT_STOP_ANIM = 15, ACT_FORCE_ANIM = 17, CODE_ANIMATION = 10;
    struct Case {
        const char* name;
        std::vector<EventRecord> actions;
        int32_t forced;
        bool stopped;
    } cases[] = {
        {"-5", {action(ACTIVE, ACT_FORCE_ANIM, {expressionParam(E().integer(-5))}, GUN)}, 1, false},
        {"constant 1",
         {action(ACTIVE, ACT_FORCE_ANIM, {shortParam(CODE_ANIMATION, 1)}, GUN)},
         2,
         false},
        {"stop", {action(ACTIVE, ACT_STOP_ANIM, {}, GUN)}, 0, true},
    };
    for (const Case& c : cases) {
        ShootingGame s({100, 100}, {400, 400}, {atStart(c.actions)});
        ASSERT_TRUE(s.ok);
        s.g->h->tick();
        const CRAni& anim = *s.one(s.gun).roa;
        EXPECT_EQ(anim.raAnimForced, c.forced) << c.name;
        EXPECT_EQ(anim.raAnimStopped, c.stopped) << c.name;
    }
}

// Created by its name in another letter case, at (50, 60); the objects in the zone 0-80 are
// picked by the create object's zone condition in the same tick, the gun at (100, 100) is not.
TEST(ObjectActionGames, CreateByNameThenPickInAZone) {
    Block at;
    at.x = 50;
    at.y = 60;
    ShootingGame s(
        {100, 100}, {400, 400},
        {atStart({action(
             CREATE, ACT_CREATE_BY_NAME,
             {expressionParam(E().text("bULLET"), CODE_STRING_EXPRESSION), at.position()})}),
         eventGroup(
             {alwaysCondition(condition(CREATE, CND_PICK_IN_ZONE, {zoneParam(0, 0, 80, 80)}))},
             {setValue(BULLET, 1, 9), setValue(GUN, 1, 9)})});
    ASSERT_TRUE(s.ok);
    s.g->h->tick();
    s.g->h->tick();
    CObject& made = s.one(s.bullet);
    EXPECT_EQ(made.hoX, 50);
    EXPECT_EQ(made.hoY, 60);
    EXPECT_EQ(made.rov->getValue(1).getInt(), 9);
    EXPECT_EQ(s.one(s.gun).rov->getValue(1).getInt(), 0);
}

// Spread value 5 over three targets gives them 5, 6 and 7 in the order of the action loop.
TEST(ObjectActionGames, SpreadValueCountsThroughTheActionLoop) {
    ByteWriter slot;
    slot.i32(0);
    ShootingGame s({600, 400}, {10, 10},
                   {atStart({action(ACTIVE, ACT_SPREAD,
                                    {shortParam(CODE_VALUE_NUMBER, 2),
                                     expressionParam(E().integer(5)),
                                     {CODE_SLOT, slot.bytes}},
                                    TARGET)})},
                   {{20, 10}, {30, 10}});
    ASSERT_TRUE(s.ok);
    s.g->h->tick();
    std::vector<int32_t> values;
    for (CObject* ho : s.objectsOf(s.target)) values.push_back(ho->rov->getValue(2).getInt());
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int32_t>{5, 6, 7}));
}

// The movement actions reach the object's current movement, and the acceleration compare and
// expression read it back: the gun's acceleration is set to 25, then value 0 counts the ticks in
// which the compare "= 25" keeps the gun and value 1 takes the acceleration expression.
TEST(ObjectActionGames, AccelerationSetComparedAndRead) {
    ByteWriter token;
    token.i16(GUN);
    token.i16(-1);
    ShootingGame s(
        {100, 100}, {400, 400},
        {atStart({action(ACTIVE, ACT_SET_ACC, {expressionParam(E().integer(25))}, GUN),
                  action(ACTIVE, ACT_SET_X, {expressionParam(E().integer(123))}, GUN)}),
         eventGroup(
             {alwaysCondition(
                 condition(ACTIVE, CND_COMPARE_ACC, {expressionParam(E().integer(25))}, GUN))},
             {action(ACTIVE, ACT_ADD_VALUE,
                     {shortParam(CODE_VALUE_NUMBER, 0), expressionParam(E().integer(1))}, GUN),
              action(ACTIVE, ACT_SET_VALUE,
                     {shortParam(CODE_VALUE_NUMBER, 1),
                      expressionParam(E().token(eventCode(ACTIVE, 4), token.bytes))},
                     GUN)})});
    ASSERT_TRUE(s.ok);
    for (int t = 0; t < 3; ++t) s.g->h->tick();
    CObject& gun = s.one(s.gun);
    EXPECT_EQ(gun.hoX, 123) << "through the static movement";
    EXPECT_GE(gun.rov->getValue(0).getInt(), 2);
    EXPECT_EQ(gun.rov->getValue(1).getInt(), 25);
}

}  // namespace
