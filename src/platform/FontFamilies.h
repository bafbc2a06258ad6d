#pragma once
// The names of the font families installed on the system, as fontconfig knows them.

#include <string>
#include <vector>

namespace platform {

// Each scalable family once, by its first (primary) name, sorted; empty when fontconfig
// cannot be read.
std::vector<std::string> fontFamilyNames();

}  // namespace platform
