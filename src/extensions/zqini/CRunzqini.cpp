/*
 * Gives a game access to one INI file through numbered actions and expressions, each number being
 * an index into a table of small functions. The table entries end in writeValue, readValue, a
 * delete or a position routine, and these fetch the open file again through file() instead of
 * keeping a pointer. The current group and item are shared state that stands in for the arguments
 * the shorter forms leave out. Each write or delete restarts saveCounter, and handleRunObject
 * saves the file when that count runs out. The tables use rh and ho untested, so the dispatchers
 * check what they need first.
 */
#include "extensions/zqini/CRunzqini.h"

#include <array>
#include <limits>

#include "app/CIni.h"
#include "base/CFile.h"
#include "events/CValue.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "movements/CRMvt.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

using Act = void (*)(CRunzqini&, CActExtension&);
using Exp = CValue* (*)(CRunzqini&);

std::string str(CRunzqini& z, CActExtension& act, int n) {
    return act.getParamExpString(z.rh, n);
}
// Numbers are stored as decimal text, which integerOf turns back into a number on reading.
std::string number(CRunzqini& z, CActExtension& act, int n) {
    return std::to_string(act.getParamExpression(z.rh, n));
}
// Each call takes the next argument of the expression, so the order of calls matters.
std::string arg(CRunzqini& z) {
    return z.ho->getExpParam().getString();
}
// An object called Ship is kept under "pos.Ship"; objects that share a name therefore share one
// entry in a group.
std::string positionItem(const CObject* object) {
    return "pos." + (object->hoOiList ? object->hoOiList->oilName : std::string());
}

// The position in the table is the action number, so entries must keep their order.
constexpr std::array<Act, 14> kActions{
    [](CRunzqini& z, CActExtension& a) { z.iniCurrentGroup = str(z, a, 0); },
    [](CRunzqini& z, CActExtension& a) { z.iniCurrentItem = str(z, a, 0); },
    [](CRunzqini& z, CActExtension& a) {
        z.writeValue(z.iniCurrentGroup, z.iniCurrentItem, number(z, a, 0));
    },
    [](CRunzqini& z, CActExtension& a) { z.SavePosition(a.getParamObject(z.rh, 0)); },
    [](CRunzqini& z, CActExtension& a) { z.LoadPosition(a.getParamObject(z.rh, 0)); },
    [](CRunzqini& z, CActExtension& a) {
        z.writeValue(z.iniCurrentGroup, z.iniCurrentItem, str(z, a, 0));
    },
    [](CRunzqini& z, CActExtension& a) { z.SetCurrentFile(str(z, a, 0)); },
    [](CRunzqini& z, CActExtension& a) {
        z.writeValue(z.iniCurrentGroup, str(z, a, 0), number(z, a, 1));
    },
    [](CRunzqini& z, CActExtension& a) {
        z.writeValue(str(z, a, 0), str(z, a, 1), number(z, a, 2));
    },
    [](CRunzqini& z, CActExtension& a) {
        z.writeValue(z.iniCurrentGroup, str(z, a, 0), str(z, a, 1));
    },
    [](CRunzqini& z, CActExtension& a) { z.writeValue(str(z, a, 0), str(z, a, 1), str(z, a, 2)); },
    [](CRunzqini& z, CActExtension& a) { z.deleteItem(z.iniCurrentGroup, str(z, a, 0)); },
    [](CRunzqini& z, CActExtension& a) { z.deleteItem(str(z, a, 0), str(z, a, 1)); },
    [](CRunzqini& z, CActExtension& a) { z.deleteGroup(str(z, a, 0)); },
};

// A missing item reads as "0", so it gives the same result as a stored zero.
CValue* integer(CRunzqini& z, const std::string& group, const std::string& item) {
    return &z.rh->getTempValue(CRunzqini::integerOf(z.readValue(group, item, "0")));
}
CValue* text(CRunzqini& z, const std::string& group, const std::string& item) {
    return &z.rh->getTempString(z.readValue(group, item, ""));
}

constexpr std::array<Exp, 6> kExpressions{
    [](CRunzqini& z) { return integer(z, z.iniCurrentGroup, z.iniCurrentItem); },
    [](CRunzqini& z) { return text(z, z.iniCurrentGroup, z.iniCurrentItem); },
    [](CRunzqini& z) { return integer(z, z.iniCurrentGroup, arg(z)); },
    [](CRunzqini& z) {
        // Taken into a local first: C++ leaves the order of a call's arguments open, and the group
        // must be read before the item.
        const std::string group = arg(z);
        return integer(z, group, arg(z));
    },
    [](CRunzqini& z) { return text(z, z.iniCurrentGroup, arg(z)); },
    [](CRunzqini& z) {
        const std::string group = arg(z);
        return text(z, group, arg(z));
    },
};

}  // namespace

std::unique_ptr<CRunExtension> CRunzqini::make() {
    return std::make_unique<CRunzqini>();
}

// Without data the flags stay 0 and the default name is used. The flags come before the name in
// the data, and both must be known before file() looks the file up.
bool CRunzqini::createRunObject(CFile* data, const CCreateObjectInfo&, int) {
    if (data) {
        iniFlags = data->readAShort();
        iniName = data->readAString();
    }
    if (iniName.empty()) iniName = "noname.ini";
    saveCounter = 0;
    iniCurrentGroup = "Group";
    iniCurrentItem = "Item";
    file();  // opens it
    return true;
}

int CRunzqini::handleRunObject() {
    // A write sets the count to 50, so the fiftieth step after the last change saves. A burst of
    // writes keeps restarting the count and costs one save; at 0 the count rests.
    if (saveCounter > 0 && --saveCounter == 0)
        if (CIni* ini = file()) ini->saveIni();
    return 0;
}

void CRunzqini::destroyRunObject(bool) {
    // The lookup needs iniName, so the file is closed before the strings are cleared.
    CIni::closeIni(file());
    iniName.clear();
    iniCurrentGroup.clear();
    iniCurrentItem.clear();
}

void CRunzqini::action(int number, CActExtension& act) {
    if (!rh || number < 0 || size_t(number) >= kActions.size()) return;
    kActions[size_t(number)](*this, act);
}

CValue* CRunzqini::expression(int number) {
    if (!rh || !ho || number < 0 || size_t(number) >= kExpressions.size()) return nullptr;
    return kExpressions[size_t(number)](*this);
}

CIni* CRunzqini::file() const {
    return CIni::getINIforFile(iniName, iniFlags);
}

void CRunzqini::SetCurrentFile(std::string_view name) {
    // Closed while iniName still holds the old name, because file() finds the file by that name.
    // The flags carry over to the new one.
    CIni::closeIni(file());
    iniName = name;
    file();
}

// The change goes to the open CIni at once, and the save follows later from handleRunObject. If
// the file is refused the count still runs, and its end does nothing.
void CRunzqini::writeValue(std::string_view group, std::string_view item, std::string_view value) {
    if (CIni* ini = file()) ini->writeValueToGroup(group, item, value);
    saveCounter = SAVE_DELAY;
}

void CRunzqini::deleteItem(std::string_view group, std::string_view item) {
    if (CIni* ini = file()) ini->deleteItemFromGroup(group, item);
    saveCounter = SAVE_DELAY;
}

void CRunzqini::deleteGroup(std::string_view group) {
    if (CIni* ini = file()) ini->deleteGroup(group);
    saveCounter = SAVE_DELAY;
}

// A refused file reads like a missing item: the caller gets its default.
std::string CRunzqini::readValue(std::string_view group, std::string_view item,
                                 std::string_view defaultValue) const {
    CIni* ini = file();
    return ini ? ini->getValueFromGroup(group, item, defaultValue) : std::string(defaultValue);
}

// Stored as one item in the current group, for example "120,-45", so loading needs the same group
// to be current.
void CRunzqini::SavePosition(CObject* object) {
    if (!object) return;
    writeValue(iniCurrentGroup, positionItem(object),
               std::to_string(object->hoX) + "," + std::to_string(object->hoY));
}

void CRunzqini::LoadPosition(CObject* object) {
    if (!object) return;
    // The default has no comma, so an object without a saved position stays where it is.
    const std::string value = readValue(iniCurrentGroup, positionItem(object), "X");
    const size_t comma = value.find(',');
    if (comma == std::string::npos) return;
    object->hoX = integerOf(std::string_view(value).substr(0, comma));
    object->hoY = integerOf(std::string_view(value).substr(comma + 1));
    if (object->roc) {
        object->roc->rcChanged = true;
        object->roc->rcCheckCollides = true;
    }
}

// Reading stops at the first character that is not a digit: " -12ab" gives -12 and "abc" gives 0.
int32_t CRunzqini::integerOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Held at 2^32 after each digit, so the next multiplication by 10 cannot overflow 64 bits
    // however long the text is, and the value still lies beyond the 32-bit range for the final
    // clamp.
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), int64_t{1} << 32);
    // Negated in 64 bits, so -2147483648 comes through exactly.
    if (negative) n = -n;
    return int32_t(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
