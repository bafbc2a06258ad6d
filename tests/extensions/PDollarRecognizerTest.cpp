/*
 * Checks a recognizer that compares a drawn cloud of points with named templates and reports the
 * index, score and name of the best match. Small helpers build strokes as point lists, where the
 * ID of a point tells its stroke. One table runs whole recognitions: templates go in through
 * AddGesture, then Recognize leaves its result in the fields of the recognizer. The other tests
 * take single stages directly, from resampling and centring to the weighted cloud distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "extensions/multitouch/PDollarRecognizer.h"

namespace {

using Points = std::vector<GPoint>;

// A straight stroke from (x0, y0) to (x1, y1) in `steps` segments.
Points line(double x0, double y0, double x1, double y1, int id = 0, int steps = 8) {
    // The loop includes both ends, so a stroke has steps + 1 points: 9 by default. steps must be
    // at least 1, as 0 would divide zero by zero and give NaN coordinates.
    Points p;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        p.push_back({x0 + t * (x1 - x0), y0 + t * (y1 - y0), id});
    }
    return p;
}
// Only the lists are joined: strokes stay separate when their IDs differ, and an end shared by
// both parts stays in twice.
Points join(Points a, const Points& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Both legs have ID 0, so this is one stroke of 18 points in which the corner (10, 20) occurs
// twice.
const Points kV = join(line(0, 0, 10, 20), line(10, 20, 20, 0));
const Points kLine = line(0, 0, 10, 0);
// The two bars have IDs 0 and 1, so the gap between them is not part of any stroke.
const Points kEquals = join(line(0, 0, 10, 0, 0), line(0, 10, 10, 10, 1));

struct Template {
    std::string name;
    Points points;
};
struct Case {
    const char* what;
    std::vector<Template> templates;
    Points candidate;
    std::optional<std::string> name;
    // The index counts all stored templates even when a name limits the search, so "slope" as
    // second template gives 1. Without a match the result is -1, with percent 0 and an empty name.
    int number;         // expected gestureNumber
    double minPercent;  // expected gesturePercent range
    double maxPercent;
    std::string gesture;  // expected gestureName
};

TEST(PDollarRecognizer, RecognitionResults) {
    // The longer line is 400 units at y 300 against a template of 10 units at y 0, and still
    // scores about 1, so size and place do not count. Points that all lie on one spot have no size
    // to scale by, so such a candidate matches nothing and such a template is not stored.
    const std::vector<Case> cases = {
        {"identical clouds score 1", {{"v", kV}}, kV, std::nullopt, 0, 1 - 1e-9, 1 + 1e-9, "v"},
        {"a longer, moved line matches a short line",
         {{"v", kV}, {"line", kLine}},
         line(500, 300, 900, 300, 0, 40),
         std::nullopt,
         1,
         1 - 1e-6,
         1 + 1e-9,
         "line"},
        {"the closer template wins",
         {{"line", kLine}, {"v", kV}},
         join(line(0, 0, 11, 21), line(11, 21, 19, 0)),
         std::nullopt,
         1,
         0.5,
         1,
         "v"},
        {"a name limits the match to its template",
         {{"line", kLine}, {"slope", line(0, 0, 10, 2)}},
         kLine,
         std::string("slope"),
         1,
         0.01,
         0.9999,
         "slope"},
        {"an unknown name matches nothing", {{"v", kV}}, kV, std::string("w"), -1, 0, 0, ""},
        {"names compare with case", {{"Circle", kV}}, kV, std::string("circle"), -1, 0, 0, ""},
        {"no templates", {}, kV, std::nullopt, -1, 0, 0, ""},
        {"no candidate points", {{"v", kV}}, {}, std::nullopt, -1, 0, 0, ""},
        {"one candidate point", {{"v", kV}}, {{5, 5, 0}}, std::nullopt, -1, 0, 0, ""},
        {"candidate on one spot",
         {{"v", kV}},
         {{5, 5, 0}, {5, 5, 0}, {5, 5, 1}},
         std::nullopt,
         -1,
         0,
         0,
         ""},
        {"two taps apart are a cloud of two spots",
         {{"taps", {{0, 0, 0}, {10, 0, 1}}}},
         {{100, 50, 0}, {200, 50, 1}},
         std::nullopt,
         0,
         0.5,
         1,
         "taps"},
        {"a template without points is dropped", {{"empty", {}}}, kV, std::nullopt, -1, 0, 0, ""},
        {"a template on one spot is dropped",
         {{"dot", {{3, 3, 0}, {3, 3, 0}}}},
         {{3, 3, 0}, {3, 3, 0}},
         std::nullopt,
         -1,
         0,
         0,
         ""},
    };
    for (const Case& c : cases) {
        // Each case gets a new recognizer, because templates stay stored between calls and would
        // shift the expected indexes.
        PDollarRecognizer r;
        for (const Template& t : c.templates) r.AddGesture(t.name, t.points);
        r.Recognize(c.candidate, c.name);
        EXPECT_EQ(r.gestureNumber, c.number) << c.what;
        // A cloud without extent could turn the score into NaN by a division by zero; this check
        // names that failure before the range checks.
        EXPECT_FALSE(std::isnan(r.gesturePercent)) << c.what;
        EXPECT_GE(r.gesturePercent, c.minPercent) << c.what;
        EXPECT_LE(r.gesturePercent, c.maxPercent) << c.what;
        EXPECT_EQ(r.gestureName, c.gesture) << c.what;
    }
}

TEST(PDollarRecognizer, TemplatesReplaceByExactNameAndDropWithoutPoints) {
    PDollarRecognizer r;
    EXPECT_EQ(r.AddGesture("Circle", kV), 0);
    EXPECT_EQ(r.AddGesture("line", kLine), 1);
    // The name decides: an equal name overwrites the points at index 0, and the next new name
    // still gets index 2.
    EXPECT_EQ(r.AddGesture("Circle", kLine), 0);  // replaced in place
    EXPECT_EQ(r.AddGesture("circle", kV), 2);     // another name
    EXPECT_EQ(r.AddGesture("none", {}), -1);
    // A single point has no extent, so it is refused like an empty list. Six calls therefore leave
    // three clouds.
    EXPECT_EQ(r.AddGesture("spot", {{1, 1, 0}}), -1);
    ASSERT_EQ(r.PointClouds.size(), 3u);
    // The score of 1 shows that "Circle" now holds the line and no longer the V.
    r.Recognize(kLine, std::string("Circle"));
    EXPECT_EQ(r.gestureNumber, 0);
    EXPECT_NEAR(r.gesturePercent, 1, 1e-9);
    r.ClearGestures();
    // The recognizer still holds the result of the previous match, so this call must overwrite it
    // although there is nothing to compare.
    r.Recognize(kLine);
    EXPECT_EQ(r.gestureNumber, -1);
    EXPECT_EQ(r.gestureName, "");
}

TEST(PDollarRecognizer, CloudsHoldExactlyThirtyTwoFiniteCentredPoints) {
    // The inputs range from two lone taps to 998 points, with single segments, separate strokes
    // and a stroke followed by one tap, since rounding while resampling could otherwise give one
    // point too few or too many.
    const std::vector<Points> inputs = {
        kV,
        kEquals,
        line(0, 0, 1, 0, 0, 1),
        line(0, 0, 1000, 7, 0, 997),
        {{0, 0, 0}, {10, 0, 1}},
        join(line(0, 0, 3, 3, 0, 3), {{50, 50, 1}}),
    };
    PDollarRecognizer r;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::optional<Points> cloud = r.normalize(inputs[i]);
        // An empty optional must stop the test here, because the lines below dereference it.
        ASSERT_TRUE(cloud) << i;
        EXPECT_EQ(cloud->size(), 32u) << i;
        const GPoint c = PDollarRecognizer::Centroid(*cloud);
        EXPECT_NEAR(c.X, 0, 1e-9) << i;
        EXPECT_NEAR(c.Y, 0, 1e-9) << i;
        for (const GPoint& p : *cloud) EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << i;
    }
}

TEST(PDollarRecognizer, ResamplingNeverSpansTwoStrokes) {
    // Two strokes 100 apart: no resampled point lies between them, and both keep their numbers.
    const Points strokes = join(line(0, 0, 10, 0, 0), line(0, 100, 10, 100, 1));
    // Resample is called without normalize, so the points keep their original y of 0 or 100 and
    // can be told apart by stroke.
    const Points out = PDollarRecognizer::Resample(strokes, 32);
    ASSERT_EQ(out.size(), 32u);
    int first = 0, second = 0;
    for (const GPoint& p : out) {
        EXPECT_TRUE(p.Y == 0 || p.Y == 100) << p.Y;
        EXPECT_EQ(p.ID, p.Y == 0 ? 0 : 1);
        (p.Y == 0 ? first : second)++;
    }
    // Both strokes have length 10, so each should get about 16 of the 32 points; 15 leaves room
    // for rounding at the stroke ends.
    EXPECT_GE(first, 15);
    EXPECT_GE(second, 15);
    // The sum is 10 + 10: the jump from the end of the first stroke to the start of the second is
    // not counted.
    EXPECT_DOUBLE_EQ(PDollarRecognizer::PathLength(strokes), 20);
}

TEST(PDollarRecognizer, LaterMatchesWeighLess) {
    // One point of four off by 1: the weight of its match falls as the start moves before it.
    const Points a = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    Points b = a;
    // The first three points match at distance 0, so the whole result is 0.5 times the weight of
    // the last match. From start 3 it comes first with weight 1, giving 0.5; from start 2 it comes
    // second with 0.75, giving 0.375; from start 0 it comes last with 0.25, giving 0.125.
    b[3].Y = 0.5;
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(a, b, 3), 0.5);
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(a, b, 0), 0.125);
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(a, b, 2), 0.375);
}

}  // namespace
