#pragma once
// The base of the objects an extension keeps for the whole application, across frames; the
// application owns them (CRunApp::extensionStorage), each under its identifier.

#include <cstdint>

class CExtStorage {
  public:
    virtual ~CExtStorage() = default;
    int32_t sid = 0;
};
