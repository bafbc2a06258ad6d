#pragma once
// The application's directory of object infos (chunk 0x2229/0x223F), read whole at start.

class CRunApp;
class CFile;

class COIList {
public:
    COIList() = default;
    // Reads the directory at the reader's position.
    [[nodiscard]] bool preLoad(CFile& file);
};
