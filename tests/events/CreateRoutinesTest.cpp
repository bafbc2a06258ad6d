#include "ObjectRoutineFixture.h"
#include "app/CRunFrame.h"
#include "events/routines/Create.h"

using namespace objfix;
using Xs = std::vector<int>;

namespace {

constexpr int16_t CREATE = -5;
constexpr int16_t CODE_CREATE = 21;

// A position block: parent handle (-1: absolute), flags, x, y, polar distance and angle,
// direction mask, parent type, parent object list, layer; a creation adds the level object and
// the object info to create.
struct Block {
    int16_t parent = -1;
    uint16_t flags = 0;
    int16_t x = 0, y = 0, distance = 0, angle = 0;
    uint32_t directions = 0;
    int16_t parentList = -1;
    int16_t layer = 0;
    Bytes bytes(std::optional<int16_t> createOi = std::nullopt, int16_t levelObject = -1) const {
        ByteWriter w;
        w.i16(parent);
        w.u16(flags);
        w.i16(x);
        w.i16(y);
        w.i16(distance);
        w.i16(angle);
        w.u32(directions);
        w.i16(TYPE_ACTIVE);
        w.i16(parentList);
        w.i16(layer);
        if (createOi) {
            w.i16(levelObject);
            w.i16(*createOi);
        }
        return w.bytes;
    }
};

struct Created {
    int count = 0;
    CObject* last = nullptr;
};

// Creates with the create action and answers how many objects appeared and the newest.
Created create(ObjectGame& g, const Bytes& param) {
    const int before = g.run().rhNObjects;
    g.act(action(CREATE, 0, {{CODE_CREATE, param}}));
    Created c;
    c.count = g.run().rhNObjects - before;
    if (c.count > 0) c.last = g.run().getObject(g.run().rhLastCreatedObjectFixedValue & 0xFFFF);
    return c;
}

TEST(CreateAction, CreatesAtAnAbsolutePositionAndSelectsTheNewObject) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    Block b;
    b.x = 70;
    b.y = -80;
    b.layer = 1;
    const Created c = create(g, b.bytes(g.hero));
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.last->hoOi, g.hero);
    EXPECT_EQ(c.last->getX(), 70);
    EXPECT_EQ(c.last->getY(), -80);
    EXPECT_EQ(c.last->hoLayer, 1);
    EXPECT_EQ(g.selectedX(g.index(g.hero)), Xs{70}) << "later actions act on the new object";
    EXPECT_EQ(c.last->rov->getValue(2).getInt(), 40) << "made from its definition";
}

TEST(CreateAction, LayerPastTheLastIsTheLastAndAHiddenLayerHidesTheObject) {
    LayerRecord hidden;
    hidden.options = 0;
    ObjectGame g({LayerRecord{}, LayerRecord{}, hidden});
    ASSERT_TRUE(g.started);
    Block b;
    b.layer = 7;
    const Created onHidden = create(g, b.bytes(g.hero));
    ASSERT_EQ(onHidden.count, 1);
    EXPECT_EQ(onHidden.last->hoLayer, 2);
    EXPECT_TRUE(onHidden.last->ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
    b.layer = 0;
    const Created shown = create(g, b.bytes(g.hero));
    ASSERT_EQ(shown.count, 1);
    EXPECT_FALSE(shown.last->ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
}

TEST(CreateAction, NothingHappensWhenTheObjectCannotBeMade) {
    struct Case {
        const char* name;
        bool full;
        bool shortParam;
        int16_t oi;  // 0: the hero
    } cases[] = {
        {"object list full", true, false, 0},
        {"creation data too short for an object info", false, true, 0},
        {"no such object info", false, false, 77},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        if (c.full) g.run().rhMaxObjects = g.run().rhNObjects;
        Bytes param = Block{}.bytes(c.oi ? c.oi : g.hero);
        if (c.shortParam) param.resize(24);
        EXPECT_EQ(create(g, param).count, 0) << c.name;
        EXPECT_EQ(g.selectedX(g.index(g.hero)), (Xs{10, 50, 100})) << c.name;
    }
}

TEST(PositionParam, AbsolutePositionWithItsDirection) {
    struct Case {
        const char* name;
        uint16_t flags;
        uint32_t directions, request;
        int32_t dir;
    } cases[] = {
        {"one direction allowed", 0, 1u << 8, 0x11, 8},
        {"no direction flag", 0x8, 1u << 8, 0x11, -1},
        {"any request asks for it", 0, 1u << 31, 0x10, 31},
        {"no request", 0, 1u << 8, 0, -1},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        Block b;
        b.flags = c.flags;
        b.directions = c.directions;
        b.x = -3;
        b.y = 9;
        const Bytes bytes = b.bytes();
        PositionResult out;
        ASSERT_TRUE(readPositionParam(&g.run(), bytes.data(), c.request, out)) << c.name;
        EXPECT_EQ(out.dir, c.dir) << c.name;
        EXPECT_EQ(out.x, -3) << c.name;
        EXPECT_EQ(out.y, 9) << c.name;
        EXPECT_EQ(out.layer, 0) << c.name;
        EXPECT_FALSE(out.repeat) << c.name;
    }
}

// Relative to the current instance of a parent list: its hot spot plus an offset, or a polar
// offset turned by the parent's direction; the direction from the mask, the parent, or none.
TEST(PositionParam, RelativeToTheParent) {
    struct Case {
        const char* name;
        uint16_t flags;
        int16_t x, y, distance, angle;
        int32_t parentDir;
        uint32_t request;
        int32_t dx, dy, dir;
    } cases[] = {
        {"offset", 0, 5, -7, 0, 0, 16, 0x11, 5, -7, 2},
        {"polar, parent facing up", 0x1, 5, 5, 10, 0, 8, 0x11, 0, -10, 2},
        {"polar, turned by 45 degrees", 0x1, 0, 0, 100, 4, 0, 0x11, 70, -70, 2},
        {"polar, turned past a full turn", 0x1, 0, 0, 100, 36, 28, 0x11, 100, 0, 2},
        {"the parent's direction", 0x4, 0, 0, 0, 0, 8, 0x11, 0, 0, 8},
        {"no direction", 0x8, 0, 0, 0, 0, 8, 0x11, 0, 0, -1},
        {"direction not asked for", 0x4, 0, 0, 0, 0, 8, 0x10, 0, 0, -1},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        for (int x : {10, 50, 100}) g.at(x).roc->rcDir = c.parentDir;
        Block b;
        b.parent = g.hero;
        b.parentList = g.index(g.hero);
        b.flags = c.flags;
        b.x = c.x;
        b.y = c.y;
        b.distance = c.distance;
        b.angle = c.angle;
        b.directions = 1u << 2;
        const Bytes bytes = b.bytes();
        PositionResult out;
        ASSERT_TRUE(readPositionParam(&g.run(), bytes.data(), c.request, out)) << c.name;
        const CObject* parent = g.events().get_CurrentObjects(g.index(g.hero));
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(out.x - parent->getX(), c.dx) << c.name;
        EXPECT_EQ(out.y - parent->getY(), c.dy) << c.name;
        EXPECT_EQ(out.dir, c.dir) << c.name;
        EXPECT_EQ(out.layer, parent->hoLayer) << c.name;
    }
    ObjectGame g;
    ASSERT_TRUE(g.started);
    Block orphan;
    orphan.parent = g.hero;
    orphan.parentList = -1;
    PositionResult out;
    EXPECT_FALSE(readPositionParam(&g.run(), orphan.bytes().data(), 0x11, out))
        << "no parent instance, no position";
}

}  // namespace
