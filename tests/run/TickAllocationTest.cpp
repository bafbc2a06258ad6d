// Steady-state ticks allocate nothing: this program's operator new counts the allocations made
// on the test's thread while a frame with moving objects and events runs.
#include <cstdlib>
#include <new>

#include "GameWriter.h"
#include "RunFixture.h"
#include "events/routines/CollisionRoutines.h"

using namespace runfix;

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;

void* allocate(std::size_t size) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
// Out of line: g++ would otherwise see free() called on what operator new returned where a
// delete is inlined, and report the pair as mismatched.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}
}  // namespace

// Replaced for the whole program (the replacement the language allows): they keep malloc and
// free underneath, which the sanitizers watch as before.
void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace {

// The allocations made by these ticks of the harness.
long allocationsOfTicks(RunHarness& h, int ticks) {
    counting = true;
    allocations = 0;
    for (int i = 0; i < ticks; ++i) h.tick();
    counting = false;
    return allocations;
}

// An active that walks one pixel a tick, so that its sprite follows every tick.
class Walker : public CActive {
  public:
    void handle() override {
        setPosition(hoX + 1 > 600 ? 10 : hoX + 1, hoY);
        CActive::handle();
    }
};

constexpr int16_t COMPARE_VALUE = -27, SET_VALUE = 31, ADD_VALUE = 32;
constexpr int16_t CODE_INDEX = 50, CODE_EXPRESSION = 22, EQUAL = 0;

// "Value A of the hero = 7" adds 2 * 3 to value B; always: value C is set to 1.
std::vector<GroupRecord> program() {
    EventRecord compare = alwaysCondition(
        condition(2, COMPARE_VALUE,
                  {shortParam(CODE_INDEX, 0),
                   expressionParam(ExpressionWriter().integer(7), CODE_EXPRESSION, EQUAL)},
                  OI_HERO));
    EventRecord add = action(2, ADD_VALUE,
                             {shortParam(CODE_INDEX, 1),
                              expressionParam(ExpressionWriter().integer(2).mul().integer(3))},
                             OI_HERO);
    EventRecord always = condition(-1, -1);
    always.flags = tagEVT::EVFLAGS_ALWAYS;
    EventRecord set = action(
        2, SET_VALUE, {shortParam(CODE_INDEX, 2), expressionParam(ExpressionWriter().integer(1))},
        OI_HERO);
    return {eventGroup({compare}, {add}), eventGroup({always}, {set})};
}

// The shapes of the compiled expressions and their loops: a value against another value of the
// same object and against a global value, a flag with a position compare, a value set from the
// object's own value, and two actions with expressions that read no object.
std::vector<GroupRecord> compiledShapes() {
    using E = ExpressionWriter;
    auto words = [](std::initializer_list<int16_t> values) {
        ByteWriter w;
        for (int16_t v : values) w.i16(v);
        return w.bytes;
    };
    auto own = [&](int16_t index) {
        return E().token(static_cast<int32_t>((16u << 16) | 2u), words({OI_HERO, 0, index}));
    };
    const E global = E().token(static_cast<int32_t>((24u << 16) | 0xFFFFu), words({0, 0, 0}));
    auto valueIs = [](int16_t index, const E& e, int16_t code) {
        return condition(2, COMPARE_VALUE,
                         {shortParam(CODE_INDEX, index), expressionParam(e, CODE_EXPRESSION, code)},
                         OI_HERO);
    };
    auto setTo = [](int16_t number, int16_t index, const E& e) {
        return action(2, number, {shortParam(CODE_INDEX, index), expressionParam(e)}, OI_HERO);
    };
    EventRecord flagOn =
        condition(2, -25, {expressionParam(E().integer(0).add().integer(0))}, OI_HERO);
    EventRecord xBelow = condition(
        2, -17, {expressionParam(E().integer(1000).add().integer(0), CODE_EXPRESSION, 3)}, OI_HERO);
    E aPlusOne = own(0);
    aPlusOne.add().integer(1);
    return {
        eventGroup({alwaysCondition(valueIs(0, own(2), 1))}, {setTo(SET_VALUE, 3, aPlusOne)}),
        eventGroup(
            {alwaysCondition(flagOn), xBelow},
            {setTo(SET_VALUE, 4, global), setTo(ADD_VALUE, 5, E().integer(2).mul().integer(3))}),
        eventGroup({alwaysCondition(valueIs(0, global, 5))}, {setTo(SET_VALUE, 6, E().integer(1))}),
    };
}

TEST(TickAllocation, SteadyTicksOfMovingObjectsWithEventsAllocateNothing) {
    FrameLayout f;
    for (int16_t i = 0; i < 50; ++i)
        f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO, static_cast<int16_t>(i * 12),
                             static_cast<int16_t>(40 + i * 8), 0, 0, 0});
    f.events = program();
    for (GroupRecord& g : compiledShapes()) f.events.push_back(std::move(g));
    RunHarness h(applicationBytes({f}));
    h.run().setHooks(nullptr);  // the neighbours that do nothing: the recording ones allocate
    h.hooks = nullptr;
    h.run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
        if (type == 2) return std::make_unique<Walker>();
        return nullptr;
    };
    ASSERT_TRUE(h.start());
    for (int i = 0; i < 10; ++i) ASSERT_EQ(h.tick(), 0);  // warm-up

    EXPECT_EQ(allocationsOfTicks(h, 100), 0);
    EXPECT_EQ(h.run().rhNObjects, 50);
    EXPECT_EQ(h.object(0)->hoX, 110) << "the objects moved every tick";
    EXPECT_EQ(h.object(0)->rov->getValue(1).getInt(), -3 + 6 * 110) << "the events ran every tick";
    EXPECT_EQ(h.object(0)->rov->getValue(3).getInt(), 8) << "value A + 1";
    EXPECT_GE(h.object(0)->rov->getValue(5).getInt(), 6 * 110) << "the compiled actions ran";
}

// Balls in an open frame playing a 4-frame animation: the movements' slices, their collision
// passes and the animation steps allocate nothing once running.
TEST(TickAllocation, SteadyTicksOfBallsPlayingAnimationsAllocateNothing) {
    GameWriter game;
    std::vector<int16_t> frames;
    for (uint8_t i = 0; i < 4; ++i) frames.push_back(game.addImage(8, 8, 0x40 * i));
    objw::MovementRecord ball;
    ball.type = 4;
    ball.dirAtStart = 0xFFFFFFFFu;
    ball.typeData = objw::shortFields({100, 0, 2, 0, 0});  // several slices a tick
    const int16_t oi = game.addMover("Ball", frames, {ball},
                                     CObject::OEFLAG_NEVERKILL | CObject::OEFLAG_NEVERSLEEP);
    GameFrame f;
    for (int i = 0; i < 50; ++i) f.place(oi, 100 + i * 8, 100 + i * 4);
    game.addFrame(f);
    RunHarness h(game.build());
    h.run().setHooks(nullptr);
    h.hooks = nullptr;
    ASSERT_TRUE(h.start());
    for (int i = 0; i < 10; ++i) ASSERT_EQ(h.tick(), 0);  // warm-up

    std::vector<std::pair<int32_t, int32_t>> before;
    for (int i = 0; i < 50; ++i) before.emplace_back(h.object(i)->hoX, h.object(i)->hoY);
    const uint32_t passes = h.run().rhCollisionPasses;
    EXPECT_EQ(allocationsOfTicks(h, 100), 0);
    EXPECT_EQ(h.run().rhNObjects, 50);
    EXPECT_GE(h.run().rhCollisionPasses - passes, 50u * 100u * 2u) << "two slices or more a tick";
    int moved = 0;
    for (int i = 0; i < 50; ++i)
        moved += before[static_cast<size_t>(i)] != std::pair{h.object(i)->hoX, h.object(i)->hoY};
    EXPECT_EQ(moved, 50);
}

// Objects filed in the object grid and asked about after every tick: once each cell has had room
// for the most items it holds (a whole lap of the walkers' course), filing the objects again as
// they move from cell to cell and answering the queries allocate nothing. (The hero has no
// image: the queries walk the cells and find no hit.)
TEST(TickAllocation, SteadyFilingAndQueriesOfTheObjectGridAllocateNothing) {
    FrameLayout f;
    for (int16_t i = 0; i < 120; ++i)
        f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO,
                             static_cast<int16_t>(10 + (i * 37) % 590),
                             static_cast<int16_t>(40 + (i * 13) % 400), 0, 0, 0});
    RunHarness h(applicationBytes({f}));
    h.run().setHooks(nullptr);
    h.hooks = nullptr;
    h.run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
        if (type == 2) return std::make_unique<Walker>();
        return nullptr;
    };
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.run().rhNObjects, 120);
    h.run().rhObjectGridMinObjects = 0;  // every query through the grid
    std::vector<CObject*> hits;
    hits.reserve(1024);
    auto tickAndAsk = [&] {
        h.tick();
        for (int i = 0; i < 120; ++i) {
            CObject* ho = h.object(i);
            hits.clear();
            h.run().objectAllCol_IXY(ho, ho->roc->rcImage, 0, 1, 1, ho->hoX, ho->hoY, nullptr,
                                     hits);
        }
    };
    for (int i = 0; i < 600; ++i) tickAndAsk();

    counting = true;
    allocations = 0;
    for (int i = 0; i < 100; ++i) tickAndAsk();
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(h.run().objectGrid().hasOwnCells(*h.object(0)->hoOiList))
        << "the objects are filed, in cells of their own object info";
}

// The first events of many objects (the tick after a crowd first collides) take their no-repeat
// records from slabs shared by many, not an allocation or more each; the steps after allocate
// nothing, spilled lists included.
TEST(TickAllocation, NoRepeatRecordsOfManyObjectsShareTheirAllocations) {
    constexpr int kObjects = 2000;
    std::vector<std::unique_ptr<CObject>> objects;
    for (int n = 0; n < kObjects; ++n) objects.push_back(std::make_unique<CObject>());
    auto step = [&](int32_t events) {
        counting = true;
        allocations = 0;
        for (auto& ho : objects) {
            ho->rotateNoRepeat();
            for (int32_t k = 0; k < events; ++k) checkNoRepeat(k << 16 | 0x0007, *ho);
        }
        counting = false;
        return allocations;
    };
    // 2000 records of 64 bytes: one slab of 256 KiB, or two when another's slab is partly used.
    EXPECT_LE(step(2), 2);
    EXPECT_EQ(step(CObject::NoRepeat::INLINE), 0);
    // The spills' two lists grow once each, in the steps where each is this step's.
    step(3 * CObject::NoRepeat::INLINE);
    step(3 * CObject::NoRepeat::INLINE);
    EXPECT_EQ(step(3 * CObject::NoRepeat::INLINE), 0);
    EXPECT_EQ(step(1), 0);
}

}  // namespace
