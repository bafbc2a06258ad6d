#pragma once
// The object infos a qualifier of the event program stands for: (object-info handle, index in
// the run's object-info list) pairs ended by a (-1, -1) pair, with the state the action
// iteration keeps while it walks them.

#include <cstdint>
#include <vector>

class CQualToOiList {
  public:
    int16_t qoiCurrentOi = 0;
    int16_t qoiNext = 0;
    int16_t qoiActionPos = 0;
    int32_t qoiCurrentRoutine = 0;
    int32_t qoiActionCount = -1;
    int32_t qoiActionLoopCount = 0;
    bool qoiNextFlag = false;
    bool qoiSelectedFlag = false;
    int16_t nQoi = 0;              // entries in use in qoiList: two per pair
    std::vector<int16_t> qoiList;  // the pairs, then (-1, -1)

    // The object-info index of the pair at an entry position (a multiple of 2).
    int16_t indexAt(int32_t pos) const { return qoiList[static_cast<size_t>(pos) + 1]; }
};
