// Reads fuzzed gesture template text into a multi-touch object's recognizer, then matches a
// fuzzed stroke against the templates. The text runs to the first zero byte; after it, each
// 5 bytes are a point: x and y (16 bits each) and a stroke number. Every template kept must
// hold exactly the recognizer's number of finite points, and a recognition must answer a
// template that exists (or none) with a score from 0 to 1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "extensions/multitouch/CRunMultipleTouch.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

void checkResult(const PDollarRecognizer& r) {
    check(r.gestureNumber >= -1 && r.gestureNumber < static_cast<int>(r.PointClouds.size()));
    check(std::isfinite(r.gesturePercent) && r.gesturePercent >= 0 && r.gesturePercent <= 1);
    if (r.gestureNumber >= 0)
        check(r.gestureName == r.PointClouds[static_cast<size_t>(r.gestureNumber)].Name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = end ? static_cast<size_t>(end - data) : size;
    const std::string_view text(reinterpret_cast<const char*>(data), textSize);

    CRunMultipleTouch touch;
    touch.setRecognition(true, CRunMultipleTouch::MAX_DEPTH);
    touch.createRecognizer();
    touch.addGestures(CRunMultipleTouch::getStrings(text));
    const PDollarRecognizer& recognizer = *touch.recognizer;
    for (const PointCloud& cloud : recognizer.PointClouds) {
        check(cloud.Points.size() == PDollarRecognizer::NumPoints);
        for (const GPoint& p : cloud.Points) check(std::isfinite(p.X) && std::isfinite(p.Y));
    }

    // The stroke list of the object: a new stroke at each change of stroke number.
    std::vector<GPoint> points;
    int previous = -1;
    for (size_t at = textSize + 1; at + 5 <= size; at += 5) {
        const auto x = static_cast<int16_t>(data[at] | (data[at + 1] << 8));
        const auto y = static_cast<int16_t>(data[at + 2] | (data[at + 3] << 8));
        const int id = data[at + 4] % 4;
        points.push_back({static_cast<double>(x), static_cast<double>(y), id});
        if (id != previous || touch.touchArray->empty()) touch.touchArray->emplace_back();
        touch.touchArray->back().push_back(x);
        touch.touchArray->back().push_back(y);
        previous = id;
    }
    touch.recognize(touch.depth, std::nullopt);
    checkResult(recognizer);
    if (!recognizer.PointClouds.empty()) {
        touch.recognize(touch.depth, recognizer.PointClouds.back().Name);
        checkResult(recognizer);
    }
    PDollarRecognizer direct = recognizer;
    direct.Recognize(points);
    checkResult(direct);
    return 0;
}
