/*
 * Asks fontconfig for the scalable fonts, takes the first family name of each and returns the
 * names sorted without repeats. A failure at any fontconfig step gives an empty list, not an
 * error.
 */
#include "platform/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
}  // namespace

std::vector<std::string> fontFamilyNames() {
    std::vector<std::string> names;
    if (!FcInit()) return names;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    // The argument list ends at a null pointer; the cast gives it pointer type, which a variadic
    // call does not do by itself.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> fields(
        FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !fields) return names;
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
        FcFontList(nullptr, pattern.get(), fields.get()));
    if (!fonts) return names;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // The string belongs to the font set, so it is copied before fonts is released.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            names.emplace_back(reinterpret_cast<const char*>(family));
    }
    // unique drops only neighbouring repeats, so the sort must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace platform
