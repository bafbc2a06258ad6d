// The string parser's framework operations, its routine tables, delimiters and files.
#include "extensions/parser/CRunparser.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "base/TextEncoding.h"
#include "base/Utf16Text.h"
#include "events/CValue.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "run/CRun.h"

namespace {

using Act = void (*)(CRunparser&, CActExtension&);
using Exp = CValue* (*)(CRunparser&);

// Each call of getExpParam yields the next argument of the expression, so str and num must be
// called in the order the arguments are written, once for each.
std::string str(CRunparser& p) {
    return p.ho->getExpParam().getString();
}
int32_t num(CRunparser& p) {
    return p.ho->getExpParam().getInt();
}
// A view such as that of p.SP_left(...) points into a temporary string that ends with the caller's
// return statement, so it has to be used up within this call.
CValue* text(CRunparser& p, std::string_view s) {
    return &p.rh->getTempString(s);
}
CValue* integer(CRunparser& p, int32_t n) {
    return &p.rh->getTempValue(n);
}
// Action parameters are addressed by their index n, unlike expression arguments, which come one
// after the other.
std::string strParam(CRunparser& p, CActExtension& act, int n) {
    return act.getParamExpString(p.rh, n);
}
std::string fileParam(CRunparser& p, CActExtension& act, int n) {
    return act.getParamFilename(p.rh, n);
}
// Makes a table entry out of a member function that takes just a file name, read from parameter 0.
template <void (CRunparser::*file)(const std::string&)>
void fileAction(CRunparser& p, CActExtension& act) {
    (p.*file)(fileParam(p, act, 0));
}
template <const char* message>
void notProvided(CRunparser& p, CActExtension& act) {
    fileParam(p, act, 0);
    LOG_INFO("%s", message);
}
// The messages are named arrays because a string literal cannot be a template argument.
constexpr char kSaveCsv[] = "String Parser: Save as CSV - Not yet implemented.";
constexpr char kLoadCsv[] = "String Parser: Load from CSV - Not yet implemented.";
constexpr char kSaveZelt[] = "String Parser: Save as ZELT array - Not yet implemented.";
constexpr char kLoadZelt[] = "String Parser: Load from ZELT array - Not yet implemented.";
constexpr char kSaveKesh[] = "String Parser: Save as KESH dynamic array - Not yet implemented.";
constexpr char kLoadKesh[] = "String Parser: Load from KESH dynamic array - Not yet implemented.";

// The position in the table is the action number that action() receives, so entries must keep
// their order and new ones go at the end. The size has to grow with them: a size larger than the
// list would leave null pointers that action() would call.
constexpr std::array<Act, 22> kActions{
    [](CRunparser& p, CActExtension& a) { p.setSource(strParam(p, a, 0)); },
    fileAction<&CRunparser::SP_saveToFile>,
    fileAction<&CRunparser::SP_loadFromFile>,
    fileAction<&CRunparser::SP_appendToFile>,
    fileAction<&CRunparser::SP_appendFromFile>,
    [](CRunparser& p, CActExtension&) { p.resetDelims(); },
    [](CRunparser& p, CActExtension& a) { p.SP_addDelim(strParam(p, a, 0)); },
    [](CRunparser& p, CActExtension& a) {
        // The local makes the delimiter's parameter run before the index's; C++ leaves the order
        // open when both are read inside one call.
        const std::string delim = strParam(p, a, 0);
        p.SP_setDelim(delim, a.getParamExpression(p.rh, 1));
    },
    [](CRunparser& p, CActExtension& a) { p.SP_deleteDelimIndex(a.getParamExpression(p.rh, 0)); },
    [](CRunparser& p, CActExtension& a) { p.SP_deleteDelim(strParam(p, a, 0)); },
    [](CRunparser& p, CActExtension& a) { p.SP_setDefDelimIndex(a.getParamExpression(p.rh, 0)); },
    [](CRunparser& p, CActExtension& a) { p.SP_setDefDelim(strParam(p, a, 0)); },
    notProvided<kSaveCsv>,
    notProvided<kLoadCsv>,
    notProvided<kSaveZelt>,
    notProvided<kLoadZelt>,
    notProvided<kSaveKesh>,
    notProvided<kLoadKesh>,
    [](CRunparser& p, CActExtension&) { p.setCaseSensitive(false); },
    [](CRunparser& p, CActExtension&) { p.setCaseSensitive(true); },
    [](CRunparser& p, CActExtension&) { p.setWildcards(false); },
    [](CRunparser& p, CActExtension&) { p.setWildcards(true); },
};

// Two arguments, a text then a number.
template <std::string (CRunparser::*f)(std::string_view, int32_t) const>
CValue* textAndNumber(CRunparser& p) {
    // The text is read in a statement of its own because C++ does not fix the order in which call
    // arguments are evaluated. With str and num in one call, the number could be fetched first and
    // each would get the other's argument.
    const std::string s = str(p);
    return text(p, (p.*f)(s, num(p)));
}

// Indexed by the expression number, under the same rules of order and size as kActions. Entries
// with two arguments read the first into a local, as textAndNumber does.
constexpr std::array<Exp, 42> kExpressions{
    [](CRunparser& p) { return text(p, p.getSource()); },
    [](CRunparser& p) { return integer(p, p.length()); },
    [](CRunparser& p) { return text(p, p.SP_left(num(p))); },
    [](CRunparser& p) { return text(p, p.SP_right(num(p))); },
    [](CRunparser& p) {
        // Both arguments are numbers, so reading them in the wrong order would still compile and
        // would silently exchange start and count.
        const int32_t start = num(p);
        return text(p, p.SP_middle(start, num(p)));
    },
    [](CRunparser& p) { return integer(p, p.SP_numberOfSubs(str(p))); },
    [](CRunparser& p) {
        const std::string s = str(p);
        return integer(p, p.SP_indexOfSub(s, num(p)));
    },
    [](CRunparser& p) { return integer(p, p.SP_indexOfFirstSub(str(p))); },
    [](CRunparser& p) { return integer(p, p.SP_indexOfLastSub(str(p))); },
    [](CRunparser& p) { return text(p, p.SP_remove(str(p))); },
    [](CRunparser& p) {
        const std::string s = str(p);
        return text(p, p.SP_replace(s, str(p)));
    },
    textAndNumber<&CRunparser::SP_insert>,
    [](CRunparser& p) { return text(p, p.SP_reverse()); },
    [](CRunparser& p) { return text(p, p.upperCase()); },
    [](CRunparser& p) { return text(p, p.lowerCase()); },
    [](CRunparser& p) { return text(p, p.SP_urlEncode()); },
    [](CRunparser& p) { return text(p, CRunparser::SP_chr(num(p))); },
    [](CRunparser& p) { return integer(p, CRunparser::SP_asc(str(p))); },
    [](CRunparser& p) { return text(p, p.SP_ascList(str(p))); },
    [](CRunparser& p) { return integer(p, p.delimCount()); },
    [](CRunparser& p) { return text(p, p.SP_getDelim(num(p))); },
    [](CRunparser& p) { return integer(p, p.SP_getDelimIndex(str(p))); },
    [](CRunparser& p) { return text(p, p.SP_getDefDelim()); },
    [](CRunparser& p) { return integer(p, p.SP_getDefDelimIndex()); },
    [](CRunparser& p) { return integer(p, p.tokenCount()); },
    textAndNumber<&CRunparser::SP_listSetAt>,
    textAndNumber<&CRunparser::SP_listInsertAt>,
    [](CRunparser& p) { return text(p, p.listAppend(str(p))); },
    [](CRunparser& p) { return text(p, p.listPrepend(str(p))); },
    [](CRunparser& p) { return text(p, p.SP_listGetAt(num(p))); },
    [](CRunparser& p) { return text(p, p.SP_listFirst()); },
    [](CRunparser& p) { return text(p, p.SP_listLast()); },
    [](CRunparser& p) {
        const std::string s = str(p);
        return integer(p, p.SP_listFind(s, num(p)));
    },
    [](CRunparser& p) {
        const std::string s = str(p);
        return integer(p, p.SP_listContains(s, num(p)));
    },
    [](CRunparser& p) { return text(p, p.SP_listDeleteAt(num(p))); },
    [](CRunparser& p) {
        const int32_t n = num(p);
        return text(p, p.SP_listSwap(n, num(p)));
    },
    [](CRunparser& p) { return text(p, p.SP_listSortAsc()); },
    [](CRunparser& p) { return text(p, p.SP_listSortDesc()); },
    [](CRunparser& p) { return text(p, p.SP_listChangeDelims(str(p))); },
    [](CRunparser& p) {
        // This entry and the next one work like the first action, but from inside an expression:
        // they set the source and recompute the tokens, then answer a fixed value, here a text and
        // below a number.
        p.setSource(str(p));
        return text(p, "");
    },
    [](CRunparser& p) {
        p.setSource(str(p));
        return integer(p, 0);
    },
    [](CRunparser& p) { return text(p, p.SP_getMD5()); },
};

}  // namespace

std::unique_ptr<CRunExtension> CRunparser::make() {
    return std::make_unique<CRunparser>();
}

// Fills the object from its stored data; without a file it stays empty and still counts as
// created. The reads must follow the order of the data: four skipped bytes, the text, the case
// flag, the wildcard flag.
bool CRunparser::createRunObject(CFile* file, const CCreateObjectInfo&, int) {
    if (!file) return true;
    file->skipBytes(4);
    std::u16string text = text::toUtf16(file->readAStringWithSize(file->isUnicode() ? 511 : 1025));
    // The text ends before its first control character of code 9 or less.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] <= 9) text.resize(i);
    // Assigned directly, since setSource takes UTF-8 and would split the text before the two
    // settings are known. One redoTokens after all three values is enough.
    source = std::move(text);
    caseSensitive = file->readAShort() != 0;
    wildcards = file->readAShort() != 0;
    redoTokens();
    return true;
}

void CRunparser::destroyRunObject(bool) {
    delims.clear();
    tokensE.clear();
    source.clear();
    // From here on there is no default delimiter at all, so SP_getDefDelimIndex answers -1.
    defaultDelim.reset();
}

// Number 0 is the single condition, in keeping with CONDITIONS; other numbers are false.
bool CRunparser::condition(int number, CCndExtension&) {
    return number == 0 && isUrlEncoded();
}

void CRunparser::action(int number, CActExtension& act) {
    // The negative check comes before the cast, which would turn a negative number into a huge
    // one. The table entries use rh without checking it, so it is checked here.
    if (!rh || number < 0 || size_t(number) >= kActions.size()) return;
    kActions[size_t(number)](*this, act);
}

CValue* CRunparser::expression(int number) {
    // Arguments are read through ho and results are made through rh, so both must exist. A number
    // outside the table answers null, which the caller has to expect.
    if (!rh || !ho || number < 0 || size_t(number) >= kExpressions.size()) return nullptr;
    return kExpressions[size_t(number)](*this);
}

void CRunparser::setSource(std::string_view text) {
    // Tokens carry positions in the source, so they are stale as soon as it changes. A new method
    // that alters the source has to call redoTokens too.
    source = text::toUtf16(text);
    redoTokens();
}

std::string CRunparser::getSource() const {
    return text::toUtf8(source);
}

void CRunparser::setCaseSensitive(bool on) {
    // The setting also decides which delimiters SP_addDelim takes for duplicates, but those
    // already in the list are not compared again.
    caseSensitive = on;
    redoTokens();
}

void CRunparser::setWildcards(bool on) {
    wildcards = on;
    redoTokens();
}

// Delimiters.

void CRunparser::SP_addDelim(std::string_view text) {
    const std::u16string delim = text::toUtf16(text);
    if (delim.empty()) return;
    // A delimiter that lies inside an existing one is ignored, and the default stays as it was.
    // With "--" in the list, adding "-" does nothing; with "-" in the list, "--" is added. The
    // comparison follows the case and wildcard settings.
    for (const auto& d : delims)
        if (getSubstringIndex(d, delim, 0) >= 0) return;
    delims.push_back(delim);
    redoTokens();
    defaultDelim = delim;
}

void CRunparser::SP_setDelim(std::string_view text, int32_t index) {
    // An index equal to the count appends. With two delimiters, 0 and 1 replace, 2 appends, and 3
    // or a negative index is ignored.
    if (index < 0 || index > delimCount()) return;
    const std::u16string delim = text::toUtf16(text);
    if (index == delimCount())
        delims.push_back(delim);
    else
        delims[size_t(index)] = delim;
    // The delimiter just set becomes the default, whether it replaced another or was appended.
    defaultDelim = delim;
    redoTokens();
}

// The index must be below the count, since erasing at the end is undefined; both callers make sure
// of it. The delimiter that moves into the gap becomes the default, whichever was the default
// before. Deleting index 1 of ",", ";", "|" makes "|" the default, while deleting the last one
// leaves none.
void CRunparser::removeDelimAt(size_t index) {
    delims.erase(delims.begin() + std::ptrdiff_t(index));
    if (index < delims.size())
        defaultDelim = delims[index];
    else
        defaultDelim.reset();
    redoTokens();
}

void CRunparser::SP_deleteDelimIndex(int32_t index) {
    if (index >= 0 && index < delimCount()) removeDelimAt(size_t(index));
}

void CRunparser::SP_deleteDelim(std::string_view text) {
    // Only an exactly equal delimiter is removed, whatever the case and wildcard settings. The
    // search stops at the first one, as the removal changes the list being walked.
    const std::u16string delim = text::toUtf16(text);
    for (size_t i = 0; i < delims.size(); ++i)
        if (delims[i] == delim) return removeDelimAt(i);
}

void CRunparser::SP_setDefDelimIndex(int32_t index) {
    // The default is a copy and the list does not change, so the tokens stay valid. Later edits of
    // the list do not reach the copy by themselves.
    if (index >= 0 && index < delimCount()) defaultDelim = delims[size_t(index)];
}

void CRunparser::SP_setDefDelim(std::string_view text) {
    const std::u16string delim = text::toUtf16(text);
    // A text equal to a listed delimiter merely becomes the default. Any other text is also added
    // to the list, which changes the tokens.
    for (const auto& d : delims)
        if (d == delim) {
            defaultDelim = d;
            return;
        }
    delims.push_back(delim);
    redoTokens();
    defaultDelim = delim;
}

std::string CRunparser::SP_getDelim(int32_t index) const {
    return index >= 0 && index < delimCount() ? text::toUtf8(delims[size_t(index)]) : std::string();
}

// Finds the first delimiter that contains the text, not one equal to it: with ", " at 0 and "," at
// 1, asking for "," answers 0. The case and wildcard settings apply.
int32_t CRunparser::SP_getDelimIndex(std::string_view text) const {
    const std::u16string pattern = text::toUtf16(text);
    for (size_t i = 0; i < delims.size(); ++i)
        if (getSubstringIndex(delims[i], pattern, 0) >= 0) return int32_t(i);
    return -1;
}

std::string CRunparser::SP_getDefDelim() const {
    return defaultDelim ? text::toUtf8(*defaultDelim) : std::string();
}

int32_t CRunparser::SP_getDefDelimIndex() const {
    // The default is looked up by its text, so the answer follows the containment rule of
    // SP_getDelimIndex. It is -1 when there is no default or the list no longer holds a match.
    return defaultDelim ? SP_getDelimIndex(text::toUtf8(*defaultDelim)) : -1;
}

// Files. Names go through the application's confined folders: a name that would leave them
// fails as a missing file does.

CRunApp* CRunparser::application() const {
    // Without an object, or when the object has no application, the running application is used.
    // That can be null as well, so the file methods check the result.
    CRunApp* app = ho ? ho->getApplication() : nullptr;
    return app ? app : CRunApp::getRunApp();
}

void CRunparser::SP_saveToFile(const std::string& name) {
    CRunApp* app = application();
    // No application and a refused name both end here without a log entry; only a failed write is
    // reported. The write answers 0 on success and otherwise an error code for strerror.
    const auto file = app ? app->writableFile(name) : std::nullopt;
    if (!file) return;
    if (const int error = file->root.writeAtomically(file->name, getSource(), 0644))
        LOG_ERROR("String Parser: could not save %s: %s", name.c_str(), std::strerror(error));
}

void CRunparser::SP_loadFromFile(const std::string& name) {
    CRunApp* app = application();
    const auto bytes = app ? app->loadResourceData(name) : std::nullopt;
    // When nothing can be loaded, the old source and its tokens stay as they are.
    if (!bytes) return;
    setSource(CRunApp::stringGuessingEncoding(*bytes));
}

void CRunparser::SP_appendToFile(const std::string& name) {
    CRunApp* app = application();
    const auto file = app ? app->writableFile(name) : std::nullopt;
    if (!file) return;
    const int error = file->root.append(file->name, getSource());
    // There is no file to append to yet, so a plain save creates it with the source as its whole
    // content.
    if (error == ENOENT) return SP_saveToFile(name);
    // An existing file that cannot be opened or written is left as it is, never replaced.
    if (error != 0) LOG_ERROR("String Parser: could not append to %s", name.c_str());
}

void CRunparser::SP_appendFromFile(const std::string& name) {
    CRunApp* app = application();
    const auto bytes = app ? app->loadResourceData(name) : std::nullopt;
    if (!bytes) return;
    // The loaded text is joined on with nothing in between. All tokens are recomputed, because the
    // last old token may go on into the new text and a delimiter may form across the seam, such as
    // "--" from a "-" on either side.
    source += text::toUtf16(CRunApp::stringGuessingEncoding(*bytes));
    redoTokens();
}
