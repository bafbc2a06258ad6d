// Movements against real backdrops in whole games: a ball bouncing inside walls, a platform
// object landing, stepping up and stopping at a wall, and a movement switched twice by the
// actions of one collision event. The collision events call the movement actions.

#include <gtest/gtest.h>

#include <cstdlib>

#include "../run/CollisionFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "MoveKindFixture.h"
#include "movements/CMoveBall.h"
#include "movements/CMoveBullet.h"
#include "movements/CMovePlatform.h"
#include "movements/CRAni.h"
#include "run/CCreateObjectInfo.h"
#include "run/CRSpr.h"

using namespace collfix;

namespace {

constexpr int16_t ACTIVE = 2;
constexpr int16_t CND_BACKDROP = -13;
constexpr int16_t ACT_STOP = 4, ACT_BOUNCE = 9, ACT_NEXT_MOVEMENT = 11, ACT_PREVIOUS_MOVEMENT = 12,
                  ACT_ADD_VALUE = 32, CODE_VALUE_NUMBER = 50;
constexpr int RIGHT = 8;

EventRecord act(int16_t number, int16_t oi) {
    return action(ACTIVE, number, {}, oi);
}

// Adds 1 to the object's value 0.
EventRecord countIt(int16_t oi) {
    return action(
        ACTIVE, ACT_ADD_VALUE,
        {shortParam(CODE_VALUE_NUMBER, 0), expressionParam(ExpressionWriter().integer(1))}, oi);
}

struct Wall {
    int32_t x, y, w, h;
    int16_t obstacle = OBSTACLE;
};

// A 640 x 480 frame with the walls, one mover at (x, y) and one program group: "the mover
// collides with the backdrop" running the given actions.
struct WalledGame {
    WalledGame(const std::vector<objw::MovementRecord>& movements, int32_t x, int32_t y,
               const std::vector<Wall>& walls, const std::vector<int16_t>& actions) {
        const int16_t image = pictureImage(game, solid(16, 16));
        oi = game.addMover("Mover", {image}, movements);
        GameFrame f = frameOf(640, 480, 1);
        f.place(oi, x, y);
        for (const Wall& w : walls) {
            const int16_t wallImage = pictureImage(game, solid(w.w, w.h));
            const int16_t wall =
                game.addBackdrop("Wall", {w.obstacle, BY_BOX, w.w, w.h, wallImage});
            f.place(wall, w.x, w.y);
        }
        std::vector<EventRecord> acts;
        for (int16_t a : actions) acts.push_back(a == ACT_ADD_VALUE ? countIt(oi) : act(a, oi));
        setFrameProgram(f, {eventGroup({condition(ACTIVE, CND_BACKDROP, {}, oi)}, acts)});
        game.addFrame(f);
        g = std::make_unique<Game>(game);
        ok = g->ok && !g->run().rhObjectList.empty();
    }
    CObject& ho() {
        for (auto& o : g->run().rhObjectList)
            if (o && o->hoOi == oi) return *o;
        ADD_FAILURE() << "no mover";
        return *g->run().rhObjectList.front();
    }
    void tick(int joystick = 0) {
        g->h->hooks->joystick = joystick;
        g->h->tick();
    }
    // Whether the mover's box overlaps a wall.
    bool inWall(const std::vector<Wall>& walls) {
        CObject& o = ho();
        for (const Wall& w : walls)
            if (o.hoX < w.x + w.w && o.hoX + 16 > w.x && o.hoY < w.y + w.h && o.hoY + 16 > w.y)
                return true;
        return false;
    }
    int32_t count() { return ho().rov->getValue(0).getInt(); }

    GameWriter game;
    int16_t oi = 0;
    std::unique_ptr<Game> g;
    bool ok = false;
};

objw::MovementRecord ball(int16_t speed, int32_t dir) {
    return mvfix::movement(4, objw::shortFields({speed, 0, 2, 0, 0}), dir);
}

// Walls 20 pixels thick round a 600 x 440 room.
const std::vector<Wall> room = {
    {0, 0, 640, 20}, {0, 460, 640, 20}, {0, 0, 20, 480}, {620, 0, 20, 480}};

TEST(WalledBall, BouncesOffEveryWallAndStaysInTheRoom) {
    struct Case {
        int16_t speed;
        int32_t dir;
    };
    for (const Case& c : {Case{64, 4}, Case{100, 0}, Case{250, 27}, Case{30, 24}}) {
        WalledGame w({ball(c.speed, c.dir)}, 300, 200, room, {ACT_BOUNCE, ACT_ADD_VALUE});
        ASSERT_TRUE(w.ok);
        int32_t minX = 640, maxX = 0, minY = 480, maxY = 0;
        for (int t = 0; t < 600; ++t) {
            w.tick();
            ASSERT_FALSE(w.inWall(room)) << "speed " << c.speed << " tick " << t;
            minX = std::min(minX, w.ho().hoX);
            maxX = std::max(maxX, w.ho().hoX);
            minY = std::min(minY, w.ho().hoY);
            maxY = std::max(maxY, w.ho().hoY);
        }
        EXPECT_GT(w.count(), 2) << "speed " << c.speed;
        // It crossed the room after bouncing: it reached near both walls of its axis.
        if (c.dir != 24) {
            EXPECT_LT(minX, 40) << "speed " << c.speed;
            EXPECT_GT(maxX, 580) << "speed " << c.speed;
        } else {
            EXPECT_LT(minY, 40);
            EXPECT_GT(maxY, 420);
        }
    }
}

TEST(WalledBall, HorizontalBounceTurnsRoundAtTheWall) {
    const std::vector<Wall> wall = {{400, 0, 20, 480}};
    WalledGame w({ball(64, 0)}, 300, 200, wall, {ACT_BOUNCE});
    ASSERT_TRUE(w.ok);
    int32_t turnedAt = -1;
    for (int t = 0; t < 40 && turnedAt < 0; ++t) {
        w.tick();
        ASSERT_FALSE(w.inWall(wall)) << "tick " << t;
        if (w.ho().roc->rcDir == 16) turnedAt = w.ho().hoX;
    }
    ASSERT_GE(turnedAt, 0);
    EXPECT_GE(turnedAt, 400 - 16 - 8);  // backed out to touch the wall within one slice
    for (int t = 0; t < 10; ++t) w.tick();
    EXPECT_EQ(w.ho().roc->rcDir, 16);
    EXPECT_LT(w.ho().hoX, turnedAt - 60);
}

// Speed 250 is four slices a tick, each with its collision pass, until a bounce in one of them
// ends the step there: the slices after it are not made, and the next tick goes on.
TEST(WalledBall, AFastStepEndsAtTheSliceThatBounces) {
    const std::vector<Wall> wall = {{400, 0, 20, 480}, {100, 0, 20, 480}};
    WalledGame w({ball(250, 0)}, 300, 200, wall, {ACT_BOUNCE, ACT_ADD_VALUE});
    ASSERT_TRUE(w.ok);
    const CRun& run = w.g->run();
    int32_t cutTicks = 0;
    for (int t = 0; t < 120; ++t) {
        const uint32_t passes = run.rhCollisionPasses;
        const int32_t bounces = w.count();
        const int32_t x = w.ho().hoX;
        w.tick();
        ASSERT_FALSE(w.inWall(wall)) << "tick " << t;
        const uint32_t made = run.rhCollisionPasses - passes;
        if (w.count() == bounces) {
            EXPECT_EQ(made, 4u) << "tick " << t;
            // 8000 units: 31.25 pixels, so 31 or 32 whole ones as the fraction carries.
            const int32_t moved = std::abs(w.ho().hoX - x);
            EXPECT_TRUE(moved == 31 || moved == 32) << "tick " << t << ": " << moved;
        } else {
            EXPECT_EQ(w.count(), bounces + 1) << "tick " << t;
            EXPECT_GE(made, 1u) << "tick " << t;
            EXPECT_LE(made, 4u) << "tick " << t;
            if (made < 4) ++cutTicks;
        }
    }
    EXPECT_GT(cutTicks, 2);
}

// Maximum speed 20, acceleration and deceleration 10, jump control 2, gravity 10, jump 8.
objw::MovementRecord platform() {
    return mvfix::movement(9, objw::shortFields({20, 10, 10, 2, 10, 8}));
}

TEST(WalledPlatform, LandsStepsUpAndStopsAtAWall) {
    const std::vector<Wall> walls = {
        {0, 300, 640, 20},    // the floor: its top at y = 300
        {200, 297, 100, 3},   // a step of 3 pixels on it
        {400, 200, 20, 100},  // a wall standing on the floor
    };
    WalledGame w({platform()}, 100, 200, walls, {ACT_STOP, ACT_ADD_VALUE});
    ASSERT_TRUE(w.ok);
    auto* mv = dynamic_cast<CMovePlatform*>(w.ho().rom->rmMovement.get());
    ASSERT_NE(mv, nullptr);
    for (int t = 0; t < 60 && w.count() == 0; ++t) w.tick();
    EXPECT_GT(w.count(), 0) << "the backdrop event";
    for (int t = 0; t < 5; ++t) w.tick();
    EXPECT_EQ(mv->MP_Type, CMovePlatform::MPTYPE_WALK);
    EXPECT_EQ(w.ho().hoY + 16, 300) << "landed on the floor";
    EXPECT_EQ(mv->MP_YSpeed, 0);

    // Walking right: onto the step, then against the wall.
    bool steppedUp = false;
    for (int t = 0; t < 200; ++t) {
        w.tick(RIGHT);
        ASSERT_FALSE(w.inWall(walls)) << "tick " << t;
        if (w.ho().hoX >= 200 && w.ho().hoX + 16 <= 300 && w.ho().hoY + 16 == 297) steppedUp = true;
    }
    EXPECT_TRUE(steppedUp);
    EXPECT_EQ(w.ho().hoX + 16, 400) << "stopped against the wall";
    EXPECT_EQ(w.ho().hoY + 16, 300);
    EXPECT_EQ(mv->MP_Type, CMovePlatform::MPTYPE_WALK);
}

// The collision event's actions switch the ball to its second movement and back inside the
// ball's own step: both replaced movements outlive the step (run under the address sanitizer).
TEST(WalledSwitch, MovementSwitchedTwiceInsideOneCollisionEvent) {
    const std::vector<Wall> wall = {{400, 0, 20, 480}};
    WalledGame w({ball(64, 0), mvfix::movement(0, {})}, 300, 200, wall,
                 {ACT_NEXT_MOVEMENT, ACT_PREVIOUS_MOVEMENT, ACT_ADD_VALUE});
    ASSERT_TRUE(w.ok);
    const CMove* first = w.ho().rom->rmMovement.get();
    for (int t = 0; t < 20 && w.count() == 0; ++t) w.tick();
    ASSERT_GT(w.count(), 0);
    CRMvt& rom = *w.ho().rom;
    EXPECT_NE(rom.rmMovement.get(), first);
    EXPECT_EQ(rom.rmMvtNum, 0);
    EXPECT_NE(dynamic_cast<CMoveBall*>(rom.rmMovement.get()), nullptr);
    EXPECT_TRUE(rom.rmRetired.empty());
    for (int t = 0; t < 20; ++t) w.tick();  // the new ball steps on
}

// A shot waits, hidden and still, while its shooter plays its shooting animation (6), and
// flies from the tick after the shooter plays another one.
TEST(WalledShot, WaitsWhileTheShooterPlaysAnimationSix) {
    GameWriter game;
    const int16_t oi = addGun(game, pictureImage(game, solid(16, 16)));
    GameFrame f = frameOf(640, 480, 1);
    f.place(oi, 100, 100);
    game.addFrame(f);
    Game g(game);
    ASSERT_TRUE(g.ok);
    CRun& rh = g.run();
    CObject* gun = rh.getObject(0);
    ASSERT_TRUE(gun && gun->roa);
    const int slot =
        rh.f_CreateObject(-1, oi, 100, 100, 0, CCreateObjectInfo::COF_NOMOVEMENT, 0, -1);
    CObject* shot = rh.getObject(slot);
    ASSERT_NE(shot, nullptr);
    shot->roc->rcDir = 0;
    shot->rom->initSimple(shot, CRMvt::MVTYPE_BULLET, 0);
    shot->roc->rcSpeed = 64;
    gun->hoFlags |= CObject::HOF_SHOOTER;
    dynamic_cast<CMoveBullet&>(*shot->rom->rmMovement).init2(gun);
    gun->roa->animation_Force(6);
    for (int t = 0; t < 5; ++t) {
        g.h->tick();
        ASSERT_EQ(gun->roa->raAnimOn, 6);
        EXPECT_EQ(shot->hoX, 100) << "tick " << t;
        EXPECT_TRUE(shot->ros->rsFlags & CRSpr::RSFLAG_HIDDEN) << "tick " << t;
    }
    gun->roa->animation_Restore();
    g.h->tick();
    g.h->tick();
    EXPECT_GT(shot->hoX, 100);
    EXPECT_FALSE(shot->ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
}

}  // namespace
