// The list extension's outside data: the first byte chooses what the rest is. Even: creation
// data (bit 1 set: with 16-bit strings), read by a list object with no game around it. Odd: a
// list file's bytes, decoded and split into lines. Then the lines are searched, changed and
// sorted. Reads stay inside the data, and a file's lines saved again give back its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/zqlist/CRunzqlist.h"
#include "run/CCreateObjectInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::span<const uint8_t> rest(data + 1, size - 1);
    CRunzqlist list;
    if (mode % 2 == 0) {
        CFile file = CFile::initWithBytes(rest.data(), rest.size());
        file.setUnicode((mode & 2) != 0);
        list.createRunObject(&file, CCreateObjectInfo{}, 0);
    } else {
        const std::string text = CRunApp::stringGuessingEncoding(rest);
        list.loadLines(text);
        if (list.savedText() != text) std::abort();
    }
    const std::string first = list.size() > 0 ? list.titleForRow(0) : std::string();
    list.findLine(first, 1, false);
    list.findLine(first, -1, true);
    list.actInsertLine(list.size() / 2, "m");
    list.actChangeLine(0, "z");
    list.actSetCurrentLine(list.size());
    list.sort = true;
    list.actAddLine("a");
    list.actDelLine(0);
    return 0;
}
