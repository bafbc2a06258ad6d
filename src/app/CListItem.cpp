/*
 * Folds the case once, from the member string, which must therefore stay declared before folded.
 */
#include "app/CListItem.h"

#include "base/TextCase.h"

CListItem::CListItem(std::string text, int32_t value)
    : string(std::move(text)), data(value), folded(text::foldCase(string)) {}
