// A list drawn over the game, read back headless: its rows' text in the text colour over the
// background colour of its creation data, and nothing where there is no row.
#include <gtest/gtest.h>

#include "ExtensionScreen.h"
#include "ListWriter.h"
#include "extensions/zqlist/CRunzqlist.h"
#include "graphics/CRenderer.h"

using namespace extfix;

namespace {

constexpr int kWindow = 64;

struct ListScreen : public ExtensionScreen {
    // A 64 by 64 frame with a list covering it, drawn once over the frame.
    void start(const ListRecord& r) {
        startExtension("zqlist", listData(r), 0, 0);
        if (HasFatalFailure()) return;
        list = dynamic_cast<CRunzqlist*>(host->runObject());
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->view(), nullptr);
        h->tick();
        h->app.overlays.draw(*renderer);
    }
    // How many pixels of a band of rows have about this colour.
    int count(int top, int bottom, screenfix::Colour c) {
        const auto p = renderer->readPixels(0, top, kWindow, bottom - top);
        int n = 0;
        for (size_t i = 0; i + 3 < p.size(); i += 4)
            n += std::abs(p[i] - c.r) <= 40 && std::abs(p[i + 1] - c.g) <= 40 &&
                 std::abs(p[i + 2] - c.b) <= 40;
        return n;
    }

    CRunzqlist* list = nullptr;
};

TEST_F(ListScreen, RowTextIsDrawnInTheTextColourOverTheBackground) {
    ListRecord r;
    r.width = r.height = kWindow;
    r.fontHeight = 10;
    r.textRGB[0] = 255;  // red
    r.backRGB[0] = 20;
    r.backRGB[1] = 40;
    r.backRGB[2] = 200;
    r.flags = CRunzqlist::FLAG_TABLE;
    r.lines = {"MMMMMM"};
    start(r);
    const int row = list->view()->rowHeight();
    ASSERT_LT(2 * row, kWindow);
    EXPECT_GT(count(0, row, {255, 0, 0}), 20);
    // The row below has no text: background only, between its separators.
    EXPECT_EQ(count(row + 3, 2 * row - 3, {255, 0, 0}), 0);
    expectColour(kWindow - 2, row + row / 2, {20, 40, 200});
}

TEST_F(ListScreen, HiddenListDrawsNothing) {
    ListRecord r;
    r.width = r.height = kWindow;
    r.flags = CRunzqlist::FLAG_TABLE | CRunzqlist::FLAG_FIXED_COLOURS;
    r.lines = {"MMMMMM"};
    start(r);
    EXPECT_GT(count(0, list->view()->rowHeight(), {0, 0, 0}), 20);  // fixed: black on white
    list->show(false);
    renderer->clearToBackground(0);
    h->app.overlays.draw(*renderer);
    EXPECT_EQ(count(0, kWindow, {255, 255, 255}), 0);
}

}  // namespace
