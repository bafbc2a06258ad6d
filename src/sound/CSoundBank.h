#pragma once
// The sounds of the application file.

class CRunApp;
class CFile;

class CSoundBank {
public:
    explicit CSoundBank(CRunApp* app) : runApp(app) {}
    // Reads the bank's directory (chunk 0x6668) at the application file's position.
    [[nodiscard]] bool preLoad();

private:
    CRunApp* runApp;
};
