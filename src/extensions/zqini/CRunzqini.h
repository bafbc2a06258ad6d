#pragma once
// The INI extension: the game's view of one INI file (CIni) with a current group and item. It
// writes numbers, strings and object positions, reads them back, deletes items and groups, and
// saves the file 50 ticks after the last change.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "extensions/CRunExtension.h"

class CIni;
class CObject;

class CRunzqini : public CRunExtension {
  public:
    // Ticks between the last write or delete and the save.
    static constexpr int SAVE_DELAY = 50;

    static std::unique_ptr<CRunExtension> make();

    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    int handleRunObject() override;
    void destroyRunObject(bool fast) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // The open file of the current name, looked up in CIni's cache at each use: another object
    // naming the same file may have closed it. Null when the name is refused.
    CIni* file() const;
    void SetCurrentFile(std::string_view name);
    void writeValue(std::string_view group, std::string_view item, std::string_view value);
    void deleteItem(std::string_view group, std::string_view item);
    void deleteGroup(std::string_view group);
    std::string readValue(std::string_view group, std::string_view item,
                          std::string_view defaultValue) const;
    void SavePosition(CObject* object);
    void LoadPosition(CObject* object);
    // The integer at the start of a text: blanks, a sign and digits; 0 without digits, clamped
    // to 32 bits.
    static int32_t integerOf(std::string_view text);

    int32_t saveCounter = 0;
    int16_t iniFlags = 0;
    std::string iniName;
    std::string iniCurrentGroup = "Group";
    std::string iniCurrentItem = "Item";
};
