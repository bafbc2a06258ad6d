/*
 * Holds the settings record that the extras objects of one application share and decides when it
 * reaches the disk. The record is created by the first call of of and owned by the application's
 * extension storage. Changed values are written after a countdown, while the key text and the
 * vendor identifier are loaded or made on first request and written at once.
 */
#include "extensions/iosplus/ExtrasDefaults.h"

#include "app/CRunApp.h"
#include "base/Log.h"
#include "base/RandomText.h"

namespace fs = std::filesystem;

namespace {

// 24 random bytes make the 48 digits of a key text.
constexpr size_t KEY_BYTES = 24;

// An empty folder must give an empty path: joining it with the name would give a relative path in
// the working directory.
fs::path under(const fs::path& folder, const char* name) {
    return folder.empty() ? fs::path() : folder / name;
}

}  // namespace

ExtrasDefaults* ExtrasDefaults::of(CRunApp* app) {
    if (!app) return nullptr;
    // The record is recognised by its sid; the cast gives null if the entry with that sid is of
    // another type.
    for (const auto& s : app->extensionStorage)
        if (s && s->sid == STORAGE_ID) return dynamic_cast<ExtrasDefaults*>(s.get());
    auto made = std::make_unique<ExtrasDefaults>(app->folders.preferences);
    made->sid = STORAGE_ID;
    ExtrasDefaults* record = made.get();
    app->extensionStorage.push_back(std::move(made));
    return record;
}

// defaults is declared before folder and so is initialised first, while prefs still holds the
// path. Swapping the two members would build defaults from a moved-from path.
ExtrasDefaults::ExtrasDefaults(fs::path prefs)
    : defaults(under(prefs, "user-defaults")), folder(std::move(prefs)) {
    if (folder.empty()) LOG_INFO("No preferences folder: the game's settings are not kept");
}

template <typename Make>
std::string ExtrasDefaults::keptText(const char* name, Make make) {
    const fs::path path = under(folder, name);
    if (!path.empty()) {
        const paths::UniqueFd in = openSettingsFile(path);
        if (const auto bytes =
                in ? paths::readAll(in.get(), Preferences::MAX_FILE_SIZE) : std::nullopt) {
            const std::string text(bytes->begin(), bytes->end());
            // Without a newline, find returns npos and the whole text is taken. An empty first
            // line counts as no text, and a new one is made.
            const std::string line = text.substr(0, text.find('\n'));
            if (!line.empty()) return line;
        }
    }
    std::string text = make().value_or(std::string());
    if (text.empty()) {
        LOG_ERROR("%s could not be made: no random bytes", name);
        return text;
    }
    if (!path.empty() && makeSettingsFolder(folder).writeAtomically(name, text + '\n', 0600) != 0)
        LOG_ERROR("%s: cannot be written; it lasts until the game ends", path.c_str());
    return text;
}

const std::string& ExtrasDefaults::keyText() {
    // An empty result is not remembered as done, so the next call tries again.
    if (key.empty()) key = keptText("string-key", [] { return randomtext::hexDigits(KEY_BYTES); });
    return key;
}

const std::string& ExtrasDefaults::vendorId() {
    if (vendor.empty()) vendor = keptText("vendor-id", [] { return randomtext::uuid(); });
    return vendor;
}

void ExtrasDefaults::changed() {
    // Later changes do not restart the countdown, so steady changes cannot put the write off. From
    // 30, the thirtieth call of step saves.
    if (saveCounter == 0) saveCounter = SAVE_DELAY;
}

void ExtrasDefaults::step() {
    if (saveCounter > 0 && --saveCounter == 0) defaults.save();
}
