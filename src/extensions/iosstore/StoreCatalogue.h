#pragma once
// The local catalogue that stands in for a platform store: "store.ini" in the game's preferences
// folder, one group per product identifier:
//   [com.example.coins]
//   title = 100 coins
//   description = A bag of coins
//   price = 0.99
//   locale = en_US           (how the price is written; the default locale when absent)
//   outcome = purchased      (or cancelled, failed, deferred; purchased when absent)
//   code = 5                 (the error code of a failed purchase; 0 when absent)
// A group is a product when it has a title. Identifiers match without regard to case, as INI
// groups do. Nothing is charged or verified: the outcome is what the file says.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CIni;

struct StoreProduct {
    std::string identifier;
    std::string title;
    std::string description;
    std::string priceLocale;
    double price = 0;
};

class StoreCatalogue {
  public:
    enum class Outcome { Purchased, Cancelled, Failed, Deferred };
    struct Entry {
        StoreProduct product;
        Outcome outcome = Outcome::Purchased;
        int64_t failureCode = 0;
    };
    enum class State {
        Absent,      // no file: the store has nothing to sell
        Unreadable,  // a file that cannot be read: product requests fail
        Present,
    };

    static constexpr const char* FILE_NAME = "store.ini";
    // Largest catalogue read.
    static constexpr uintmax_t MAX_FILE_SIZE = 1u << 20;

    // The catalogue in the folder (an empty folder has none).
    static StoreCatalogue load(const std::filesystem::path& folder);
    // A catalogue of that text.
    static StoreCatalogue parse(std::string_view text);

    State state() const { return status; }
    bool present() const { return status == State::Present; }
    // The product of that identifier; nothing when there is none.
    std::optional<Entry> find(std::string_view identifier) const;

  private:
    State status = State::Absent;
    std::shared_ptr<const CIni> ini;  // the file's content
};
