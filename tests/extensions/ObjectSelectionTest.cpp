// The selection service of extensions over the event engine's selection of two heroes, at x 100
// and 200.
#include <gtest/gtest.h>

#include "ExtensionFixture.h"
#include "events/EventCandidates.h"
#include "extensions/ObjectSelection.h"

using namespace extfix;

namespace {

// The application is built in the constructor but started in SetUp, because the fatal ASSERT
// macros return from a void function and cannot stand in a constructor.
struct Heroes : ::testing::Test {
    Heroes() : h(applicationBytes({twoHeroes()})) {}
    void SetUp() override {
        ASSERT_TRUE(h.loaded && h.start());
        // Object lists are addressed by their index in rhOiList, so the tests look up hero and
        // plain by type; an index left at -1 means that no such list was found.
        for (const auto& oil : h.run().rhOiList)
            if (oil->oilOi == OI_HERO)
                hero = static_cast<int16_t>(oil->oilIndex);
            else if (oil->oilOi == OI_PLAIN)
                plain = static_cast<int16_t>(oil->oilIndex);
        ASSERT_NE(h.run().objectSelection, nullptr);
    }
    // The x of the heroes selected now, in selection order.
    std::vector<int32_t> selected() {
        std::vector<int32_t> xs;
        CObjInfo& oil = *h.run().rhOiList[static_cast<size_t>(hero)];
        // A selection counts only while the list's oilEventCount equals rh2EventCount. The {-1}
        // matches no expected result, so a stale selection cannot pass for an empty one.
        if (oil.oilEventCount != h.events().rh2EventCount) return {-1};  // not current
        h.events().forEachObjectSeen(oil, false, [&](CObject& ho) {
            xs.push_back(ho.hoX);
            return true;
        });
        return xs;
    }
    CObject* heroAt(int32_t x) {
        for (auto& ho : h.run().rhObjectList)
            if (ho && ho->hoOi == OI_HERO && ho->hoX == x) return ho.get();
        return nullptr;
    }
    RunHarness h;
    int16_t hero = -1, plain = -1;
};

bool rightOf150(void*, CObject* ho) {
    return ho->hoX > 150;
}

TEST_F(Heroes, SelectsAndFilters) {
    ObjectSelection& s = *h.run().objectSelection;
    s.selectNone(hero);
    EXPECT_EQ(selected(), (std::vector<int32_t>{}));
    EXPECT_EQ(s.getNumberOfSelected(hero), 0);
    s.selectAll(hero);
    EXPECT_EQ(s.getNumberOfSelected(hero), 2);
    EXPECT_EQ(selected().size(), 2u);
    s.selectOneObject(heroAt(100));
    EXPECT_EQ(selected(), (std::vector<int32_t>{100}));
    // The order is the reverse of the x positions, so the result {200, 100} shows that the order
    // of the array is kept.
    CObject* both[] = {heroAt(200), heroAt(100)};
    s.selectObjects(hero, both, 2);
    EXPECT_EQ(selected(), (std::vector<int32_t>{200, 100}));
    s.selectObjects(hero, both, 0);
    EXPECT_EQ(selected(), (std::vector<int32_t>{200, 100})) << "a count of 0 changes nothing";

    // Both heroes are selected here; 200 > 150 passes and 100 fails, so one object stays and the
    // answer is true.
    EXPECT_TRUE(s.filterObjects(nullptr, hero, false, rightOf150));
    EXPECT_EQ(selected(), (std::vector<int32_t>{200}));
    s.selectAll(hero);
    // Negated: the objects failing the test are kept, and the answer is negated too.
    EXPECT_FALSE(s.filterObjects(nullptr, hero, true, rightOf150));
    // The negated filter kept only the hero at 100, so the next filter has no object above 150 and
    // leaves an empty selection.
    EXPECT_EQ(selected(), (std::vector<int32_t>{100}));
    EXPECT_FALSE(s.filterObjects(nullptr, hero, false, rightOf150)) << "nothing left to keep";
    EXPECT_EQ(selected(), (std::vector<int32_t>{}));

    EXPECT_TRUE(s.objectIsOfType(heroAt(100), hero));
    EXPECT_FALSE(s.objectIsOfType(heroAt(100), plain));
    EXPECT_FALSE(s.objectIsOfType(nullptr, hero));
    s.selectAll(1000);  // no such list: nothing happens
}

}  // namespace
