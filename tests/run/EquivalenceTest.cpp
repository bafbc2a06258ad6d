// A whole game run for 600 ticks and compared with its recording (data/equivalence-600.txt): a
// few hundred objects of every movement kind the events can reach (static, mouse, race car,
// eight directions, two kinds of balls, path, platform, shots, and the disappearing movement of
// destroyed balls), animated, colliding with each other, with backdrops and with the play area's
// sides, created and destroyed by the events while the frame runs. Each line of the recording is
// one tick: the objects alive, those destroyed in it (slot:creation id) and a hash per object info
// of every object's position, image, animation frame, direction and values (the collision events
// count in the values); every 200 ticks a full dump follows, one line per object. The random
// generator starts from the frame's seed and the scripted joystick and mouse repeat a fixed
// pattern, so any change in the order or the result of the tick's work shows as the first differing
// line.
//
// To record it anew (only when a change of behaviour is intended), run this test with
// PLAYER_RECORD_EQUIVALENCE=1 in the environment: it writes the file under tests/run/data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CollisionFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "movements/CRAni.h"
#include "run/CRCom.h"
#include "run/CRVal.h"

// After the writers, whose byte writer it uses.
#include "../events/PositionBlock.h"

using namespace collfix;

namespace {

constexpr int kTicks = 600, kDumpEvery = 200;
constexpr int16_t ACTIVE = 2, TIMER = -4, CREATE = -5;
constexpr int16_t CND_EVERY = -4, CND_LEFT = -12, CND_BACKDROP = -13, CND_COLLISION = -14;
constexpr int16_t ACT_STOP = 4, ACT_BOUNCE = 9, ACT_DESTROY = 24, ACT_SHOOT = 29,
                  ACT_ADD_VALUE = 32;
constexpr int16_t CODE_VALUE_NUMBER = 50, CODE_BORDERS = 10;
constexpr uint32_t DONT_CREATE_AT_START = 0x20000;
constexpr uint32_t ANY_DIRECTION = 0xFFFFFFFFu;

EventRecord addOne(int16_t oi, int16_t value) {
    return action(
        ACTIVE, ACT_ADD_VALUE,
        {shortParam(CODE_VALUE_NUMBER, value), expressionParam(ExpressionWriter().integer(1))}, oi);
}
EventRecord act(int16_t number, int16_t oi) {
    return action(ACTIVE, number, {}, oi);
}
EventRecord every(int32_t ms) {
    return alwaysCondition(condition(TIMER, CND_EVERY, {everyParam(ms, 0)}));
}
EventRecord createAt(int16_t oi, int16_t x, int16_t y) {
    posfix::Block b;
    b.x = x;
    b.y = y;
    return action(CREATE, 0, {{posfix::CODE_CREATE, b.bytes(oi)}});
}
EventRecord leftPlayArea(int16_t oi) {
    return condition(ACTIVE, CND_LEFT, {shortParam(CODE_BORDERS, 15)}, oi);
}
EventRecord collides(int16_t oi, int16_t other) {
    return condition(ACTIVE, CND_COLLISION, {objectParam(other, ACTIVE)}, oi);
}

objw::MovementRecord kind(int16_t type, objw::Bytes data, uint32_t dirs = 1) {
    objw::MovementRecord r;
    r.type = type;
    r.dirAtStart = dirs;
    r.typeData = std::move(data);
    return r;
}

objw::PathStepRecord step(uint8_t dir, int16_t dx, int16_t dy, int16_t cosinus, int16_t sinus,
                          int16_t length, int16_t pause = 0) {
    return {10, dir, dx, dy, cosinus, sinus, length, pause, {}};
}

struct Infos {
    int16_t target, ball, drifter, car, walker, patrol, jumper, pointer, bullet;
};

// The game: a 640 x 480 frame with two walls, a floor and a ledge, and the objects laid out on
// a grid by a fixed rule.
std::vector<uint8_t> equivalenceGame(Infos& oi) {
    GameWriter game;
    // Four frames of different sizes and hot spots: the animation changes the image box.
    const std::vector<int16_t> frames = {
        pictureImage(game, solid(8, 8)), pictureImage(game, solid(10, 8), 2, 1),
        pictureImage(game, solid(8, 10), 1, 3), pictureImage(game, openCorner(8), 4, 4)};
    oi.target = game.addMover("Target", frames, {kind(0, {}, ANY_DIRECTION)});
    // A ball hitting a target is destroyed through its disappearing animation.
    oi.ball = game.addMover("Ball", frames,
                            {kind(4, objw::shortFields({30, 0, 2, 0, 0}), ANY_DIRECTION)}, 0, true);
    oi.drifter = game.addMover("Drifter", frames,
                               {kind(4, objw::shortFields({12, 0, 8, 20, 0}), ANY_DIRECTION)});
    oi.car = game.addMover("Car", frames, {kind(2, objw::shortFields({50, 10, 10, 5, 0, 32, 1}))});
    oi.walker =
        game.addMover("Walker", frames, {kind(3, objw::genericData(40, 20, 20, 0, 0x11111111u))});
    const std::vector<objw::PathStepRecord> square = {
        step(0, 60, 0, 16384, 0, 60), step(24, 0, 40, 0, 16384, 40, 3),
        step(16, -60, 0, -16384, 0, 60), step(8, 0, -40, 0, -16384, 40)};
    oi.patrol = game.addMover("Patrol", frames, {kind(5, objw::pathData(0, 100, 1, 0, 0, square))});
    oi.jumper =
        game.addMover("Jumper", frames, {kind(9, objw::shortFields({20, 10, 10, 2, 10, 8}))});
    oi.pointer =
        game.addMover("Pointer", frames, {kind(1, objw::shortFields({-40, 40, -40, 40, 0}))});
    oi.bullet = game.addMover("Bullet", frames, {objw::MovementRecord{}}, DONT_CREATE_AT_START);

    GameFrame f = frameOf(640, 480, 1);
    f.randomSeed = 1234;
    struct Wall {
        int32_t x, y, w, h;
        int16_t obstacle;
    };
    for (const Wall& w : {Wall{200, 150, 60, 20, OBSTACLE}, Wall{420, 260, 20, 90, OBSTACLE},
                          Wall{0, 460, 640, 20, OBSTACLE}, Wall{60, 380, 140, 10, PLATFORM}}) {
        const int16_t image = pictureImage(game, solid(w.w, w.h));
        f.place(game.addBackdrop("Wall", {w.obstacle, BY_BOX, static_cast<int16_t>(w.w),
                                          static_cast<int16_t>(w.h), image}),
                w.x, w.y);
    }
    for (int i = 0; i < 20; ++i) f.place(oi.target, 40 + (i % 10) * 60, 60 + (i / 10) * 300);
    for (int i = 0; i < 120; ++i) f.place(oi.ball, 20 + (i * 37) % 600, 20 + (i * 53) % 420);
    for (int i = 0; i < 60; ++i) f.place(oi.drifter, 30 + (i * 71) % 580, 30 + (i * 29) % 400);
    for (int i = 0; i < 6; ++i) f.place(oi.car, 100 + i * 80, 200);
    for (int i = 0; i < 6; ++i) f.place(oi.walker, 120 + i * 70, 320);
    for (int i = 0; i < 20; ++i) f.place(oi.patrol, 20 + (i % 5) * 120, 100 + (i / 5) * 80);
    for (int i = 0; i < 4; ++i) f.place(oi.jumper, 80 + i * 30, 300);
    f.place(oi.pointer, 300, 300).place(oi.pointer, 350, 300);
    f.place(oi.bullet, 0, 0);  // not created: it names the shots' object info in the frame

    EventHeaderRecord header = eventHeaderWithCounts();
    header.maxObjects = 2000;
    setFrameProgram(
        f,
        {eventGroup({condition(ACTIVE, CND_BACKDROP, {}, oi.ball)},
                    {act(ACT_BOUNCE, oi.ball), addOne(oi.ball, 0)}),
         eventGroup({condition(ACTIVE, CND_BACKDROP, {}, oi.drifter)},
                    {act(ACT_BOUNCE, oi.drifter)}),
         eventGroup({leftPlayArea(oi.ball)}, {act(ACT_BOUNCE, oi.ball)}),
         eventGroup({leftPlayArea(oi.drifter)}, {act(ACT_BOUNCE, oi.drifter)}),
         eventGroup({collides(oi.ball, oi.drifter)}, {addOne(oi.ball, 1), addOne(oi.drifter, 1)}),
         eventGroup({collides(oi.ball, oi.target)},
                    {act(ACT_DESTROY, oi.ball), addOne(oi.target, 0)}),
         eventGroup({collides(oi.bullet, oi.drifter)},
                    {act(ACT_DESTROY, oi.bullet), addOne(oi.drifter, 2)}),
         eventGroup({leftPlayArea(oi.bullet)}, {act(ACT_DESTROY, oi.bullet)}),
         eventGroup({condition(ACTIVE, CND_BACKDROP, {}, oi.car)}, {act(ACT_STOP, oi.car)}),
         eventGroup({condition(ACTIVE, CND_BACKDROP, {}, oi.walker)}, {act(ACT_STOP, oi.walker)}),
         eventGroup({every(200)}, {createAt(oi.ball, 320, 240)}),
         eventGroup({every(1000)}, {createAt(oi.drifter, 100, 100)}),
         eventGroup({every(500)},
                    {action(ACTIVE, ACT_SHOOT, {posfix::Block{oi.target}.shoot(oi.bullet, 40)},
                            oi.target)})},
        header);
    game.addFrame(f);
    return game.build();
}

// FNV-1a over 32-bit fields.
struct Hash {
    uint64_t h = 14695981039346656037ull;
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
            h *= 1099511628211ull;
        }
    }
};

// What is compared of one object.
std::vector<int64_t> fieldsOf(size_t slot, const CObject& ho) {
    std::vector<int64_t> f = {static_cast<int64_t>(slot),
                              ho.hoCreationId,
                              ho.hoOi,
                              ho.hoX,
                              ho.hoY,
                              ho.hoImgWidth,
                              ho.hoImgHeight,
                              ho.hoImgXSpot,
                              ho.hoImgYSpot};
    if (ho.roc) {
        f.push_back(ho.roc->rcImage);
        f.push_back(ho.roc->rcDir);
        f.push_back(ho.roc->rcSpeed);
    }
    if (ho.roa) f.push_back(ho.roa->raAnimFrame);
    if (ho.rov)
        for (int n = 0; n < 3; ++n) f.push_back(ho.rov->getValue(n).getInt());
    return f;
}

// The joystick bits of a tick: right, up-right, up, left, down, down-left, fire, nothing.
int joystickAt(int tick) {
    static const int pattern[] = {8, 9, 1, 4, 2, 6, 16, 0};
    return pattern[(tick / 25) % 8];
}

// What the run went through, so that the game keeps covering what it claims.
struct Coverage {
    int destroyed = 0, created = 0;
    std::map<int16_t, int> most;  // the most objects of each object info in a tick
    int64_t counted = 0;          // the values raised by the collision events
    int disappearing = 0;         // objects seen playing their disappearing animation, per tick
};

// Runs the game and answers its recording, one line per tick plus the dumps.
std::vector<std::string> runGame(Infos& oi, Coverage& seen) {
    runfix::RunHarness h(equivalenceGame(oi));
    std::vector<std::string> lines;
    if (!h.loaded || !h.start()) {
        lines.push_back("the game did not start");
        return lines;
    }
    std::map<size_t, uint16_t> alive;
    for (int tick = 1; tick <= kTicks; ++tick) {
        h.hooks->joystick = joystickAt(tick);
        h.app.mouseX = 320 + (tick * 7) % 200 - 100;
        h.app.mouseY = 240 + (tick * 11) % 160 - 80;
        h.tick();
        std::map<int16_t, Hash> perInfo;
        std::map<int16_t, int> count;
        std::map<size_t, uint16_t> now;
        std::vector<std::string> dump;
        const auto& list = h.run().rhObjectList;
        for (size_t slot = 0; slot < list.size(); ++slot) {
            const CObject* ho = list[slot].get();
            if (!ho) continue;
            now[slot] = ho->hoCreationId;
            if (tick > 1) {
                auto was = alive.find(slot);
                seen.created += was == alive.end() || was->second != ho->hoCreationId;
            }
            const std::vector<int64_t> fields = fieldsOf(slot, *ho);
            ++count[ho->hoOi];
            seen.disappearing += ho->roa && ho->roa->raAnimOn == CRAni::ANIM_DISAPPEAR;
            if (tick == kTicks && ho->rov)
                for (int n = 0; n < 3; ++n) seen.counted += ho->rov->getValue(n).getInt();
            Hash& hash = perInfo[ho->hoOi];
            for (int64_t v : fields) hash.add(v);
            if (tick % kDumpEvery == 0) {
                std::string line = "o";
                for (int64_t v : fields) line += " " + std::to_string(v);
                dump.push_back(line);
            }
        }
        std::ostringstream line;
        line << "t " << tick << " n " << now.size() << " gone";
        for (const auto& [slot, id] : alive) {
            auto it = now.find(slot);
            if (it == now.end() || it->second != id) {
                line << ' ' << slot << ':' << id;
                ++seen.destroyed;
            }
        }
        for (const auto& [info, n] : count) seen.most[info] = std::max(seen.most[info], n);
        line << " |";
        for (const auto& [info, hash] : perInfo)
            line << ' ' << info << '=' << std::hex << (hash.h & 0xFFFFFFFFu) << std::dec;
        lines.push_back(line.str());
        lines.insert(lines.end(), dump.begin(), dump.end());
        alive = std::move(now);
    }
    return lines;
}

std::filesystem::path recordingPath() {
    return std::filesystem::path(PLAYER_SOURCE_RESOURCES).parent_path() / "tests" / "run" / "data" /
           "equivalence-600.txt";
}

TEST(Equivalence, SixHundredTicksOfAWholeGameMatchTheRecording) {
    Infos oi{};
    Coverage seen;
    const std::vector<std::string> lines = runGame(oi, seen);
    ASSERT_GT(lines.size(), static_cast<size_t>(kTicks)) << lines.front();
    EXPECT_GT(seen.destroyed, 50);
    EXPECT_GT(seen.counted, 50);
    for (int16_t info : {oi.target, oi.ball, oi.drifter, oi.car, oi.walker, oi.patrol, oi.jumper,
                         oi.pointer, oi.bullet})
        EXPECT_GT(seen.most[info], 0) << "object info " << info;
    EXPECT_GT(seen.created, 50);
    EXPECT_GT(seen.disappearing, 10);
    if (std::getenv("PLAYER_RECORD_EQUIVALENCE")) {
        std::ofstream out(recordingPath());
        for (const std::string& line : lines) out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << recordingPath();
        GTEST_SKIP() << "recorded " << recordingPath();
    }
    std::ifstream in(recordingPath());
    ASSERT_TRUE(in.good()) << "no recording at " << recordingPath();
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    for (size_t i = 0; i < std::min(lines.size(), recorded.size()); ++i)
        ASSERT_EQ(lines[i], recorded[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(lines.size(), recorded.size());
}

}  // namespace
