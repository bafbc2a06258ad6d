#pragma once
// The application's directory of object infos (chunk 0x2229/0x223F), read whole at start, with
// the per-frame marks that decide which definitions are loaded.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/COI.h"

class CFile;
class IEnum;

class COIList {
  public:
    COIList() = default;

    // Reads the directory at the reader's position (the start of the chunk's data). False (with
    // a log line) when a count, handle or chunk of it is malformed.
    [[nodiscard]] bool preLoad(CFile& file);
    // Clears the load-on-call flag of every object info (the application does not allow it).
    void clearLoadOnCall();

    // The object info of a handle, or null when no object info has it.
    COI* getOIFromHandle(int handle) const;
    // The object info at an index, or null out of range.
    COI* getOIFromIndex(int index) const;

    // The object infos that the current frame places (oiFlags 0x10), in index order.
    void resetOICurrent();
    void setOICurrent(int handle);
    COI* getFirstOI();
    COI* getNextOI();

    // Per-frame loading: mark the handles the frame needs, then load() brings the loaded
    // definitions in line with the marks (handles no object info has are ignored).
    void resetToLoad();
    void setToLoad(int handle);
    void setToReload(int handle);
    // Reads what is marked and not loaded (or to be reloaded), keeps what is marked and
    // loaded, frees what is not marked. False (with a log line) when a definition is malformed.
    [[nodiscard]] bool load(CFile& file);
    // Marks the images and fonts of every loaded definition, in handle order.
    void enumElements(IEnum* imageBank, IEnum* fontBank);

    int16_t oiMaxIndex = 0;
    std::vector<std::unique_ptr<COI>> ois;  // in file order
    int16_t oiMaxHandle = 0;                // highest handle + 1
    std::vector<int16_t> oiHandleToIndex;   // -1 for a handle no object info has
    std::vector<uint8_t> oiToLoad;
    std::vector<uint8_t> oiLoaded;
    int32_t currentOI = 0;

  private:
    [[nodiscard]] bool readRun(CFile& file, int index);
    [[nodiscard]] bool readChunk(CFile& file, int index, int16_t id, uint64_t size);
    [[nodiscard]] bool buildTables();
    int indexOf(int handle) const;
};
