#pragma once
// Images and masks drawn from text pictures ('#' solid, anything else clear), and an
// application whose image bank records the latest masks.

#include <memory>
#include <string>
#include <vector>

#include "app/CRunApp.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CMask.h"

namespace maskfixture {

// A format-0 image whose '#' pixels are opaque red, the others fully transparent.
inline std::unique_ptr<CImage> pictureImage(const std::vector<std::string>& rows,
                                            CRunApp* app = nullptr) {
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    auto image = std::make_unique<CImage>(w, h);
    image->app = app;
    auto px = image->mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4;
                px[at] = 255;
                px[at + 3] = 255;
            }
    return image;
}

inline std::vector<std::string> solidRows(int w, int h) {
    return std::vector<std::string>(static_cast<size_t>(h),
                                    std::string(static_cast<size_t>(w), '#'));
}

inline CMask pictureMask(const std::vector<std::string>& rows, int flags = 0) {
    CMask m;
    m.createMask(*pictureImage(rows), flags);
    return m;
}

inline CMask solidMask(int w, int h) {
    return pictureMask(solidRows(w, h));
}

// The mask as a text picture, for comparisons.
inline std::vector<std::string> maskRows(const CMask& m) {
    std::vector<std::string> rows;
    for (int y = 0; y < m.height; ++y) {
        std::string row;
        for (int x = 0; x < m.width; ++x) row += m.testPoint(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// An application with an image bank, as the mask records need.
struct MaskApp {
    MaskApp() { app.imageBank = std::make_unique<CImageBank>(&app); }
    CRunApp app;
};

}  // namespace maskfixture
