/*
 * Formats a loop for display: name A, index 3 gives Loop['A':3].
 */
#include "events/CLoop.h"

std::string CLoop::description() const {
    return "Loop['" + name + "':" + std::to_string(index) + "]";
}
