#include "extensions/iosstore/StoreCatalogue.h"

#include <cerrno>
#include <charconv>
#include <cmath>

#include "app/CIni.h"
#include "base/Log.h"
#include "base/TextCase.h"

namespace fs = std::filesystem;

namespace {

// The INI reader takes its text from here, never from the game's files.
struct NoFiles : IIniFileServices {
    std::optional<paths::ConfinedFile> writableFile(const std::string&) override { return {}; }
    bool resourceFileExists(const std::string&) override { return false; }
    std::optional<std::vector<uint8_t>> loadResourceData(const std::string&) override { return {}; }
    std::optional<std::string> stringGuessingEncoding(std::span<const uint8_t>) override {
        return {};
    }
};

std::string trimmed(std::string value) {
    const size_t start = value.find_first_not_of(" \t");
    const size_t end = value.find_last_not_of(" \t");
    return start == std::string::npos ? std::string() : value.substr(start, end - start + 1);
}

template <typename Number>
Number numberOf(const std::string& text) {
    Number n{};
    const std::string t = trimmed(text);
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc()) return Number{};
    return n;
}

StoreCatalogue::Outcome outcomeOf(const std::string& text) {
    const std::string word = trimmed(text);
    if (text::compareCaseInsensitive(word, "cancelled") == 0)
        return StoreCatalogue::Outcome::Cancelled;
    if (text::compareCaseInsensitive(word, "failed") == 0) return StoreCatalogue::Outcome::Failed;
    if (text::compareCaseInsensitive(word, "deferred") == 0)
        return StoreCatalogue::Outcome::Deferred;
    return StoreCatalogue::Outcome::Purchased;
}

}  // namespace

StoreCatalogue StoreCatalogue::load(const fs::path& folder) {
    StoreCatalogue catalogue;
    if (folder.empty()) return catalogue;
    // Read below the settings folder, so that a link there never leads out of it.
    const auto bytes = paths::ConfinedRoot::open(folder).readFile(FILE_NAME, MAX_FILE_SIZE);
    if (!bytes && errno == ENOENT) return catalogue;
    if (!bytes) {
        LOG_ERROR("%s: cannot be read (over %ju bytes, or not a readable file)",
                  (folder / FILE_NAME).c_str(), MAX_FILE_SIZE);
        catalogue.status = State::Unreadable;
        return catalogue;
    }
    return parse(std::string(bytes->begin(), bytes->end()));
}

StoreCatalogue StoreCatalogue::parse(std::string_view text) {
    // The reader reads nothing of its own: it is given the text.
    static NoFiles files;
    auto ini = std::make_shared<CIni>(FILE_NAME, CIni::readOnlyFlag, files);
    ini->parse(text);
    StoreCatalogue catalogue;
    catalogue.status = State::Present;
    catalogue.ini = std::move(ini);
    return catalogue;
}

std::optional<StoreCatalogue::Entry> StoreCatalogue::find(std::string_view identifier) const {
    if (status != State::Present || !ini || identifier.empty()) return std::nullopt;
    const auto value = [&](const char* item) { return ini->getValueFromGroup(identifier, item); };
    Entry e;
    e.product.title = value("title");
    if (e.product.title.empty()) return std::nullopt;
    e.product.identifier = identifier;
    e.product.description = value("description");
    e.product.priceLocale = trimmed(value("locale"));
    e.product.price = numberOf<double>(value("price"));
    if (!std::isfinite(e.product.price)) e.product.price = 0;
    e.outcome = outcomeOf(value("outcome"));
    e.failureCode = numberOf<int64_t>(value("code"));
    return e;
}
