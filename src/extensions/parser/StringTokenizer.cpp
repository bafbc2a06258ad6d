/*
 * Cuts a text into pieces once, in the constructor, and keeps copies to hand out in order or as a
 * list.
 */
#include "extensions/parser/StringTokenizer.h"

StringTokenizer::StringTokenizer(std::u16string_view text, std::u16string_view separator) {
    // An empty separator would match without ever advancing.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return;
    }
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::u16string_view::npos;
         start = at + separator.size())
        pieces.emplace_back(text.substr(start, at - start));
    pieces.emplace_back(text.substr(start));
}

std::u16string StringTokenizer::nextToken() {
    return next < pieces.size() ? pieces[next++] : std::u16string();
}
