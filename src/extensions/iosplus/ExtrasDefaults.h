#pragma once
// What the extras objects of one application share across frames: the user defaults, the key
// text of their encrypted strings, the vendor identifier and the screen brightness. The files
// live in the game's preferences folder, readable by their owner only: "user-defaults" (the
// values), "string-key" (the key text) and "vendor-id".

#include <filesystem>
#include <string>

#include "app/Preferences.h"
#include "extensions/CExtStorage.h"

class CRunApp;

class ExtrasDefaults : public CExtStorage {
  public:
    // Its identifier among the application's extension storage.
    static constexpr int32_t STORAGE_ID = 0x694F5350;
    // Ticks from the first unsaved change to the write of the user defaults.
    static constexpr int SAVE_DELAY = 30;

    // The application's shared record, made on first use; null without an application.
    static ExtrasDefaults* of(CRunApp* app);

    // Over the given preferences folder; an empty folder keeps everything in memory.
    explicit ExtrasDefaults(std::filesystem::path folder);

    // The key text: the content of "string-key", which whoever deploys the game may provide.
    // When there is none, 48 random hexadecimal digits are made once and kept there. Never
    // logged.
    const std::string& keyText();
    // A UUID made on first use and kept in "vendor-id".
    const std::string& vendorId();

    // Starts the wait before the user defaults are written, unless one runs.
    void changed();
    // One game step of the wait; the defaults are written when it ends.
    void step();

    Preferences defaults;
    double brightness = 1.0;  // kept for the game, not applied to the screen

  private:
    // The first line of the file, or a new text made by make and written there.
    template <typename Make>
    std::string keptText(const char* name, Make make);

    std::filesystem::path folder;
    std::string key;
    std::string vendor;
    int saveCounter = 0;
};
