/*
 * Turns drawn points into a normalised cloud and finds the stored template whose cloud lies
 * nearest. AddGesture and Recognize both go through normalize, which runs Resample, Scale and
 * TranslateTo in that order, so templates and candidates share count, size and position.
 * GreedyCloudMatch then compares two clouds from several starting points through CloudDistance.
 * Templates live in PointClouds, and Recognize writes its answer to the gesture fields,
 * overwriting the previous one, so callers read them before the next call.
 */
#include "extensions/multitouch/PDollarRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Starting values of the searches for a minimum or maximum.
constexpr double kFar = 1e9;
// A template at this distance or more is never chosen.
constexpr double kNoMatch = 1e6;

}  // namespace

int PDollarRecognizer::AddGesture(const std::string& name, const std::vector<GPoint>& points) {
    // Normalising comes before the list is touched, so points that fail leave an existing template
    // of that name as it was.
    std::optional<std::vector<GPoint>> normalised = normalize(points);
    if (!normalised) return -1;
    PointCloud cloud{name, std::move(*normalised)};
    for (size_t i = 0; i < PointClouds.size(); ++i) {
        if (PointClouds[i].Name == name) {
            // Replacing in place keeps the indices of the other templates, which gestureNumber
            // refers to.
            PointClouds[i] = std::move(cloud);
            return static_cast<int>(i);
        }
    }
    PointClouds.push_back(std::move(cloud));
    return static_cast<int>(PointClouds.size() - 1);
}

void PDollarRecognizer::Recognize(const std::vector<GPoint>& points,
                                  std::optional<std::string_view> name) {
    int choice = -1;
    double best = kNoMatch;
    if (std::optional<std::vector<GPoint>> candidate = normalize(points)) {
        for (size_t i = 0; i < PointClouds.size(); ++i) {
            if (name && PointClouds[i].Name != *name) continue;
            const double d = GreedyCloudMatch(*candidate, PointClouds[i]);
            // A named template is taken whatever its distance; without a name only a strictly
            // smaller distance wins, so on a tie the earlier template stays.
            if (name || d < best) {
                best = d;
                choice = static_cast<int>(i);
            }
            if (name) break;
        }
    }
    // A distance of 0 scores 1, 0.4 scores 0.8, and 2 or more scores 0, which counts as no match
    // even though a nearest template was found. With no candidate, best is still kNoMatch, so the
    // score is far below 0 and the result fields are reset.
    const double score = 1.0 - best / 2.0;
    gesturePercent = score > 0 ? score : 0;
    if (score > 0 && choice >= 0) {
        gestureNumber = choice;
        gestureName = PointClouds[static_cast<size_t>(choice)].Name;
    } else {
        gestureNumber = -1;
        gestureName.clear();
    }
}

std::optional<std::vector<GPoint>> PDollarRecognizer::normalize(
    const std::vector<GPoint>& points) const {
    if (points.empty()) return std::nullopt;
    std::optional<std::vector<GPoint>> scaled = Scale(Resample(points, NumPoints));
    if (!scaled) return std::nullopt;
    // Stored templates keep the Origin they were made with. Changing Origin afterwards shifts new
    // candidates against them and spoils the distances.
    return TranslateTo(*scaled, Origin);
}

double PDollarRecognizer::GreedyCloudMatch(const std::vector<GPoint>& points,
                                           const PointCloud& cloud) const {
    const int n = static_cast<int>(points.size());
    if (n == 0) return kFar;
    // For 32 points the step is 5, giving the starts 0, 5, 10, 15, 20, 25 and 30. With n at least
    // 1 the step is at least 1, so the loop advances.
    const int step = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
    double min = kFar;
    for (int start = 0; start < n; start += step) {
        // The greedy pairing depends on which cloud picks first, so both directions are tried and
        // the smaller sum counts.
        min = std::min(min, CloudDistance(points, cloud.Points, start));
        min = std::min(min, CloudDistance(cloud.Points, points, start));
    }
    return min;
}

double PDollarRecognizer::CloudDistance(const std::vector<GPoint>& pts1,
                                        const std::vector<GPoint>& pts2, int start) {
    const int n = static_cast<int>(pts1.size());
    // Both clouds hold NumPoints points once normalised; anything else cannot be paired.
    if (n == 0 || pts2.size() != pts1.size() || start < 0 || start >= n) return kFar;
    // Each point of pts2 can be taken once; as the sizes are equal, a free one remains for every
    // point of pts1.
    std::vector<bool> matched(static_cast<size_t>(n), false);
    double sum = 0;
    int i = start;
    do {
        int index = -1;
        double min = kFar;
        for (int j = 0; j < n; ++j) {
            if (matched[static_cast<size_t>(j)]) continue;
            const double d = Distance(pts1[static_cast<size_t>(i)], pts2[static_cast<size_t>(j)]);
            if (d < min) {
                min = d;
                index = j;
            }
        }
        if (index >= 0) matched[static_cast<size_t>(index)] = true;
        // The weight falls from 1 at the start to 1/n at the last point. With n 32 and start 30,
        // point 30 weighs 1, point 31 weighs 31/32 and point 0 weighs 30/32; adding n keeps the
        // remainder from going negative after the wrap.
        const double weight = 1.0 - static_cast<double>((i - start + n) % n) / n;
        sum += weight * min;
        i = (i + 1) % n;
    } while (i != start);
    return sum;
}

// The points are taken by value because the walk inserts into them.
std::vector<GPoint> PDollarRecognizer::Resample(std::vector<GPoint> points, int n) {
    std::vector<GPoint> result;
    if (points.empty() || n <= 0) return result;
    result.reserve(static_cast<size_t>(n));
    const double interval = PathLength(points) / (n - 1);
    result.push_back(points.front());
    // Without a length (single points, or points on one spot) there is nothing to step along;
    // the padding below fills the count.
    if (interval > 0) {
        double walked = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            // The gap between two strokes adds no length, just as in PathLength; the two must
            // agree or the interval would not fit the walk. The distance walked so far carries
            // over into the next stroke.
            if (points[i].ID != points[i - 1].ID) continue;
            const double d = Distance(points[i - 1], points[i]);
            if (walked + d >= interval && d > 0) {
                const double t = (interval - walked) / d;
                const GPoint q{points[i - 1].X + t * (points[i].X - points[i - 1].X),
                               points[i - 1].Y + t * (points[i].Y - points[i - 1].Y), points[i].ID};
                result.push_back(q);
                // The new point becomes the start of the rest of the segment, so one long segment
                // can yield several points. For n 3 and a line from 0 to 10 the interval is 5: the
                // first q is at 5, then the remaining 5 units give 10.
                points.insert(points.begin() + static_cast<std::ptrdiff_t>(i), q);
                walked = 0;
            } else {
                walked += d;
            }
        }
    }
    // Rounding can leave the walk a point short or over; the cloud holds exactly n points.
    while (result.size() < static_cast<size_t>(n)) result.push_back(points.back());
    result.resize(static_cast<size_t>(n));
    return result;
}

std::optional<std::vector<GPoint>> PDollarRecognizer::Scale(const std::vector<GPoint>& points) {
    double minX = kFar, maxX = -kFar, minY = kFar, maxY = -kFar;
    for (const GPoint& p : points) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    const double size = std::max(maxX - minX, maxY - minY);
    // An empty cloud is refused too: its bounds never move from their starting values, so its size
    // is negative.
    if (!(size > 0) || !std::isfinite(size)) return std::nullopt;
    // One factor serves both axes, which keeps the proportions: 200 by 100 becomes 1 by 0.5.
    const double factor = 1.0 / size;
    std::vector<GPoint> result;
    result.reserve(points.size());
    for (const GPoint& p : points)
        result.push_back({(p.X - minX) * factor, (p.Y - minY) * factor, p.ID});
    return result;
}

std::vector<GPoint> PDollarRecognizer::TranslateTo(const std::vector<GPoint>& points,
                                                   const GPoint& pt) {
    const GPoint c = Centroid(points);
    std::vector<GPoint> result;
    result.reserve(points.size());
    for (const GPoint& p : points) result.push_back({p.X + pt.X - c.X, p.Y + pt.Y - c.Y, p.ID});
    return result;
}

GPoint PDollarRecognizer::Centroid(const std::vector<GPoint>& points) {
    GPoint c{0, 0, 0};
    // Returning early avoids dividing zero by zero.
    if (points.empty()) return c;
    for (const GPoint& p : points) {
        c.X += p.X;
        c.Y += p.Y;
    }
    c.X /= static_cast<double>(points.size());
    c.Y /= static_cast<double>(points.size());
    return c;
}

double PDollarRecognizer::PathLength(const std::vector<GPoint>& points) {
    double d = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].ID == points[i - 1].ID) d += Distance(points[i - 1], points[i]);
    return d;
}

double PDollarRecognizer::PathDistance(const std::vector<GPoint>& pts1,
                                       const std::vector<GPoint>& pts2) {
    // Points are paired by position here, with no search for the nearest as in CloudDistance. The
    // early return avoids a division by zero.
    if (pts1.empty()) return 0;
    const size_t count = std::min(pts1.size(), pts2.size());
    double d = 0;
    for (size_t i = 0; i < count; ++i) d += Distance(pts1[i], pts2[i]);
    return d / static_cast<double>(pts1.size());
}

double PDollarRecognizer::Distance(const GPoint& p1, const GPoint& p2) {
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    return std::sqrt(dx * dx + dy * dy);
}
