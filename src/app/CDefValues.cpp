/*
 * Reads a count, that many values and, when asked for, a flags word; one error check at the end
 * covers them all.
 */
#include "app/CDefValues.h"

#include "base/CFile.h"
#include "base/Log.h"

bool CDefValues::load(CFile& file, bool withFlags) {
    nValues = file.readAShort();
    values.assign(nValues > 0 ? static_cast<size_t>(nValues) : 0, 0);
    for (int32_t& value : values) value = file.readAInt();
    flags = withFlags ? file.readAInt() : 0;
    if (file.hasError()) {
        LOG_ERROR("Alterable values: %d values read past the end of the definition", nValues);
        return false;
    }
    return true;
}
