// Steady-state ticks allocate nothing: this program's operator new counts the allocations made
// on the test's thread while a frame with moving objects and events runs.
#include <cstdlib>
#include <new>

#include "RunFixture.h"

using namespace runfix;

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;

void* allocate(std::size_t size) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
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
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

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

TEST(TickAllocation, SteadyTicksOfMovingObjectsWithEventsAllocateNothing) {
    FrameLayout f;
    for (int16_t i = 0; i < 50; ++i)
        f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO, static_cast<int16_t>(i * 12),
                             static_cast<int16_t>(40 + i * 8), 0, 0, 0});
    f.events = program();
    RunHarness h(applicationBytes({f}));
    h.run().setHooks(nullptr);  // the neighbours that do nothing: the recording ones allocate
    h.hooks = nullptr;
    h.run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
        if (type == 2) return std::make_unique<Walker>();
        return nullptr;
    };
    ASSERT_TRUE(h.start());
    for (int i = 0; i < 10; ++i) ASSERT_EQ(h.tick(), 0);  // warm-up

    counting = true;
    allocations = 0;
    for (int i = 0; i < 100; ++i) h.tick();
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(h.run().rhNObjects, 50);
    EXPECT_EQ(h.object(0)->hoX, 110) << "the objects moved every tick";
    EXPECT_EQ(h.object(0)->rov->getValue(1).getInt(), -3 + 6 * 110) << "the events ran every tick";
}

}  // namespace
