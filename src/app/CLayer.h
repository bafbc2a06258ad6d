#pragma once
// One layer of a frame: options, scroll coefficients, offsets, backdrop range, rectangles and
// shader effect.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/EffectHolder.h"
#include "graphics/RenderTypes.h"
#include "run/CBkd2.h"

class CFile;
class CRunApp;
class CRunFrame;

// The running frame's window and limits that place a layer's rectangles.
struct CLayerView {
    int32_t windowX = 0, windowY = 0;          // window position in the frame
    int32_t windowSx = 0, windowSy = 0;        // window size
    int32_t levelSx = 0, levelSy = 0;          // frame size
    CRect kill;                                // the area outside which objects are destroyed
    int32_t appWindowCx = 0, appWindowCy = 0;  // the application's window size
};

// The application's screen transform, drawn over every layer.
struct CScreenTransform {
    float xDest = 0, yDest = 0;
    float xSpot = 0, ySpot = 0;
    float scaleX = 1, scaleY = 1;
    float angle = 0;
};

// A layer's collidable level objects sorted into 512-pixel zones of the frame, so that a
// background test walks only the level objects of the zones it touches. Column 0 holds what lies
// left of the frame, column cols + 1 what lies right of it (rows likewise).
struct CLayerZones {
    static constexpr int32_t ZONE_SIZE = 512;
    int32_t cols = 0, rows = 0;
    // (cols + 2) × (rows + 2) cells, row-major; each the level-object indexes (in the frame's
    // level-object list) whose rectangle touches it, empty when none does.
    std::vector<std::vector<int32_t>> cells;

    int32_t columnOf(int32_t x) const { return x < 0 ? 0 : std::min(x / ZONE_SIZE, cols) + 1; }
    int32_t rowOf(int32_t y) const { return y < 0 ? 0 : std::min(y / ZONE_SIZE, rows) + 1; }
    size_t cellIndex(int32_t column, int32_t row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(cols + 2) +
               static_cast<size_t>(column);
    }
};

class CLayer {
  public:
    // Layer options.
    static constexpr uint32_t FLOPT_XCOEF = 0x1;
    static constexpr uint32_t FLOPT_YCOEF = 0x2;
    static constexpr uint32_t FLOPT_NOSAVEBKD = 0x4;
    static constexpr uint32_t FLOPT_VISIBLE = 0x10;
    static constexpr uint32_t FLOPT_WRAP_HORZ = 0x20;
    static constexpr uint32_t FLOPT_WRAP_VERT = 0x40;
    static constexpr uint32_t FLOPT_REDRAW = 0x10000;
    static constexpr uint32_t FLOPT_TOHIDE = 0x20000;
    static constexpr uint32_t FLOPT_TOSHOW = 0x40000;

    // The smallest layer record: five ints and an empty name.
    static constexpr uint64_t MIN_RECORD_SIZE = 21;
    // One entry of the layer-effects chunk.
    static constexpr uint64_t EFFECT_ENTRY_SIZE = 20;

    explicit CLayer(CRunFrame* frame = nullptr) : frame(frame) {}

    // Reads one layer record and keeps the options, coefficients and backdrop range as backups.
    void load(CFile& file);
    // Stores the offsets for the window at (x, y) and the movement since the last call.
    void scrollToX(int32_t x, int32_t y);
    // Computes the visible, kill and handle rectangles for the running frame's window; true
    // when the kill or the handle rectangle changed.
    bool updateVisibleRect(const CLayerView& view);
    // The transform of everything drawn on the layer.
    Mat3f getTransformMatrix(const CScreenTransform& sc, int32_t windowX, int32_t windowY) const;
    // The layer's shader effect, by effectIndex with effectParam and effectData, or by name
    // with effectParam (kept while the present instance's name contains it); both store the
    // answer, the program index or -1, in effectShader.
    int32_t checkOrCreateEffectIfNeeded(CRunApp* application);
    int32_t checkOrCreateEffectIfNeeded(CRunApp* application, std::string_view name);
    // The same with the given index or name and parameter, leaving effectShader alone.
    int32_t checkOrCreateEffectIfNeededByIndex(int32_t index, int32_t parameter);
    int32_t checkOrCreateEffectIfNeededByName(std::string_view name, int32_t parameter);
    // Shown, with no hide request pending.
    bool isVisibleToObjects() const {
        return (dwOptions & (FLOPT_TOHIDE | FLOPT_VISIBLE)) == FLOPT_VISIBLE;
    }

    std::string pName;
    int32_t x = 0, y = 0;
    int32_t dx = 0, dy = 0;
    int32_t xOff = 0, yOff = 0;
    int32_t nZOrderMax = 0;
    uint32_t dwOptions = 0;
    double xCoef = 1, yCoef = 1;
    int32_t nBkdLOs = 0;
    int32_t nFirstLOIndex = 0;
    uint32_t backUp_dwOptions = 0;
    double backUp_xCoef = 1, backUp_yCoef = 1;
    int32_t backUp_nBkdLOs = 0;
    int32_t backUp_nFirstLOIndex = 0;
    CRunFrame* frame;
    float angle = 0;
    float scale = 1;
    float scaleX = 1, scaleY = 1;
    float xDest = 0, yDest = 0;
    float xSpot = 0, ySpot = 0;
    CRect visibleRect;
    CRect handleRect;
    CRect killRect;
    uint32_t effect = 0;
    uint32_t effectParam = 0;
    int32_t effectIndex = 0;
    int32_t effectNParams = 0;
    int32_t effectPOffset = 0;  // file position of the effect values
    int32_t effectShader = -1;
    std::vector<int32_t> effectData;
    EffectHolder effectEx;  // released by the application when the frame ends
    // The backdrops pasted while the frame runs, in display order; forgotten when it ends.
    std::vector<CBkd2> pBkd2;
    // The ladder rectangles of the layer's backdrops, kept by the running frame.
    std::vector<CRect> pLadders;
    // The zone grid, built on the first background test that wants it (CRun::getLayerZones);
    // m_zonesRefused remembers a frame too large for one.
    std::unique_ptr<CLayerZones> m_loZones;
    bool m_zonesRefused = false;
    // Forgets the grid, for a frame whose size or backdrops changed.
    void resetZones() {
        m_loZones.reset();
        m_zonesRefused = false;
    }
};
