#pragma once
// The gesture recognizer of the multi-touch extension: a gesture is an unordered cloud of points
// (several strokes), resampled to a fixed count, scaled into the unit square and centred, then
// matched greedily against each stored template, early matches weighing more.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A point of a gesture; points of one stroke share their stroke number.
struct GPoint {
    double X = 0;
    double Y = 0;
    int ID = 0;
};

// A named template, its points normalised by the recognizer that made it.
struct PointCloud {
    std::string Name;
    std::vector<GPoint> Points;
};

class PDollarRecognizer {
  public:
    // Every normalised cloud holds exactly this many points.
    static constexpr int NumPoints = 32;

    // Makes a template of the points; it replaces the first template of the same name (compared
    // with case) or is appended. Answers its index, or -1 when the points cannot be normalised
    // (none, or all on one spot): such a template is dropped.
    int AddGesture(const std::string& name, const std::vector<GPoint>& points);
    void ClearGestures() { PointClouds.clear(); }
    // Matches the points against every template, or only the first of the given name, and
    // leaves the result in gestureNumber, gesturePercent and gestureName. Points that cannot be
    // normalised match nothing.
    void Recognize(const std::vector<GPoint>& points,
                   std::optional<std::string_view> name = std::nullopt);

    // The normalised form of the points (resampled, scaled, centred on Origin); none when they
    // have no size to scale by.
    std::optional<std::vector<GPoint>> normalize(const std::vector<GPoint>& points) const;
    double GreedyCloudMatch(const std::vector<GPoint>& points, const PointCloud& cloud) const;
    static double CloudDistance(const std::vector<GPoint>& pts1, const std::vector<GPoint>& pts2,
                                int start);
    static std::vector<GPoint> Resample(std::vector<GPoint> points, int n);
    // Scales uniformly into the unit square; none when the points all lie on one spot.
    static std::optional<std::vector<GPoint>> Scale(const std::vector<GPoint>& points);
    static std::vector<GPoint> TranslateTo(const std::vector<GPoint>& points, const GPoint& pt);
    static GPoint Centroid(const std::vector<GPoint>& points);
    static double PathLength(const std::vector<GPoint>& points);
    // Nothing in the player calls PathDistance; it belongs to the class's documented operations.
    static double PathDistance(const std::vector<GPoint>& pts1, const std::vector<GPoint>& pts2);
    static double Distance(const GPoint& p1, const GPoint& p2);

    GPoint Origin{0, 0, 0};
    double gesturePercent = 0;
    int gestureNumber = -1;
    std::string gestureName;
    std::vector<PointCloud> PointClouds;
};
