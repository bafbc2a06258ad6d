#pragma once
// The shader effects of the application file.

class CRunApp;
class CFile;

class CEffectBank {
public:
    explicit CEffectBank(CRunApp* app) : runApp(app) {}
    // Reads the shader-effect bank (chunk 0x2243) whole, from the reader's position.
    [[nodiscard]] bool preLoad(CFile& file);

private:
    CRunApp* runApp;
};
