#pragma once
// The fonts of the application file and those added at run time.

class CRunApp;
class CFile;

class CFontBank {
public:
    explicit CFontBank(CRunApp* app) : runApp(app) {}
    // Reads the bank's directory (chunk 0x6667) at the application file's position.
    [[nodiscard]] bool preLoad();

private:
    CRunApp* runApp;
};
