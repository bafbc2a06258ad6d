#pragma once
// A screen fixture whose game is one frame of the screen's size showing one extension object
// of a built-in class at (0, 0), made from the given creation data.

#include <gtest/gtest.h>

#include <memory>

#include "../run/ScreenFixture.h"
#include "ExtensionFixture.h"
#include "GameWriter.h"

namespace extfix {

struct ExtensionScreen : public screenfix::Screen {
    // Loads and starts the game, draws into the screen's renderer; host is the object's host.
    void startExtension(const char* className, const objw::Bytes& data, uint32_t oeFlags,
                        int32_t backgroundBGR) {
        constexpr int kSide = screenfix::kWindow;
        GameWriter game;
        PxtAppHeader header;
        header.widthSetting = kSide;
        header.heightSetting = kSide;
        game.pxt.header = header;
        objw::ObjectCommonRecord oc;
        oc.oeFlags = oeFlags;
        oc.flags2 = 0x8;  // visible at start
        oc.extension = objw::extensionBlock(3, 0, 0, data);
        objw::ObjectInfoRecord oi;
        oi.type = LAYER_TYPE;  // the extension at handle 1
        oi.name = className;
        oi.definition = objw::objectCommon(oc);
        const int16_t objectOi = game.addObject(std::move(oi));
        GameFrame f;
        f.width = f.height = kSide;
        f.background = backgroundBGR;
        f.virtualRect = std::array<int32_t, 4>{0, 0, kSide, kSide};
        f.place(objectOi, 0, 0, 0);
        game.addFrame(f);
        h = std::make_unique<RunHarness>(game.build());
        ASSERT_TRUE(h->loaded);
        ASSERT_TRUE(
            installExtensions(h->app, builtInExtensions(), {listed(0, "x"), listed(1, className)}));
        h->app.renderer = renderer.get();
        ASSERT_TRUE(h->start());
        for (CExtension* found : hosts(*h, objectOi)) host = found;
        ASSERT_NE(host, nullptr);
    }

    CExtension* host = nullptr;
};

}  // namespace extfix
