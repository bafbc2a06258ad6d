#pragma once
// The images of the application file and those added at run time.

class CRunApp;
class CFile;

class CImageBank {
public:
    explicit CImageBank(CRunApp* app) : runApp(app) {}
    // Reads the bank's directory (chunk 0x6666) at the application file's position.
    [[nodiscard]] bool preLoad();

private:
    CRunApp* runApp;
};
