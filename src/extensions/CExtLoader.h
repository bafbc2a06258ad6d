#pragma once
// The application file's extension list and the factory of extension objects.

class CRunApp;
class CFile;

class CExtLoader {
public:
    explicit CExtLoader(CRunApp* app) : runApp(app) {}
    // Reads the extension list (chunk 0x2234) at the application file's position.
    [[nodiscard]] bool loadList();

private:
    CRunApp* runApp;
};
