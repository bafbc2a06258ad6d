// The string parser and the INI object in a running frame: their actions, conditions and
// expressions reached through the event program, with a recorder object noting the values the
// program hands it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataFolders.h"
#include "ExtensionFixture.h"
#include "extensions/CExtParams.h"
#include "extensions/parser/CRunparser.h"
#include "extensions/zqini/CRunzqini.h"

using namespace extfix;

namespace {

constexpr int16_t OI_PARSER = 22, PARSER_TYPE = 33;  // handle 1
constexpr int16_t OI_INI = 23, INI_TYPE = 34;        // handle 2

std::vector<std::string>* notes = nullptr;

// Action 0 notes its text parameter, action 1 its number.
class Recorder : public CRunExtension {
  public:
    void action(int n, CActExtension& act) override {
        if (!notes) return;
        notes->push_back(n == 0 ? act.getParamExpString(rh, 0)
                                : std::to_string(act.getParamExpression(rh, 0)));
    }
};
std::unique_ptr<CRunExtension> makeRecorder() {
    return std::make_unique<Recorder>();
}
constexpr ExtensionClass kClasses[] = {
    {"Recorder", &makeRecorder}, {"parser", &CRunparser::make}, {"zqini", &CRunzqini::make}};

ParamRecord text(const std::string& s) {
    return expressionParam(E().text(s), 22);
}
EventRecord parser(int n, std::vector<ParamRecord> params = {}) {
    return extAction(PARSER_TYPE, static_cast<int16_t>(n), OI_PARSER, std::move(params));
}
EventRecord ini(int n, std::vector<ParamRecord> params = {}) {
    return extAction(INI_TYPE, static_cast<int16_t>(n), OI_INI, std::move(params));
}
// Expression n of the object; its arguments, when it has any, are added by the caller, separated
// and closed.
E parserExp(int n) {
    E e;
    extExpression(e, PARSER_TYPE, static_cast<int16_t>(n), OI_PARSER);
    return e;
}
E iniExp(int n) {
    E e;
    extExpression(e, INI_TYPE, static_cast<int16_t>(n), OI_INI);
    return e;
}
// The recorder notes the value as a text or as a number.
EventRecord noteText(const E& e) {
    return extAction(EXT_TYPE, 0, OI_EXT, {expressionParam(e, 22)});
}
EventRecord noteNumber(const E& e) {
    return extAction(EXT_TYPE, 1, OI_EXT, {expressionParam(e, 22)});
}

struct TextGame : DataFolders {
    explicit TextGame(std::vector<GroupRecord> program)
        : DataFolders("textgames"), h(bytes(std::move(program))) {
        // INI files go through the current application, the folders' own, which outlives the
        // game's objects.
        notes = &noted;
        ok = installExtensions(h.app, kClasses,
                               {listed(0, "Recorder"), listed(1, "parser"), listed(2, "zqini")}) &&
             h.loaded && h.start();
    }
    ~TextGame() { notes = nullptr; }
    static std::vector<uint8_t> bytes(std::vector<GroupRecord> program) {
        ByteWriter iniData;
        iniData.i16(0);
        iniData.string("game.ini");
        FrameLayout f;
        f.objects = {{10, OI_EXT, 100, 50, 0, 0, 0},
                     {11, OI_PARSER, 0, 0, 0, 0, 0},
                     {12, OI_INI, 0, 0, 0, 0, 0}};
        f.events = std::move(program);
        return applicationBytes(
            {f}, directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Recorder", 0),
                                extensionInfo(OI_PARSER, PARSER_TYPE, "Parser", 0),
                                extensionInfo(OI_INI, INI_TYPE, "Scores", 0, iniData.bytes)}));
    }
    std::vector<std::string> noted;
    RunHarness h;
    bool ok = false;
};

// One tick of a program whose first group sets the parser's source (and settings) and notes
// values; a condition of the parser's own, polled, heads the second group.
TEST(TextObjectGames, ParserThroughTheEventProgram) {
    constexpr int SET_SOURCE = 0, ADD_DELIM = 6, CASE_SENSITIVE = 19;
    constexpr int TOKEN_COUNT = 24, TOKEN_AT = 29, LAST_TOKEN = 31, OCCURRENCES = 5, MIDDLE = 4;
    constexpr int URL_ENCODED = 0;
    const GroupRecord urlEncoded =
        eventGroup({alwaysCondition(extCondition(PARSER_TYPE, URL_ENCODED, OI_PARSER))},
                   {extAction(EXT_TYPE, 0, OI_EXT, {text("encoded")})});
    struct Case {
        const char* what;
        std::vector<EventRecord> actions;
        std::vector<std::string> notes;
    } cases[] = {
        {"tokens",
         {parser(SET_SOURCE, {text("a,b,,c")}), parser(ADD_DELIM, {text(",")}),
          noteNumber(parserExp(TOKEN_COUNT)), noteText(parserExp(TOKEN_AT).integer(2).close()),
          noteText(parserExp(LAST_TOKEN))},
         {"3", "b", "c"}},
        {"case setting",
         {parser(SET_SOURCE, {text("BaNaNa")}),
          noteNumber(parserExp(OCCURRENCES).text("an").close()), parser(CASE_SENSITIVE),
          noteNumber(parserExp(OCCURRENCES).text("an").close())},
         {"2", "0", "encoded"}},  // letters alone are URL-encoded text
        {"two arguments",
         {parser(SET_SOURCE, {text("parser")}),
          noteText(parserExp(MIDDLE).integer(1).separator().integer(3).close())},
         {"ars", "encoded"}},
        {"url-encoded source raises the condition",
         {parser(SET_SOURCE, {text("a%20b+c")})},
         {"encoded"}},
        {"a plain source does not", {parser(SET_SOURCE, {text("a b")})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextGame g({eventGroup({always()}, c.actions), urlEncoded});
        ASSERT_TRUE(g.ok);
        g.h.tick();
        EXPECT_EQ(g.noted, c.notes);
    }
}

// The INI object's writes read back in the same tick, an object's position kept under its name,
// and the file written once the object's save delay has passed.
TEST(TextObjectGames, IniThroughTheEventProgram) {
    constexpr int SET_ITEM = 1, WRITE_NUMBER = 2, SAVE_POSITION = 3, WRITE_IN_GROUP = 10;
    constexpr int NUMBER = 0, TEXT_IN_GROUP = 5;
    TextGame g({eventGroup(
        {condition(-3, -1)},  // the frame's start
        {ini(SET_ITEM, {text("Lives")}), ini(WRITE_NUMBER, {expressionParam(E().integer(3), 22)}),
         noteNumber(iniExp(NUMBER)),
         ini(WRITE_IN_GROUP, {text("Names"), text("first"), text("Ann\nBob")}),
         noteText(iniExp(TEXT_IN_GROUP).text("names").separator().text("FIRST").close()),
         ini(SAVE_POSITION, {objectParam(OI_EXT, EXT_TYPE)}),
         noteText(iniExp(TEXT_IN_GROUP).text("Group").separator().text("pos.Recorder").close())})});
    ASSERT_TRUE(g.ok);
    g.h.tick();
    EXPECT_EQ(g.noted, (std::vector<std::string>{"3", "Ann\nBob", "100,50"}));
    const std::filesystem::path file = g.docs / "game.ini";
    EXPECT_FALSE(std::filesystem::exists(file));
    for (int i = 0; i < CRunzqini::SAVE_DELAY + 5; ++i) g.h.tick();
    const std::string saved = DataFolders::read(file);
    for (const char* line : {"Lives = 3\n", "first = Ann Bob\n", "pos.Recorder = 100,50\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
}

}  // namespace
