#pragma once
// A text paired with an integer, kept in a CArrayList and searched and sorted without case.

#include <cstdint>
#include <string>

class CListItem {
  public:
    CListItem(std::string string, int32_t data);

    const std::string string;
    int32_t data = 0;

    // The text with its case folded: two items compare without case by comparing their keys.
    const std::string& sortKey() const { return folded; }

  private:
    std::string folded;
};
