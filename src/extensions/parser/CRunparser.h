#pragma once
// The string-parser extension: one source text split into tokens at a list of delimiters, with
// string functions on the source and list functions on the tokens. Searches follow two settings,
// case sensitivity and wildcards ("*" and "?" in the searched text). Positions and lengths count
// UTF-16 units; the texts are held as UTF-16 inside and answered as UTF-8.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/CRunExtension.h"

class CRunApp;

// A token of the source: its text and where it lies (UTF-16 units, endIndex just after it).
struct parserElement {
    std::u16string text;
    int32_t index = 0;
    int32_t endIndex = 0;
};

class CRunparser : public CRunExtension {
  public:
    static constexpr int CONDITIONS = 1;

    static std::unique_ptr<CRunExtension> make();

    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    void destroyRunObject(bool fast) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // Source and settings; each change recomputes the tokens.
    void setSource(std::string_view utf8);
    std::string getSource() const;
    void setCaseSensitive(bool on);
    void setWildcards(bool on);
    bool isUrlEncoded() const;

    // Files, by the game's names under its confined folders.
    void SP_saveToFile(const std::string& name);
    void SP_loadFromFile(const std::string& name);
    void SP_appendToFile(const std::string& name);
    void SP_appendFromFile(const std::string& name);

    // Delimiters.
    void resetDelims() { delims.clear(); }
    void SP_addDelim(std::string_view delim);
    void SP_setDelim(std::string_view delim, int32_t index);
    void SP_deleteDelimIndex(int32_t index);
    void SP_deleteDelim(std::string_view delim);
    void SP_setDefDelimIndex(int32_t index);
    void SP_setDefDelim(std::string_view delim);
    int32_t delimCount() const { return static_cast<int32_t>(delims.size()); }
    std::string SP_getDelim(int32_t index) const;
    int32_t SP_getDelimIndex(std::string_view text) const;
    std::string SP_getDefDelim() const;
    int32_t SP_getDefDelimIndex() const;

    // String functions on the source.
    int32_t length() const { return static_cast<int32_t>(source.size()); }
    std::string SP_left(int32_t count) const;
    std::string SP_right(int32_t count) const;
    std::string SP_middle(int32_t start, int32_t count) const;
    int32_t SP_numberOfSubs(std::string_view text) const;
    int32_t SP_indexOfSub(std::string_view text, int32_t n) const;
    int32_t SP_indexOfFirstSub(std::string_view text) const;
    int32_t SP_indexOfLastSub(std::string_view text) const;
    std::string SP_remove(std::string_view text) const;
    std::string SP_replace(std::string_view text, std::string_view replacement) const;
    std::string SP_insert(std::string_view text, int32_t position) const;
    std::string SP_reverse() const;
    std::string upperCase() const;
    std::string lowerCase() const;
    std::string SP_urlEncode() const;
    static std::string SP_chr(int32_t code);
    static int32_t SP_asc(std::string_view text);
    std::string SP_ascList(std::string_view separator) const;
    std::string SP_getMD5() const;

    // List functions on the tokens (numbered from 1).
    int32_t tokenCount() const { return static_cast<int32_t>(tokensE.size()); }
    const std::vector<parserElement>& tokens() const { return tokensE; }
    std::string SP_listSetAt(std::string_view text, int32_t n) const;
    std::string SP_listInsertAt(std::string_view text, int32_t n) const;
    std::string listAppend(std::string_view text) const;
    std::string listPrepend(std::string_view text) const;
    std::string SP_listGetAt(int32_t n) const;
    std::string SP_listFirst() const;
    std::string SP_listLast() const;
    int32_t SP_listFind(std::string_view pattern, int32_t n) const;
    int32_t SP_listContains(std::string_view text, int32_t n) const;
    std::string SP_listDeleteAt(int32_t n) const;
    std::string SP_listSwap(int32_t n, int32_t m) const;
    std::string SP_listSortAsc() const { return sorted(false); }
    std::string SP_listSortDesc() const { return sorted(true); }
    std::string SP_listChangeDelims(std::string_view newDelim) const;

    // The position of the pattern's occurrence n (from 0) in the text under the current
    // settings, or -1.
    int32_t getSubstringIndex(std::u16string_view text, std::u16string_view pattern,
                              int64_t n) const;
    // True when the pattern matches the whole text under the current settings.
    bool substringMatches(std::u16string_view text, std::u16string_view pattern) const;

  private:
    void redoTokens();
    // Searches over texts already lower-cased when the search ignores case.
    int32_t findFolded(std::u16string_view text, std::u16string_view pattern, int64_t n) const;
    // Calls visit(position) for each occurrence in order until it answers false.
    template <class Visit>
    void forEachOccurrence(std::u16string_view text, std::u16string_view pattern,
                           Visit visit) const;
    std::u16string fold(std::u16string_view text) const;
    std::u16string replaced(std::u16string_view pattern, std::u16string_view replacement) const;
    const parserElement* token(int32_t n) const;
    std::string sorted(bool descending) const;
    void removeDelimAt(size_t index);
    CRunApp* application() const;

    std::u16string source;
    bool caseSensitive = false;
    bool wildcards = false;
    std::vector<std::u16string> delims;
    std::optional<std::u16string> defaultDelim = std::u16string();
    std::vector<parserElement> tokensE;
};
