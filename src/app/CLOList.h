#pragma once
// The frame's level objects in file order, with a table from level-object handle to index.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CLO.h"

class CFile;
class CRunApp;

class CLOList {
  public:
    // The type of the object info of a handle, or nothing when the directory has no such
    // object info.
    using OITypeOf = std::function<std::optional<int16_t>(int16_t oiHandle)>;

    explicit CLOList(CRunApp* app = nullptr) : app(app) {}

    // Reads the instance chunk's data: int n, then n 20-byte records. False, with the reason
    // in problem, when the count does not fit the data, a handle is negative, or an object-info
    // handle is not in the directory.
    [[nodiscard]] bool load(CFile& file, const OITypeOf& typeOf, std::string& problem);

    // By index; nullptr outside the list.
    CLO* getLOFromIndex(int16_t index);
    // By handle; nullptr for a handle that no level object has.
    CLO* getLOFromHandle(int16_t handle);
    // The first level object that is an object (type 2 or more), then the next ones.
    CLO* first_LevObj();
    CLO* next_LevObj();

    CRunApp* app;
    std::vector<CLO> list;
    std::vector<int16_t> handleToIndex;  // -1 where no level object has the handle
    int16_t lHandleToIndex = 0;          // highest handle + 1
    int32_t nIndex = 0;
    int32_t loFranIndex = 0;
};
