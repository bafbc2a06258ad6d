#pragma once
// Games for the collision tests: images drawn from text pictures (with transparent pixels),
// backdrops and actives placed on frames of chosen sizes, run headless.

#include <memory>
#include <string>
#include <vector>

#include "GameWriter.h"
#include "RunFixture.h"
#include "app/CRunApp.h"
#include "graphics/CImageBank.h"
#include "graphics/CSprite.h"

namespace collfix {

// An RGBA image whose '#' pixels are solid and the others transparent.
inline int16_t pictureImage(GameWriter& game, const std::vector<std::string>& rows,
                            int16_t xSpot = 0, int16_t ySpot = 0) {
    const auto w = static_cast<int16_t>(rows.empty() ? 0 : rows[0].size());
    const auto h = static_cast<int16_t>(rows.size());
    const int stride = bankwriters::rowStride(0, w);
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                uint8_t* p = &pixels[static_cast<size_t>(y * stride + x * 4)];
                p[0] = 255, p[3] = 255;
            }
    bankwriters::ImageRecord record = bankwriters::zlibImage(0, 0, w, h, pixels);
    record.xSpot = xSpot;
    record.ySpot = ySpot;
    return game.addImage(record);
}

inline std::vector<std::string> solid(int w, int h) {
    return std::vector<std::string>(static_cast<size_t>(h),
                                    std::string(static_cast<size_t>(w), '#'));
}

// A picture whose top-left quarter is transparent.
inline std::vector<std::string> openCorner(int size) {
    std::vector<std::string> rows = solid(size, size);
    for (int y = 0; y < size / 2; ++y)
        for (int x = 0; x < size / 2; ++x)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
    return rows;
}

// The object takes its image's box (the animation part does this in a game) and shows it.
inline void showImage(CObject& ho) {
    const ImageInfo info = ho.hoAdRunHeader->rhApp->imageBank->getImageInfoEx(
        ho.roc->rcImage, ho.roc->rcAngle, ho.roc->rcScaleX, ho.roc->rcScaleY);
    ho.hoImgWidth = info.width;
    ho.hoImgHeight = info.height;
    ho.hoImgXSpot = info.xSpot;
    ho.hoImgYSpot = info.ySpot;
    ho.roc->rcChanged = true;
}

inline GameFrame frameOf(int32_t width, int32_t height, int layers) {
    GameFrame f;
    f.width = width;
    f.height = height;
    f.virtualRect = std::array<int32_t, 4>{0, 0, width, height};
    f.layers.assign(static_cast<size_t>(layers), LayerRecord{});
    return f;
}

// A shown active named "Gun" with a static movement and two animations showing the image three
// times: 0 (stopped) and 6 (shooting), which a shot waits for.
inline int16_t addGun(GameWriter& game, int16_t image) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0230;  // sprite, movements, animations
    oc.flags2 = 0x0008;
    oc.movements = objw::movementBlock({objw::MovementRecord{}});
    objw::AnimDirRecord dir;
    dir.minSpeed = dir.maxSpeed = 10;
    dir.frames = {image, image, image};
    oc.animations =
        objw::animationBlock(7, {{0, objw::AnimRecord{{0, dir}}}, {6, objw::AnimRecord{{0, dir}}}});
    objw::ObjectInfoRecord info;
    info.type = 2;
    info.name = "Gun";
    info.definition = objw::objectCommon(oc);
    return game.addObject(std::move(info));
}

// Obstacle types of backdrops.
constexpr int16_t OBSTACLE = 1, PLATFORM = 2;
constexpr int16_t BY_MASK = 0, BY_BOX = 1;

// A started game with its run.
struct Game {
    explicit Game(const GameWriter& game) : h(std::make_unique<runfix::RunHarness>(game.build())) {
        ok = h->loaded && h->start();
    }
    CRun& run() { return h->run(); }
    CRunFrame& frame() { return *h->run().rhFrame; }
    std::unique_ptr<runfix::RunHarness> h;
    bool ok = false;
};

}  // namespace collfix
