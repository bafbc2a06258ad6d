#pragma once
// The extras object: lets other applications' audio mix with the game's, keeps integers,
// numbers and encrypted strings in the user defaults, keeps a screen brightness, switches the
// application's view mode and reads out the screen's size and density and the vendor
// identifier. It has no conditions and no creation data and draws nothing. The platform has no
// status bar, home indicator, safe-area insets, keychain or store review: those read 0 or ""
// and their actions do nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "extensions/CRunExtension.h"

class CRunApp;
class ExtrasDefaults;
struct ScreenSize;

class CRuniOSPlus : public CRunExtension {
  public:
    // Density used when the display does not tell its own.
    static constexpr double DEFAULT_PPI = 96;

    static std::unique_ptr<CRunExtension> make();

    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    int handleRunObject() override;
    void destroyRunObject(bool fast) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // The routines, callable without the event engine.
    void actEnableOtherAppSounds();
    void actDisableOtherAppSounds();
    void getRateApp(std::string_view appId);
    void setKeyInteger(int32_t value, std::string_view key);
    void setKeyFloat(double value, std::string_view key);
    void setKeyString(std::string_view value, std::string_view key);
    void removeKey(std::string_view key);
    void setScreenBrightness(int32_t percent);
    void saveViewMode() { SavedMode = ActualMode; }
    void setViewMode(int32_t mode);
    void RestoreViewMode();
    void RefreshDisplay();
    int32_t GetKeyInteger(std::string_view key) const;
    double GetKeyFloat(std::string_view key) const;
    const std::string& GetKeyString(std::string_view key);
    int32_t brightnessPercent() const;
    std::string vendorIdentifier() const;
    // Screen size and density for the window's current shape (portrait when it is taller than
    // wide): the display's longer side runs along the window's longer side.
    void GetScreenInformation();

    CRunApp* rhApp = nullptr;
    ExtrasDefaults* shared = nullptr;  // the application's, outlives the object
    bool sound_flag = false;
    std::string str;  // the last decrypted string
    double screenWidthIn = 0, screenHeightIn = 0, screenDiagonalIn = 0;
    int32_t screenWidth = 0, screenHeight = 0, screenPPI = 0;
    int32_t ActualMode = 0, OriginalMode = 0, SavedMode = 0;

  private:
    ScreenSize windowShape() const;
    double seenWidth = -1, seenHeight = -1;  // the window's shape of the last computation
};
