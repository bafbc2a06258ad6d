#include "events/CValue.h"

#include <cmath>
#include <limits>

int32_t CValue::getInt() const {
    switch (type) {
        case TYPE_INT:
            return intValue;
        case TYPE_DOUBLE: {
            if (std::isnan(doubleValue)) return 0;
            double t = std::trunc(doubleValue);
            if (t <= std::numeric_limits<int32_t>::min())
                return std::numeric_limits<int32_t>::min();
            if (t >= std::numeric_limits<int32_t>::max())
                return std::numeric_limits<int32_t>::max();
            return static_cast<int32_t>(t);
        }
        default:
            return 0;
    }
}

double CValue::getDouble() const {
    if (type == TYPE_INT) return intValue;
    if (type == TYPE_DOUBLE) return doubleValue;
    return 0.0;
}

void CValue::forceInt(int32_t n) {
    type = TYPE_INT;
    intValue = n;
    stringValue.clear();
}

void CValue::forceDouble(double x) {
    type = TYPE_DOUBLE;
    doubleValue = x;
    stringValue.clear();
}

void CValue::forceString(std::string_view s) {
    type = TYPE_STRING;
    stringValue.assign(s);
}
