// Splits a fuzzed file's text with the string parser and runs its string and list functions.
// The first byte holds the settings (bit 0 case sensitive, bit 1 wildcards), the next four two
// 16-bit numbers for positions and counts; then, each up to a zero byte, the delimiters (one
// a line), a pattern and a replacement; the rest is the file, decoded as a loaded file is.
// Every token must lie inside the source, in order, and be the source's text at its place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/CRunApp.h"
#include "base/Log.h"
#include "base/TextEncoding.h"
#include "extensions/parser/CRunparser.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// The text up to the next zero byte (or the end), and the position after it.
std::string_view field(const uint8_t* data, size_t size, size_t& at) {
    const size_t start = at;
    while (at < size && data[at] != 0) ++at;
    const std::string_view text(reinterpret_cast<const char*>(data) + start, at - start);
    if (at < size) ++at;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 5) return 0;
    CRunparser parser;
    parser.setCaseSensitive(data[0] & 1);
    parser.setWildcards(data[0] & 2);
    const int32_t n = static_cast<int16_t>(data[1] | (data[2] << 8));
    const int32_t m = static_cast<int16_t>(data[3] | (data[4] << 8));
    size_t at = 5;
    const std::string_view delims = field(data, size, at);
    const std::string pattern(field(data, size, at));
    const std::string replacement(field(data, size, at));
    for (size_t start = 0; start <= delims.size();) {
        const size_t line = std::min(delims.find('\n', start), delims.size());
        parser.SP_addDelim(delims.substr(start, line - start));
        start = line + 1;
    }
    parser.setSource(CRunApp::stringGuessingEncoding({data + at, size - at}));

    const std::u16string source = text::toUtf16(parser.getSource());
    int32_t previousEnd = 0;
    for (const parserElement& token : parser.tokens()) {
        check(previousEnd <= token.index && token.index < token.endIndex &&
              token.endIndex <= parser.length());
        check(source.compare(size_t(token.index), size_t(token.endIndex - token.index),
                             token.text) == 0);
        previousEnd = token.endIndex;
    }

    (void)parser.SP_left(n);
    (void)parser.SP_right(n);
    (void)parser.SP_middle(n, m);
    (void)parser.SP_numberOfSubs(pattern);
    (void)parser.SP_indexOfSub(pattern, n);
    (void)parser.SP_indexOfFirstSub(pattern);
    (void)parser.SP_indexOfLastSub(pattern);
    (void)parser.SP_remove(pattern);
    (void)parser.SP_replace(pattern, replacement);
    (void)parser.SP_insert(replacement, n);
    (void)parser.SP_reverse();
    (void)parser.upperCase();
    (void)parser.lowerCase();
    (void)parser.SP_urlEncode();
    (void)parser.isUrlEncoded();
    (void)CRunparser::SP_chr(static_cast<int32_t>((uint32_t(n) << 16) | uint16_t(m)));
    (void)CRunparser::SP_asc(pattern);
    (void)parser.SP_ascList(replacement);
    (void)parser.SP_getMD5();
    (void)parser.SP_listSetAt(replacement, n);
    (void)parser.SP_listInsertAt(replacement, n);
    (void)parser.listAppend(replacement);
    (void)parser.listPrepend(replacement);
    (void)parser.SP_listGetAt(n);
    (void)parser.SP_listFirst();
    (void)parser.SP_listLast();
    (void)parser.SP_listFind(pattern, n);
    (void)parser.SP_listContains(pattern, n);
    (void)parser.SP_listDeleteAt(n);
    (void)parser.SP_listSwap(n, m);
    (void)parser.SP_listSortAsc();
    (void)parser.SP_listSortDesc();
    (void)parser.SP_listChangeDelims(replacement);
    (void)parser.SP_getDelimIndex(pattern);
    (void)parser.SP_getDefDelimIndex();
    parser.SP_setDelim(pattern, n);
    parser.SP_deleteDelim(replacement);
    parser.SP_deleteDelimIndex(m);
    return 0;
}
