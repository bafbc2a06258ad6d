// Operations of the event program that count or pick objects by position or by number: objects
// in a zone, objects crossed by a line between two points, the n-th candidate of a type or of an
// object list, and the one-object selection the pick conditions evaluate expressions under.

#include <cmath>
#include <cstdlib>

#include "events/CEventProgram.h"
#include "events/EventCandidates.h"
#include "events/EventObjects.h"
#include "graphics/RenderTypes.h"

namespace {

bool isDestroyed(const CObject& ho) {
    return (ho.hoFlags & CObject::HOF_DESTROYED) != 0;
}

bool inZone(const CRect& zone, int32_t x, int32_t y) {
    return zone.left <= x && x < zone.right && zone.top <= y && y < zone.bottom;
}

// A value of the line's equation taken at an edge, truncated, inside [from, to).
bool truncatedWithin(double value, int64_t from, int64_t to) {
    const double v = std::trunc(value);
    return v >= static_cast<double>(from) && v < static_cast<double>(to);
}

// The candidate at position `stop` (from 0) among those of the object infos of a type (0: every
// type) that pass `test`, counting them into evtNSelectedObjects; null when there are fewer, or
// when an empty object slot ends a chain.
template <class Test>
CObject* nthOfType(CEventProgram& ev, int16_t type, int32_t stop, Test test) {
    ev.evtNSelectedObjects = 0;
    if (!ev.rhPtr) return nullptr;
    CObject* found = nullptr;
    for (auto& oil : ev.rhPtr->rhOiList) {
        if (type != 0 && oil->oilType != type) continue;
        const bool whole = ev.forEachObjectSeen(*oil, ev.rh4ConditionsFalse, [&](CObject& ho) {
            if (isDestroyed(ho) || !test(ho)) return true;
            if (ev.evtNSelectedObjects++ == stop) found = &ho;
            return found == nullptr;
        });
        if (!whole) return found;
    }
    return nullptr;
}

}  // namespace

bool CEventProgram::ctoCompare(const CRect& zone, const CObject& ho) {
    return ho.hoImgWidth != 0 && ho.hoImgHeight != 0 && inZone(zone, ho.hoX, ho.hoY);
}

bool CEventProgram::czaCompare(const CRect& zone, const CObject& ho) {
    return inZone(zone, ho.hoX, ho.hoY);
}

CObject* CEventProgram::count_ZoneTypeObjects(const CRect& zone, int32_t stop, int16_t type) {
    return nthOfType(*this, type, stop,
                     [&zone](const CObject& ho) { return ctoCompare(zone, ho); });
}

CObject* CEventProgram::count_ObjectsFromType(int16_t type, int32_t stop) {
    return nthOfType(*this, type, stop, [](const CObject&) { return true; });
}

int32_t CEventProgram::select_ZoneTypeObjects(const CRect& zone, int16_t type) {
    if (!rhPtr) return 0;
    int32_t kept = 0;
    for (auto& oil : rhPtr->rhOiList) {
        if (type != 0 && oil->oilType != type) continue;
        // A stale selection is reset to every object (none after a failed OR block) and
        // filtered, which selects its objects in the zone in instance order.
        filterSelected(static_cast<int16_t>(oil->oilIndex),
                       [&zone](CObject& ho) { return !isDestroyed(ho) && czaCompare(zone, ho); });
        kept += oil->oilNumOfSelected;
    }
    return kept;
}

bool CEventProgram::losCompare(double x1, double y1, double x2, double y2, const CObject& ho) {
    const int64_t left = int64_t{ho.hoX} - ho.hoImgXSpot;
    const int64_t top = int64_t{ho.hoY} - ho.hoImgYSpot;
    const int64_t right = left + ho.hoImgWidth;
    const int64_t bottom = top + ho.hoImgHeight;
    const auto l = static_cast<double>(left), t = static_cast<double>(top);
    const auto r = static_cast<double>(right), b = static_cast<double>(bottom);
    const double dx = x2 - x1, dy = y2 - y1;
    // A line of one point has no slope: it crosses the box when the point is inside.
    if (dx == 0 && dy == 0) return x1 >= l && x1 < r && y1 >= t && y1 < b;
    // Mostly horizontal by the size of the differences, whatever their signs: dx is not 0
    // there, and dy is not 0 in the other branch.
    if (std::abs(dx) >= std::abs(dy)) {
        const bool overlaps = x1 < x2 ? (x1 <= r && x2 > l) : (x2 <= r && x1 > l);
        if (!overlaps) return false;
        const double slope = dy / dx;
        return truncatedWithin(y1 + (l - x1) * slope, top, bottom) ||
               truncatedWithin(y1 + (r - x1) * slope, top, bottom);
    }
    const bool overlaps = y1 < y2 ? (y1 <= b && y2 > t) : (y2 <= b && y1 > t);
    if (!overlaps) return false;
    return truncatedWithin(x1 + (t - y1) * dx / dy, left, right);
}

int32_t CEventProgram::select_LineOfSight(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!rhPtr) return 0;
    int32_t kept = 0;
    for (auto& oil : rhPtr->rhOiList) {
        filterSelected(static_cast<int16_t>(oil->oilIndex), [&](CObject& ho) {
            return !isDestroyed(ho) && losCompare(x1, y1, x2, y2, ho);
        });
        kept += oil->oilNumOfSelected;
    }
    return kept;
}

int32_t CEventProgram::czoCountThem(int32_t index, const CRect& zone) {
    CObjInfo* oil = oiListAt(index);
    int32_t count = 0;
    if (!oil) return 0;
    forEachObjectSeen(*oil, rh4ConditionsFalse, [&](CObject& ho) {
        if (!isDestroyed(ho) && czaCompare(zone, ho)) ++count;
        return true;
    });
    return count;
}

int32_t CEventProgram::count_ZoneOneObject(int16_t oiList, const CRect& zone) {
    int32_t count = 0;
    forEachOiIndex(oiList, [&](int32_t index) {
        count += czoCountThem(index, zone);
        return true;
    });
    return count;
}

// A stale object info after a failed OR block adds nothing and leaves the count of the object
// infos before it in a qualifier as it is.
CObject* CEventProgram::countThem(int32_t index, int64_t stop) {
    CObjInfo* oil = oiListAt(index);
    CObject* found = nullptr;
    if (!oil) return nullptr;
    forEachObjectSeen(*oil, rh4ConditionsFalse, [&](CObject& ho) {
        if (isDestroyed(ho)) return true;
        if (++evtNSelectedObjects == stop) found = &ho;
        return found == nullptr;
    });
    return found;
}

CObject* CEventProgram::count_ObjectsFromOiList(int16_t oiList, int32_t stop) {
    evtNSelectedObjects = 0;
    CObject* found = nullptr;
    forEachOiIndex(oiList, [&](int32_t index) {
        found = countThem(index, int64_t{stop} + 1);
        return found == nullptr;
    });
    return found;
}

CEventProgram::SoleSelection::SoleSelection(CEventProgram& program, int16_t oiList, CObject& object)
    : ho(object), oil(object.hoOiList) {
    if (!oil) return;
    // Links still to write from the instance arrays are written now: those arrays may be made
    // again while the one object stands for the selection.
    program.settleKeptLinks(*oil);
    eventCount = oil->oilEventCount;
    numSelected = oil->oilNumOfSelected;
    listSelected = oil->oilListSelected;
    linkFrom = oil->oilLinkFrom;
    nextSelected = ho.hoNextSelected;
    oil->oilEventCount = program.rh2EventCount;
    oil->oilNumOfSelected = 1;
    oil->oilListSelected = ho.hoNumber;
    oil->oilLinkFrom = CObjInfo::NONE;
    ho.hoNextSelected = -1;
    const bool isQualifier = oiList != -1 && (oiList & 0x8000);
    qualifier = isQualifier ? program.currentQualifier(oiList) : nullptr;
    if (qualifier && qualifier->nQoi >= 2) {
        pairOi = qualifier->qoiList[0];
        pairIndex = qualifier->qoiList[1];
        qualifier->qoiList[0] = ho.hoOi;
        qualifier->qoiList[1] = static_cast<int16_t>(oil->oilIndex);
    } else {
        qualifier = nullptr;
    }
}

CEventProgram::SoleSelection::~SoleSelection() {
    if (!oil) return;
    if (qualifier) {
        qualifier->qoiList[0] = pairOi;
        qualifier->qoiList[1] = pairIndex;
    }
    ho.hoNextSelected = nextSelected;
    oil->oilLinkFrom = linkFrom;
    oil->oilListSelected = listSelected;
    oil->oilNumOfSelected = numSelected;
    oil->oilEventCount = eventCount;
}
