/*
 * Reads a count and then that many texts; a count of 0 or less gives an empty list.
 */
#include "app/CDefStrings.h"

#include "base/CFile.h"
#include "base/Log.h"

bool CDefStrings::load(CFile& file) {
    nStrings = file.readAShort();
    strings.assign(nStrings > 0 ? static_cast<size_t>(nStrings) : 0, std::string());
    for (std::string& s : strings) {
        s = file.readAString();
        // Stops at the first failed read instead of running through the rest of a large count.
        if (file.hasError()) break;
    }
    if (file.hasError()) {
        LOG_ERROR("Alterable strings: %d strings read past the end of the definition", nStrings);
        return false;
    }
    return true;
}
