#pragma once
// The one step of bank marking that every definition repeats for each handle it holds.

#include <cstdint>

#include "app/IEnum.h"

// Passes the handle to the bank (when there is one) and stores the answer unless it is -1.
inline void enumHandle(IEnum* bank, int16_t& handle) {
    if (bank == nullptr) return;
    const int16_t answer = bank->enumerate(handle);
    if (answer != -1) handle = answer;
}
