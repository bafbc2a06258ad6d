// The string parser's searches, tokens and the texts its expressions build from the source.
#include <algorithm>
#include <cstdio>

#include "base/Md5.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"
#include "base/Utf16Text.h"
#include "extensions/parser/CRunparser.h"
#include "extensions/parser/StringTokenizer.h"

namespace {

using View = std::u16string_view;
constexpr size_t npos = View::npos;

// The pieces of a wildcard pattern between its "*"s. An empty piece (from a "*" at either end
// or two in a row) would match anywhere, so it constrains nothing and is left out.
std::vector<std::u16string> patternPieces(View pattern) {
    std::vector<std::u16string> pieces = StringTokenizer(pattern, u"*").tokens();
    std::erase_if(pieces, [](const std::u16string& p) { return p.empty(); });
    return pieces;
}

// The first place at or after `from` where the piece occurs, its "?"s standing for the text's
// characters at the candidate offsets 0, 1, ... tried in turn.
size_t seekPiece(View text, View piece, size_t from) {
    if (piece.find(u'?') == npos) return text.find(piece, from);
    std::u16string candidate(piece);
    for (size_t k = 0; k < text.size(); ++k) {
        for (size_t l = 0; l < piece.size(); ++l)
            if (piece[l] == u'?') candidate[l] = k + l < text.size() ? text[k + l] : u'?';
        if (size_t at = text.find(candidate, from); at != npos) return at;
    }
    return npos;
}

// One pass of a wildcard search from `start`: where each piece was found (npos when missing).
std::vector<size_t> seekPieces(View text, const std::vector<std::u16string>& pieces, size_t start) {
    std::vector<size_t> at(pieces.size(), npos);
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The search resumes at the start of the previous piece, not at its end, so neighbouring
        // pieces may overlap in the text: "ab*bc" on "abc" finds "ab" at 0 and "bc" at 1.
        const size_t from = i > 0 && at[i - 1] != npos ? at[i - 1] : start;
        at[i] = seekPiece(text, pieces[i], from);
    }
    return at;
}

// Accepts a pass only when no piece is missing and each starts after the one before it. An empty
// list passes too, so callers that read at.front() rule out an empty list of pieces first.
bool strictlyIncreasing(const std::vector<size_t>& at) {
    for (size_t i = 0; i < at.size(); ++i)
        if (at[i] == npos || (i > 0 && at[i] <= at[i - 1])) return false;
    return true;
}

// The position of a pass's occurrence, or npos.
size_t wildcardPass(View text, const std::vector<std::u16string>& pieces, size_t start) {
    if (pieces.empty()) return start < text.size() ? start : npos;
    const std::vector<size_t> at = seekPieces(text, pieces, start);
    return strictlyIncreasing(at) ? at.front() : npos;
}

// Takes the half-open range from `from` up to `to`. Callers keep 0 <= from <= to: a negative
// difference would turn into a huge count, and a `from` past the end makes substr throw.
std::u16string_view cut(View text, int64_t from, int64_t to) {
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

}  // namespace

// Positions found in folded text are applied to the unfolded source in redoTokens and replaced, so
// folding must not change the number of code units.
std::u16string CRunparser::fold(View text) const {
    return caseSensitive ? std::u16string(text) : text::lowerCaseUnits(text);
}

// Calls visit with one position after another, left to right, until it returns false. Both views
// must already be folded. Literal occurrences do not overlap, while a wildcard walk moves on by
// one unit: "aa" in "aaaa" is visited at 0 and 2 literally, but at 0, 1 and 2 with wildcards on.
template <class Visit>
void CRunparser::forEachOccurrence(View text, View pattern, Visit visit) const {
    if (pattern.empty() || text.empty()) return;
    if (!wildcards) {
        for (size_t from = 0, at; (at = text.find(pattern, from)) != npos;
             from = at + pattern.size())
            if (!visit(static_cast<int32_t>(at))) return;
        return;
    }
    const std::vector<std::u16string> pieces = patternPieces(pattern);
    for (size_t start = 0, at; (at = wildcardPass(text, pieces, start)) != npos; start = at + 1)
        if (!visit(static_cast<int32_t>(at))) return;
}

// Here n counts from 0: the visitor lets the first n occurrences go by, keeps the next one and
// stops the walk. Gives -1 when there are too few.
int32_t CRunparser::findFolded(View text, View pattern, int64_t n) const {
    int32_t found = -1;
    int64_t seen = 0;
    forEachOccurrence(text, pattern, [&](int32_t at) {
        if (seen++ < n) return true;
        found = at;
        return false;
    });
    return found;
}

int32_t CRunparser::getSubstringIndex(View text, View pattern, int64_t n) const {
    if (pattern.empty() || text.empty() || n < 0) return -1;
    return findFolded(fold(text), fold(pattern), n);
}

bool CRunparser::substringMatches(View text, View pattern) const {
    const std::u16string t = fold(text), p = fold(pattern);
    if (!wildcards) return t == p;
    if (p.empty() || findFolded(t, p, 1) >= 0) return false;
    const std::vector<std::u16string> pieces = patternPieces(p);
    if (pieces.empty()) return true;  // only "*"s
    const std::vector<size_t> at = seekPieces(t, pieces, 0);
    if (!strictlyIncreasing(at)) return false;
    // A pattern that does not begin with "*" is anchored at the start, and one that does not end
    // with "*" at the end: "a*c" on "abc" has "c" at 2 and 2 + 1 equals the length 3, so it
    // matches, while on "abcd" 3 differs from 4.
    if (p.front() != u'*' && at.front() != 0) return false;
    return p.back() == u'*' || at.back() + pieces.back().size() == t.size();
}

// Searches in folded text but cuts the token texts from the source, so they keep their case. With
// "," and ";" as delimiters, "a,b;c" gives "a" at 0 to 1, "b" at 2 to 3 and "c" at 4 to 5. The
// stored positions fit only the source and settings they were made from.
void CRunparser::redoTokens() {
    tokensE.clear();
    if (source.empty()) return;
    const std::u16string text = fold(source);
    std::vector<std::u16string> patterns;
    for (const auto& d : delims) patterns.push_back(fold(d));
    // Next occurrence of each delimiter at or after the offset; a literal search's answer stays
    // right until the offset passes it, so only those are searched again.
    std::vector<int64_t> next(patterns.size(), -2);
    size_t offset = 0;
    while (true) {
        int64_t best = -1;
        size_t bestDelim = 0;
        for (size_t d = 0; d < patterns.size(); ++d) {
            // -2 means not searched yet and -1 that no occurrence is left, which for a literal
            // search stays true because the offset only grows.
            if (wildcards || next[d] == -2 || (next[d] >= 0 && next[d] < int64_t(offset))) {
                const int32_t at = findFolded(View(text).substr(offset), patterns[d], 0);
                next[d] = at < 0 ? -1 : int64_t(offset) + at;
            }
            // The strict comparison lets the delimiter listed first win when two start at the same
            // place.
            if (next[d] >= 0 && (best < 0 || next[d] < best)) best = next[d], bestDelim = d;
        }
        if (best < 0) break;
        tokensE.push_back(
            {source.substr(offset, size_t(best) - offset), int32_t(offset), int32_t(best)});
        // An empty delimiter is never found, so the offset moves on by at least one unit and the
        // loop ends. The step is the length of the delimiter as written; a wildcard one can be
        // longer than the text left, hence the limit that keeps substr in range.
        offset = std::min(source.size(), size_t(best) + delims[bestDelim].size());
    }
    tokensE.push_back({source.substr(offset), int32_t(offset), int32_t(source.size())});
    // Delimiters side by side or at either end leave empty texts; dropping them here means "a,,b"
    // has two tokens, not three.
    std::erase_if(tokensE, [](const parserElement& t) { return t.text.empty(); });
}

bool CRunparser::isUrlEncoded() const {
    auto alnum = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    for (size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        if (alnum(c) || c == u'+') continue;
        if (c != u'%' || i + 2 >= source.size() || !alnum(source[i + 1]) || !alnum(source[i + 2]))
            return false;
        i += 2;
    }
    return true;
}

std::string CRunparser::SP_left(int32_t count) const {
    if (count < 0 || count > length()) return {};
    return text::toUtf8(View(source).substr(0, size_t(count)));
}

std::string CRunparser::SP_right(int32_t count) const {
    if (count < 0 || count > length()) return {};
    return text::toUtf8(View(source).substr(source.size() - size_t(count)));
}

std::string CRunparser::SP_middle(int32_t start, int32_t count) const {
    // A negative count is read as 0. The sum below is made in 64 bits, since a large start plus a
    // large count would overflow 32.
    const int64_t n = std::max(count, 0);
    if (start < 0 || int64_t(start) + n > length()) return {};
    return text::toUtf8(View(source).substr(size_t(start), size_t(n)));
}

int32_t CRunparser::SP_numberOfSubs(std::string_view text) const {
    const std::u16string p = fold(text::toUtf16(text));
    int32_t count = 0;
    forEachOccurrence(fold(source), p, [&](int32_t) { return ++count, true; });
    return count;
}

int32_t CRunparser::SP_indexOfSub(std::string_view text, int32_t n) const {
    // n counts from 1 here, and 0 or below asks for the first occurrence. Subtracting in 64 bits
    // keeps the lowest int from overflowing.
    return getSubstringIndex(source, text::toUtf16(text), std::max<int64_t>(int64_t(n) - 1, 0));
}

int32_t CRunparser::SP_indexOfFirstSub(std::string_view text) const {
    return getSubstringIndex(source, text::toUtf16(text), 0);
}

int32_t CRunparser::SP_indexOfLastSub(std::string_view text) const {
    int32_t last = -1;
    forEachOccurrence(fold(source), fold(text::toUtf16(text)),
                      [&](int32_t at) { return last = at, true; });
    return last;
}

// Copies the source around the occurrences, `copied` marking how much of it is dealt with.
// Replacing "-" by "+" in "a-b-c" appends "a+" and moves the mark to 2, then "b+" and 4, and the
// final append adds "c".
std::u16string CRunparser::replaced(View pattern, View replacement) const {
    const std::u16string p = fold(pattern);
    std::u16string out;
    size_t copied = 0;
    forEachOccurrence(fold(source), p, [&](int32_t at) {
        // Wildcard occurrences may overlap; one that starts inside the last replaced is kept.
        if (size_t(at) < copied) return true;
        out.append(source, copied, size_t(at) - copied);
        out.append(replacement);
        copied = std::min(source.size(), size_t(at) + pattern.size());
        return true;
    });
    out.append(source, copied);
    return out;
}

std::string CRunparser::SP_remove(std::string_view text) const {
    return text::toUtf8(replaced(text::toUtf16(text), {}));
}

std::string CRunparser::SP_replace(std::string_view text, std::string_view replacement) const {
    return text::toUtf8(replaced(text::toUtf16(text), text::toUtf16(replacement)));
}

// The position counts from 1 and the text goes before that character: "X" at 2 in "abc" gives
// "aXbc". A position of length + 1 gives an empty string, so this cannot append.
std::string CRunparser::SP_insert(std::string_view text, int32_t position) const {
    if (position < 1 || position > length()) return {};
    std::u16string out = source;
    out.insert(size_t(position - 1), text::toUtf16(text));
    return text::toUtf8(out);
}

std::string CRunparser::SP_reverse() const {
    std::u16string out(source.rbegin(), source.rend());
    // Surrogate pairs keep their order so that each character stays whole.
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] >= 0xDC00 && out[i] <= 0xDFFF && out[i + 1] >= 0xD800 && out[i + 1] <= 0xDBFF)
            std::swap(out[i], out[i + 1]), ++i;
    return text::toUtf8(out);
}

std::string CRunparser::upperCase() const {
    return text::upperCase(text::toUtf8(source));
}

std::string CRunparser::lowerCase() const {
    return text::toUtf8(text::lowerCaseUnits(source));
}

std::string CRunparser::SP_urlEncode() const {
    std::string out;
    for (size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            out += char(c);
        } else if (c == u' ') {
            out += '+';
        } else if (c == u'\r') {
            out += '+';
            if (i + 1 < source.size() && source[i + 1] == u'\n') ++i;
        } else {
            char hex[16];
            // The first %X prints the bits above the lowest four and the second those four: "-",
            // 0x2D, becomes "%2D". Even the largest 16-bit unit needs just five characters and the
            // terminator.
            std::snprintf(hex, sizeof hex, "%%%X%X", unsigned(c >> 4), unsigned(c & 15));
            out += hex;
        }
    }
    return out;
}

std::string CRunparser::SP_chr(int32_t code) {
    // Codes wrap at 65536: 65601 gives the same character as 65, "A".
    const char16_t unit = static_cast<char16_t>(code & 0xFFFF);
    return text::toUtf8(View(&unit, 1));  // a lone surrogate becomes U+FFFD
}

int32_t CRunparser::SP_asc(std::string_view text) {
    const std::u16string units = text::toUtf16(text);
    return units.empty() ? 0 : units.front();
}

std::string CRunparser::SP_ascList(std::string_view separator) const {
    std::string out;
    for (size_t i = 0; i < source.size(); ++i) {
        if (i) out += separator;
        out += std::to_string(unsigned(source[i]));
    }
    return out;
}

std::string CRunparser::SP_getMD5() const {
    return text::md5(text::toUtf8(source));
}

// Looks up a token by its number from 1 and gives null outside the range, which the list methods
// turn into an empty result. The pointer is into tokensE and must not be kept across redoTokens.
const parserElement* CRunparser::token(int32_t n) const {
    return n >= 1 && n <= tokenCount() ? &tokensE[size_t(n - 1)] : nullptr;
}

std::string CRunparser::SP_listSetAt(std::string_view text, int32_t n) const {
    const parserElement* t = token(n);
    if (!t) return {};
    return text::toUtf8(cut(source, 0, t->index)) + std::string(text) +
           text::toUtf8(View(source).substr(size_t(t->endIndex)));
}

// No delimiter is added, so the text has to bring its own: "x" at 2 in "a,b" gives "a,xb".
std::string CRunparser::SP_listInsertAt(std::string_view text, int32_t n) const {
    const parserElement* t = token(n);
    if (!t) return {};
    return text::toUtf8(cut(source, 0, t->index)) + std::string(text) +
           text::toUtf8(View(source).substr(size_t(t->index)));
}

std::string CRunparser::listAppend(std::string_view text) const {
    std::string out = getSource();
    if (!delims.empty() && !source.empty()) out += text::toUtf8(delims.front());
    return out + std::string(text);
}

std::string CRunparser::listPrepend(std::string_view text) const {
    std::string out(text);
    if (!delims.empty() && !source.empty()) out += text::toUtf8(delims.front());
    return out + getSource();
}

std::string CRunparser::SP_listGetAt(int32_t n) const {
    const parserElement* t = token(n);
    return t ? text::toUtf8(t->text) : std::string();
}

std::string CRunparser::SP_listFirst() const {
    return tokensE.empty() ? std::string() : text::toUtf8(tokensE.front().text);
}

std::string CRunparser::SP_listLast() const {
    return tokensE.empty() ? std::string() : text::toUtf8(tokensE.back().text);
}

int32_t CRunparser::SP_listFind(std::string_view pattern, int32_t n) const {
    const std::u16string p = text::toUtf16(pattern);
    if (n < 1 || p.empty()) return 0;
    // Counts matching tokens only, as ++seen runs after a match. The result is the n-th such
    // token's number from 1, and 0 means none.
    int32_t seen = 0;
    for (int32_t i = 0; i < tokenCount(); ++i)
        if (substringMatches(tokensE[size_t(i)].text, p) && ++seen == n) return i + 1;
    return 0;
}

int32_t CRunparser::SP_listContains(std::string_view text, int32_t n) const {
    const std::u16string p = text::toUtf16(text);
    if (n < 1 || p.empty()) return 0;
    int32_t seen = 0;
    for (int32_t i = 0; i < tokenCount(); ++i)
        if (getSubstringIndex(tokensE[size_t(i)].text, p, 0) >= 0 && ++seen == n) return i + 1;
    return 0;
}

// The delimiters on both sides stay: deleting 2 from "a,b,c" gives "a,,c".
std::string CRunparser::SP_listDeleteAt(int32_t n) const {
    const parserElement* t = token(n);
    if (!t) return {};
    return text::toUtf8(cut(source, 0, t->index)) +
           text::toUtf8(View(source).substr(size_t(t->endIndex)));
}

std::string CRunparser::SP_listSwap(int32_t n, int32_t m) const {
    const parserElement* a = token(std::min(n, m));
    const parserElement* b = token(std::max(n, m));
    if (!a || !b) return {};
    if (a == b) return getSource();
    std::u16string out(cut(source, 0, a->index));
    out += b->text;
    out += cut(source, a->endIndex, b->index);
    out += a->text;
    out += View(source).substr(size_t(b->endIndex));
    return text::toUtf8(out);
}

// Moves the token texts but keeps what lies between them in place: "c,a;b" ascending becomes
// "a,b;c". Indexes are sorted rather than the tokens, whose positions are still needed to copy
// those gaps.
std::string CRunparser::sorted(bool descending) const {
    if (tokensE.empty()) return {};
    std::vector<std::string> texts;
    for (const auto& t : tokensE) texts.push_back(text::toUtf8(t.text));
    auto compare = [&](const std::string& a, const std::string& b) {
        return caseSensitive ? text::compareCanonical(a, b) : text::compareCaseInsensitive(a, b);
    };
    std::vector<size_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (descending) {
        // Each text goes before the first sorted one not greater than it: equal texts end up
        // in reverse source order.
        std::reverse(order.begin(), order.end());
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return compare(texts[a], texts[b]) > 0; });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return compare(texts[a], texts[b]) < 0; });
    }
    std::string out = text::toUtf8(cut(source, 0, tokensE.front().index));
    for (size_t k = 0; k < tokensE.size(); ++k) {
        out += texts[order[k]];
        const int32_t end = tokensE[k].endIndex;
        const int32_t next = k + 1 < tokensE.size() ? tokensE[k + 1].index : length();
        out += text::toUtf8(cut(source, end, next));
    }
    return out;
}

// With "," as default among "," and ";", changing "a,b;c" to "|" gives "a|b;c". The comparison
// uses the unfolded source, so case has to match even when searches ignore it.
std::string CRunparser::SP_listChangeDelims(std::string_view newDelim) const {
    // An empty default (that of a new parser) would put the new delimiter around the whole
    // source, so it counts as none.
    if (!defaultDelim || defaultDelim->empty() || tokensE.empty()) return {};
    const View d = *defaultDelim;
    const std::u16string replacement = text::toUtf16(newDelim);
    std::u16string out;
    int32_t previousEnd = 0;
    for (const auto& t : tokensE) {
        const int64_t before = int64_t(t.index) - int64_t(d.size());
        if (before >= 0 && cut(source, before, t.index) == d) {
            // The text between two tokens is replaced only where it ends with the default
            // delimiter; what lies before that delimiter is dropped with it.
            out += replacement;
        } else {
            out += cut(source, previousEnd, t.index);
        }
        out += t.text;
        previousEnd = t.endIndex;
    }
    const View rest = View(source).substr(size_t(previousEnd));
    // Trailing text is replaced only when it is exactly one default delimiter: "a,b,," keeps its
    // two final commas.
    if (rest == d)
        out += replacement;
    else
        out += rest;
    return text::toUtf8(out);
}
