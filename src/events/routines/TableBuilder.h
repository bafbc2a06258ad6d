#pragma once
// Compile-time building of routine tables: a table starts with one routine in every entry and
// gets fillers or routines placed at event numbers. Condition number n sits at entry -n-1 (or
// -n-81 for an object type's own numbers, through `base`); action and expression number n at n.

#include <array>
#include <cstddef>
#include <initializer_list>

namespace tables {

template <class R, size_t N>
constexpr std::array<R, N> filled(R routine) {
    std::array<R, N> table{};
    for (R& entry : table) entry = routine;
    return table;
}

// Condition numbers (negative) from `first` (-1 or -81) at entries -n + first.
template <class R, size_t N>
constexpr void atConditions(std::array<R, N>& table, int first, std::initializer_list<int> numbers,
                            R routine) {
    for (int n : numbers) table[static_cast<size_t>(first - n)] = routine;
}

// Action or expression numbers from `first` (0, 80, or -1 for the system expressions).
template <class R, size_t N>
constexpr void atNumbers(std::array<R, N>& table, int first, std::initializer_list<int> numbers,
                         R routine) {
    for (int n : numbers) table[static_cast<size_t>(n - first)] = routine;
}

template <class R, size_t N>
constexpr void atRange(std::array<R, N>& table, int from, int to, R routine) {
    for (int i = from; i <= to; ++i) table[static_cast<size_t>(i)] = routine;
}

}  // namespace tables
