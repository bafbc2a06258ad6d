// Reads fuzzed text as a store catalogue and looks up products named in it: never a crash, and
// every product found has a finite price.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "base/PriceText.h"
#include "extensions/iosstore/StoreCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const StoreCatalogue catalogue = StoreCatalogue::parse(text);
    // Every bracketed name is looked up, as a product request would.
    for (size_t open = text.find('['); open != std::string_view::npos;
         open = text.find('[', open + 1)) {
        const size_t close = text.find(']', open);
        if (close == std::string_view::npos) break;
        const auto entry = catalogue.find(text.substr(open + 1, close - open - 1));
        if (!entry) continue;
        if (!std::isfinite(entry->product.price)) std::abort();
        text::formatPrice(entry->product.price, entry->product.priceLocale);
    }
    return 0;
}
