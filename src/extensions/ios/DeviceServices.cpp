/*
 * Decides which addresses may go to the desktop's opener and how often, and turns locale variables
 * into a list of language tags. openAddress checks the text first, then the time since the last
 * attempt, and only then calls the opener; lastOpened is the state that links one call to the
 * next. preferredLanguages keeps no state and gets its variables through the function it is given.
 */
#include "extensions/ios/DeviceServices.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "base/TextCase.h"

namespace {

constexpr size_t kMaxAddressLength = 8192;
constexpr std::string_view kSchemes[] = {"http://", "https://", "mailto:"};

bool isAddressCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminator of its string, so a zero byte would count as allowed
    // without the first test.
    return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() &&
           text::compareCaseInsensitive(url.substr(0, scheme.size()), scheme) == 0;
}

// "fr_CA.UTF-8@euro" → "fr-CA"; "" for the C locale.
std::string languageTag(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string tag(locale);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

}  // namespace

bool isOpenableAddress(std::string_view url) {
    if (url.size() > kMaxAddressLength) return false;
    if (!std::any_of(std::begin(kSchemes), std::end(kSchemes),
                     [url](std::string_view s) { return hasScheme(url, s); }))
        return false;
    return std::all_of(url.begin(), url.end(), isAddressCharacter);
}

bool DeviceServices::openAddress(std::string_view url) {
    if (!isOpenableAddress(url)) {
        LOG_INFO("Not opened: only http, https and mailto addresses are opened");
        return false;
    }
    const auto moment = now();
    // A gap of exactly one second passes. After an attempt at 10.0 s, one at 10.4 s is refused and
    // leaves lastOpened alone, so 11.0 s is accepted.
    if (lastOpened && moment - *lastOpened < std::chrono::seconds(1)) {
        LOG_INFO("Not opened: one address a second at most");
        return false;
    }
    if (!urlOpener) return false;
    // Set before the call, so an attempt that the opener fails also uses up the second; a refused
    // address or a missing opener does not.
    lastOpened = moment;
    return urlOpener->openURL(std::string(url));
}

// LANGUAGE "fr_CA:en" with LANG "en_US.UTF-8" and the other two unset gives "fr-CA", "en",
// "en-US".
std::vector<std::string> preferredLanguages(const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> tags;
    const auto add = [&tags](std::string_view locale) {
        std::string tag = languageTag(locale);
        if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end())
            tags.push_back(std::move(tag));
    };
    if (const char* list = getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            // An empty entry, as between two colons, gives an empty tag, which add drops.
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value) {
            add(value);
            // The first variable with a value ends the search even if it adds nothing: LC_ALL "C"
            // hides LANG "fr_FR", and with LANGUAGE unset the result is "en".
            break;
        }
    }
    if (tags.empty()) tags.emplace_back("en");
    return tags;
}
