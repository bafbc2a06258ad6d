// The string parser: tokens, searches, string and list results, delimiters and files, each
// family as a table over one parser set up per case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DataFolders.h"
#include "base/CFile.h"
#include "extensions/parser/CRunparser.h"
#include "run/CCreateObjectInfo.h"

namespace fs = std::filesystem;

namespace {

struct Setup {
    // Texts are written in UTF-8 here, while the parser counts positions in UTF-16 units: "😀"
    // takes two.
    std::string source;
    std::vector<std::string> delims = {};
    bool caseSensitive = false;
    bool wildcards = false;
};

// The delimiters come last, because SP_addDelim splits the source again: by then the source and
// both flags that govern matching are in place.
void prepare(CRunparser& p, const Setup& s) {
    p.setCaseSensitive(s.caseSensitive);
    p.setWildcards(s.wildcards);
    p.setSource(s.source);
    for (const auto& d : s.delims) p.SP_addDelim(d);
}

struct TokenCase {
    Setup setup;
    // The index is the zero-based position in the source where the token starts.
    std::vector<std::pair<std::string, int32_t>> tokens;  // text and index
};

TEST(Parser, SplitsTheSourceIntoTokens) {
    // Empty tokens are left out, but positions still count every unit, so "c" in "a,b,,c" is at 5.
    // With wildcards "-?" takes the dash and one more unit: "--" and "-e" split "ab--cd-ef",
    // leaving "ab", "cd" and "f" at 0, 4 and 8. A lone "?" matches every unit, so no token
    // remains.
    const TokenCase cases[] = {
        {{"a,b,,c", {","}}, {{"a", 0}, {"b", 2}, {"c", 5}}},
        {{",a,,", {","}}, {{"a", 1}}},
        {{"x,y;z", {";", ","}}, {{"x", 0}, {"y", 2}, {"z", 4}}},
        {{"aXbxc", {"X"}}, {{"a", 0}, {"b", 2}, {"c", 4}}},
        {{"aXbxc", {"X"}, true}, {{"a", 0}, {"bxc", 2}}},
        {{"", {","}}, {}},
        {{"no delimiter", {}}, {{"no delimiter", 0}}},
        // Case folded unit by unit: "İ" keeps its one unit, so later positions stay right.
        {{"İa,b", {","}}, {{"İa", 0}, {"b", 3}}},
        {{"xİy", {"i"}}, {{"x", 0}, {"y", 2}}},
        {{"😀,b", {","}}, {{"😀", 0}, {"b", 3}}},
        {{"a1b2c", {"?"}, false, true}, {}},
        {{"ab--cd-ef", {"-?"}, false, true}, {{"ab", 0}, {"cd", 4}, {"f", 8}}},
    };
    for (const auto& c : cases) {
        CRunparser p;
        prepare(p, c.setup);
        std::vector<std::pair<std::string, int32_t>> got;
        // SP_listGetAt counts from 1 and tokens() from 0, hence the n - 1.
        for (int32_t n = 1; n <= p.tokenCount(); ++n)
            got.emplace_back(p.SP_listGetAt(n), p.tokens()[size_t(n - 1)].index);
        EXPECT_EQ(got, c.tokens) << c.setup.source;
    }
}

struct SearchCase {
    Setup setup;
    std::function<int32_t(CRunparser&)> run;
    // Searches in the source give zero-based positions and -1 for nothing found. Searches in the
    // list give token numbers from 1 and 0 for nothing found.
    int32_t expected;
};

// In "banana" the letter "a" is at 1, 3 and 5, so a search from 2 finds 3; a negative start
// searches from the beginning, and one past the end finds nothing. Occurrences do not overlap:
// "ana" fits at 1 and at 3 but counts once. An empty search text is never found. "?" needs a unit
// to stand for, so "c?" fails at the end of "abc".
TEST(Parser, FindsOccurrences) {
    // SP_listFind compares whole tokens, so "an" does not find "banana", while SP_listContains
    // also accepts a part: "b" from token 2 finds "cb". The start token is included in the search,
    // and a start of 0 finds nothing. The delimiter added last becomes the default, so the default
    // index for ";" and "," is 1. "ab%2" is no URL form because its escape lacks a digit.
    const SearchCase cases[] = {
        {{"banana"}, [](CRunparser& p) { return p.SP_indexOfSub("a", 2); }, 3},
        {{"banana"}, [](CRunparser& p) { return p.SP_indexOfSub("a", -4); }, 1},
        {{"banana"}, [](CRunparser& p) { return p.SP_indexOfSub("a", 0x7FFFFFFF); }, -1},
        {{"banana"}, [](CRunparser& p) { return p.SP_numberOfSubs("ana"); }, 1},
        {{"banana"}, [](CRunparser& p) { return p.SP_indexOfLastSub("a"); }, 5},
        {{"banana"}, [](CRunparser& p) { return p.SP_indexOfLastSub("x"); }, -1},
        {{"banana"}, [](CRunparser& p) { return p.SP_indexOfFirstSub(""); }, -1},
        {{"bAnana"}, [](CRunparser& p) { return p.SP_indexOfFirstSub("an"); }, 1},
        {{"bAnana", {}, true}, [](CRunparser& p) { return p.SP_indexOfFirstSub("An"); }, 1},
        {{"bAnana", {}, true}, [](CRunparser& p) { return p.SP_indexOfFirstSub("an"); }, 3},
        {{"İİx"}, [](CRunparser& p) { return p.SP_indexOfFirstSub("X"); }, 2},
        {{"banana", {}, false, true}, [](CRunparser& p) { return p.SP_indexOfFirstSub("n?n"); }, 2},
        {{"banana", {}, false, true},
         [](CRunparser& p) { return p.SP_indexOfFirstSub("b*na"); },
         0},
        {{"banana", {}, false, true}, [](CRunparser& p) { return p.SP_numberOfSubs("a"); }, 3},
        {{"banana", {}, false, true}, [](CRunparser& p) { return p.SP_indexOfFirstSub("x*"); }, -1},
        {{"abc", {}, false, true}, [](CRunparser& p) { return p.SP_indexOfFirstSub("c?"); }, -1},
        {{"a,b"}, [](CRunparser& p) { return p.SP_getDelimIndex(","); }, -1},
        {{"a,b", {";", ","}}, [](CRunparser& p) { return p.SP_getDelimIndex(","); }, 1},
        {{"a,b", {";", ","}}, [](CRunparser& p) { return p.SP_getDefDelimIndex(); }, 1},
        // Whole matches of tokens.
        {{"apple,banana,cherry", {","}, false, true},
         [](CRunparser& p) { return p.SP_listFind("b*", 1); },
         2},
        {{"apple,banana,cherry", {","}, false, true},
         [](CRunparser& p) { return p.SP_listFind("*rry", 1); },
         3},
        {{"apple,banana,cherry", {","}, false, true},
         [](CRunparser& p) { return p.SP_listFind("a*e", 1); },
         1},
        {{"apple,banana,cherry", {","}, false, true},
         [](CRunparser& p) { return p.SP_listFind("?anana", 1); },
         2},
        {{"apple,banana,cherry", {","}, false, true},
         [](CRunparser& p) { return p.SP_listFind("an", 1); },
         0},
        {{"apple,banana,cherry", {","}},
         [](CRunparser& p) { return p.SP_listFind("BANANA", 1); },
         2},
        {{"apple,banana,cherry", {","}, true},
         [](CRunparser& p) { return p.SP_listFind("BANANA", 1); },
         0},
        {{"a,b,a", {","}}, [](CRunparser& p) { return p.SP_listFind("a", 2); }, 3},
        {{"a,b,a", {","}}, [](CRunparser& p) { return p.SP_listFind("a", 0); }, 0},
        {{"a,b,a", {","}}, [](CRunparser& p) { return p.SP_listFind("", 1); }, 0},
        {{"ab,cb,a", {","}}, [](CRunparser& p) { return p.SP_listContains("b", 2); }, 2},
        // Codes and the URL form.
        {{""}, [](CRunparser& p) { return CRunparser::SP_asc("é"); }, 0xE9},
        {{""}, [](CRunparser& p) { return CRunparser::SP_asc(""); }, 0},
        {{"a+b%2F"}, [](CRunparser& p) { return int32_t(p.isUrlEncoded()); }, 1},
        {{""}, [](CRunparser& p) { return int32_t(p.isUrlEncoded()); }, 1},
        {{"ab%2"}, [](CRunparser& p) { return int32_t(p.isUrlEncoded()); }, 0},
        {{"a b"}, [](CRunparser& p) { return int32_t(p.isUrlEncoded()); }, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Sources, flags and delimiters stay in a parser, so each case needs a new one.
        CRunparser p;
        prepare(p, cases[i].setup);
        EXPECT_EQ(cases[i].run(p), cases[i].expected) << "case " << i;
    }
}

struct TextCase {
    Setup setup;
    std::function<std::string(CRunparser&)> run;
    // An empty text is also the answer to a position or length outside the source; nothing is
    // clipped to fit.
    std::string expected;
};

// SP_middle counts from 0, so (2, 3) gives "nan", but SP_insert counts from 1, so 6 puts the text
// before the last letter and 7 is out of range. The length 0x7FFFFFFF would overflow if added to
// the start. Replacing goes on after each match: "a?a" takes "ana" at 1 and leaves "na". In the
// URL form a CR LF pair gives one "+", and a unit above 0xFF is written with four digits, as in
// %20AC. SP_chr uses the low 16 bits, so 0x10041 gives "A".
TEST(Parser, BuildsTextsFromTheSource) {
    // Swapping and sorting move the tokens but leave the delimiters in place, so "[b, a]" keeps
    // its brackets and comma. Deleting token 2 of "a,b,c" leaves both commas. SP_listInsertAt adds
    // no delimiter, hence "a,Xb,c". With "," and then ";" added, listAppend joins with ",", the
    // first one, although the last one added is the default. It adds no delimiter when there is
    // none, and listPrepend adds none to an empty source.
    const TextCase cases[] = {
        {{"banana"}, [](CRunparser& p) { return p.SP_left(6); }, "banana"},
        {{"banana"}, [](CRunparser& p) { return p.SP_left(7); }, ""},
        {{"banana"}, [](CRunparser& p) { return p.SP_right(2); }, "na"},
        {{"banana"}, [](CRunparser& p) { return p.SP_middle(2, 3); }, "nan"},
        {{"banana"}, [](CRunparser& p) { return p.SP_middle(2, -5); }, ""},
        {{"banana"}, [](CRunparser& p) { return p.SP_middle(-1, 1); }, ""},
        {{"banana"}, [](CRunparser& p) { return p.SP_middle(1, 0x7FFFFFFF); }, ""},
        {{"😀ab"}, [](CRunparser& p) { return p.SP_middle(2, 1); }, "a"},
        {{"banana"}, [](CRunparser& p) { return p.SP_insert("X", 1); }, "Xbanana"},
        {{"banana"}, [](CRunparser& p) { return p.SP_insert("X", 6); }, "bananXa"},
        {{"banana"}, [](CRunparser& p) { return p.SP_insert("X", 7); }, ""},
        {{"banana"}, [](CRunparser& p) { return p.SP_remove("A"); }, "bnn"},
        {{"banana"}, [](CRunparser& p) { return p.SP_replace("an", "<>"); }, "b<><>a"},
        {{"banana", {}, false, true},
         [](CRunparser& p) { return p.SP_replace("a?a", "-"); },
         "b-na"},
        {{"ab😀"}, [](CRunparser& p) { return p.SP_reverse(); }, "😀ba"},
        {{"straße"}, [](CRunparser& p) { return p.upperCase(); }, "STRASSE"},
        {{"ÀB"}, [](CRunparser& p) { return p.lowerCase(); }, "àb"},
        {{" /"}, [](CRunparser& p) { return p.SP_urlEncode(); }, "+%2F"},
        {{"a\r\nb\rc"}, [](CRunparser& p) { return p.SP_urlEncode(); }, "a+b+c"},
        {{"é€\x01"}, [](CRunparser& p) { return p.SP_urlEncode(); }, "%E9%20AC%01"},
        {{""}, [](CRunparser&) { return CRunparser::SP_chr(0x10041); }, "A"},
        {{""}, [](CRunparser&) { return CRunparser::SP_chr(0xD800); }, "\xEF\xBF\xBD"},
        {{"AB"}, [](CRunparser& p) { return p.SP_ascList(", "); }, "65, 66"},
        {{"abc"}, [](CRunparser& p) { return p.SP_getMD5(); }, "900150983cd24fb0d6963f7d28e17f72"},
        // Lists.
        {{"x,y;z", {";", ","}}, [](CRunparser& p) { return p.SP_listSwap(3, 1); }, "z,y;x"},
        {{"x,y;z", {";", ","}}, [](CRunparser& p) { return p.SP_listSwap(2, 2); }, "x,y;z"},
        {{"x,y;z", {";", ","}}, [](CRunparser& p) { return p.SP_listSwap(0, 2); }, ""},
        {{"b,a,c", {","}}, [](CRunparser& p) { return p.SP_listSortAsc(); }, "a,b,c"},
        {{"b,a,c", {","}}, [](CRunparser& p) { return p.SP_listSortDesc(); }, "c,b,a"},
        {{"B,a", {","}}, [](CRunparser& p) { return p.SP_listSortAsc(); }, "a,B"},
        {{"B,a", {","}, true}, [](CRunparser& p) { return p.SP_listSortAsc(); }, "B,a"},
        {{"[b, a]", {",", " ", "[", "]"}},
         [](CRunparser& p) { return p.SP_listSortAsc(); },
         "[a, b]"},
        {{""}, [](CRunparser& p) { return p.SP_listSortAsc(); }, ""},
        {{"a,b,c", {","}}, [](CRunparser& p) { return p.SP_listChangeDelims(";"); }, "a;b;c"},
        {{"a,b,c,", {","}}, [](CRunparser& p) { return p.SP_listChangeDelims(";"); }, "a;b;c;"},
        // The empty default delimiter of a new parser counts as none.
        {{"a,b,c"}, [](CRunparser& p) { return p.SP_listChangeDelims(";"); }, ""},
        {{"a,b,c", {","}}, [](CRunparser& p) { return p.SP_listSetAt("X", 2); }, "a,X,c"},
        {{"a,b,c", {","}}, [](CRunparser& p) { return p.SP_listInsertAt("X", 2); }, "a,Xb,c"},
        {{"a,b,c", {","}}, [](CRunparser& p) { return p.SP_listDeleteAt(2); }, "a,,c"},
        {{"a,b,c", {","}}, [](CRunparser& p) { return p.SP_listGetAt(4); }, ""},
        {{"a,b,c", {","}}, [](CRunparser& p) { return p.SP_listSetAt("X", 0); }, ""},
        {{"Aİ,b", {","}}, [](CRunparser& p) { return p.SP_listSetAt("X", 2); }, "Aİ,X"},
        {{"a,b,c", {","}}, [](CRunparser& p) { return p.SP_listFirst() + p.SP_listLast(); }, "ac"},
        {{"ab"}, [](CRunparser& p) { return p.listAppend("c"); }, "abc"},
        {{"ab", {",", ";"}}, [](CRunparser& p) { return p.listAppend("c"); }, "ab,c"},
        {{"", {","}}, [](CRunparser& p) { return p.listPrepend("c"); }, "c"},
        {{"ab", {","}}, [](CRunparser& p) { return p.listPrepend("c"); }, "c,ab"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CRunparser p;
        prepare(p, cases[i].setup);
        // The lambda gets the prepared parser, and a failure names the zero-based row of the
        // table.
        EXPECT_EQ(cases[i].run(p), cases[i].expected) << "case " << i;
    }
}

TEST(Parser, KeepsItsDelimiters) {
    CRunparser p;
    // One parser goes through all the steps below, so each expectation depends on the calls before
    // it.
    p.setSource("a,b;;c");
    p.SP_addDelim(";;");
    p.SP_addDelim(";;");  // already there
    p.SP_addDelim(";");   // inside ";;"
    // An empty delimiter is ignored, so only ";;" is in the list and the tokens are "a,b" and "c".
    p.SP_addDelim("");
    EXPECT_EQ(p.delimCount(), 1);
    EXPECT_EQ(p.tokenCount(), 2);
    // The tokens are split again at once into "a", "b" and "c", and "," becomes the default.
    p.SP_addDelim(",");
    EXPECT_EQ(p.tokenCount(), 3);

    p.resetDelims();  // tokens and default stay until the next change
    EXPECT_EQ(p.tokenCount(), 3);
    EXPECT_EQ(p.SP_getDefDelim(), ",");
    // The list was empty, so ";" is now the only delimiter. It matches twice in ";;", and the
    // empty token between the two is left out.
    p.SP_addDelim(";");
    EXPECT_EQ(p.tokenCount(), 2);  // "a,b" and "c"
    EXPECT_EQ(p.SP_listGetAt(1), "a,b");

    // Index 1 equals the number of delimiters, which is the one index past the list that is
    // accepted. The appended "," also becomes the default and splits "a,b" again.
    p.SP_setDelim(",", 1);  // appends
    p.SP_setDelim("x", 3);  // past the end: ignored
    p.SP_setDelim("x", -1);
    EXPECT_EQ(p.delimCount(), 2);
    EXPECT_EQ(p.SP_getDefDelim(), ",");
    EXPECT_EQ(p.tokenCount(), 3);

    // No delimiter has index 5, so the list stays as it is.
    p.SP_deleteDelimIndex(5);
    EXPECT_EQ(p.delimCount(), 2);
    p.SP_deleteDelimIndex(0);  // the one after it becomes the default
    EXPECT_EQ(p.SP_getDefDelim(), ",");
    EXPECT_EQ(p.SP_getDelim(0), ",");
    // Reading past the end gives an empty text.
    EXPECT_EQ(p.SP_getDelim(1), "");
    p.SP_deleteDelim(",");  // the last one: no default any more
    EXPECT_EQ(p.delimCount(), 0);
    EXPECT_EQ(p.SP_getDefDelim(), "");
    EXPECT_EQ(p.SP_getDefDelimIndex(), -1);
    // Without delimiters the whole source is one token.
    EXPECT_EQ(p.tokenCount(), 1);

    p.SP_setDefDelim(";");  // not a delimiter yet: added
    EXPECT_EQ(p.delimCount(), 1);
    EXPECT_EQ(p.tokenCount(), 2);
    // Adding "b" makes it the default, so the next call has a visible effect when it brings ";"
    // back.
    p.SP_addDelim("b");
    p.SP_setDefDelimIndex(0);
    EXPECT_EQ(p.SP_getDefDelim(), ";");
    // There are two delimiters, so 2 is just past the end and the default stays.
    p.SP_setDefDelimIndex(2);
    EXPECT_EQ(p.SP_getDefDelim(), ";");
}

TEST(Parser, ReadsItsCreationData) {
    struct Case {
        bool unicode;
        std::vector<uint8_t> bytes;
        std::string source;
        int32_t caseSensitiveIndex;  // index of "A" in "xa" under the read settings
    };
    // Builds the record that createRunObject reads: 4 bytes, a text field of fixed size, then the
    // case flag and a zero as 16-bit values. The field takes 1025 bytes in 8-bit form and 511
    // units, or 1022 bytes, in Unicode.
    auto data = [](bool unicode, const std::u16string& text, int16_t cs) {
        std::vector<uint8_t> b(4, 0);
        const size_t units = unicode ? 511 : 1025;
        for (size_t i = 0; i < units; ++i) {
            // Units after the text are zero, which ends it and fills the field so that the flags
            // keep their place.
            const char16_t c = i < text.size() ? text[i] : 0;
            // The low byte goes first, matching the flags below; in 8-bit form it is the only one.
            b.push_back(uint8_t(c));
            if (unicode) b.push_back(uint8_t(c >> 8));
        }
        for (int16_t v : {cs, int16_t(0)}) b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
        return b;
    };
    // The source ends before the tab, so "xa\tb" reads as "xa". "A" is found at 1 when the flag is
    // 0 and not at all when it is 1, which shows that the flag was read from behind the text.
    const Case cases[] = {
        {false, data(false, u"xa\tb", 0), "xa", 1},
        {true, data(true, u"xa\u00e9", 1), "xaé", -1},
        {false, {1, 2}, "", -1},  // cut short: everything reads as empty
    };
    for (const auto& c : cases) {
        CFile file = CFile::initWithNSData(c.bytes);
        // The file has to know the width before the object is created from it, as the size of the
        // text field depends on it.
        file.setUnicode(c.unicode);
        CRunparser p;
        // Creation also succeeds on the record of two bytes; the object then just has an empty
        // source.
        EXPECT_TRUE(p.createRunObject(&file, {}, 0));
        EXPECT_EQ(p.getSource(), c.source);
        EXPECT_EQ(p.SP_indexOfFirstSub("A"), c.caseSensitiveIndex);
    }
}

// The file tests run in folders of their own from DataFolders, and read files back from disk
// instead of asking the parser.
class ParserFiles : public ::testing::Test, protected DataFolders {
  protected:
    ParserFiles() : DataFolders("parser") {}
};

TEST_F(ParserFiles, SavesLoadsAndAppends) {
    CRunparser p;
    p.SP_addDelim(",");
    p.setSource("a,b");
    p.SP_saveToFile("sub/list.txt");
    EXPECT_EQ(read(base / "Documents/sub/list.txt"), "a,b");
    // The source is added without a delimiter between, so the "b" already there and the new "a"
    // merge into the token "ba".
    p.SP_appendToFile("sub/list.txt");
    EXPECT_EQ(read(base / "Documents/sub/list.txt"), "a,ba,b");
    p.SP_appendToFile("new.txt");  // missing: created
    EXPECT_EQ(read(base / "Documents/new.txt"), "a,b");

    // A second parser starts without a source, so what it holds can only come from the files.
    CRunparser q;
    q.SP_addDelim(",");
    q.SP_loadFromFile("sub/list.txt");
    EXPECT_EQ(q.getSource(), "a,ba,b");
    EXPECT_EQ(q.tokenCount(), 3);
    // Appending splits the source again: "a,ba,b" and "a,b" join to "a,ba,ba,b", whose tokens are
    // "a", "ba", "ba" and "b".
    q.SP_appendFromFile("new.txt");
    EXPECT_EQ(q.getSource(), "a,ba,ba,b");
    EXPECT_EQ(q.tokenCount(), 4);
    // A file that cannot be found leaves the source as it was and does not empty it.
    q.SP_loadFromFile("missing.txt");
    EXPECT_EQ(q.getSource(), "a,ba,ba,b");
}

TEST_F(ParserFiles, RefusesNamesOutsideItsFolders) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // parser runs.
    std::ofstream(base / "outside.txt") << "secret";
    CRunparser p;
    p.setSource("data");
    // Seen from Documents this name leads to the file just written. Each of the four calls must
    // leave both that file and the source unchanged.
    p.SP_saveToFile("../outside.txt");
    p.SP_appendToFile("../outside.txt");
    p.SP_loadFromFile("../outside.txt");
    p.SP_appendFromFile("../outside.txt");
    EXPECT_EQ(read(base / "outside.txt"), "secret");
    EXPECT_EQ(p.getSource(), "data");
    // An absolute name is a name below Documents.
    const std::string absolute = (base / "outside.txt").string();
    // The order matters: saving creates the file with "data", appending makes it "datadata", and
    // loading brings that back as the source, which shows that all three calls reach the same
    // file.
    p.SP_saveToFile(absolute);
    p.SP_appendToFile(absolute);
    p.SP_loadFromFile(absolute);
    EXPECT_EQ(read(base / "outside.txt"), "secret");
    EXPECT_EQ(p.getSource(), "datadata");
    // relative_path drops the root, because joining a path with an absolute one by / would discard
    // docs and give the outside file again.
    EXPECT_EQ(read(docs / (base / "outside.txt").relative_path()), "datadata");
}

}  // namespace
