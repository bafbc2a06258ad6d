#pragma once
// Games with extension objects for the framework tests: the standard directory of the runtime
// tests plus extension object infos, and an extension table of fake classes installed after
// loading (the application file's list names them under handle 0 and 1).

#include <memory>
#include <vector>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "ExtensionWriter.h"
#include "extensions/CExtLoader.h"
#include "extensions/CExtension.h"

namespace extfix {

using namespace runfix;
using E = ExpressionWriter;

constexpr int16_t OI_EXT = 20;    // the extension at handle 0 (type 32)
constexpr int16_t OI_EXT2 = 21;   // the same extension, never placed
constexpr int16_t OI_LAYER = 22;  // the extension at handle 1 (type 33)
constexpr int16_t EXT_TYPE = 32;
constexpr int16_t LAYER_TYPE = 33;

// An extension object info with these object flags and creation data.
inline objw::Bytes extensionInfo(int16_t handle, int16_t type, const char* name, uint32_t oeFlags,
                                 const objw::Bytes& data = {}, int32_t version = 3,
                                 int32_t privateWord = 0) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = oeFlags;
    oc.flags2 = 0x8;  // visible at start
    oc.extension = objw::extensionBlock(version, 0, privateWord, data);
    return objw::objectInfoRun({handle, type, 0, 0, 0, name, objw::objectCommon(oc)});
}

// The standard objects, then the given extension infos.
inline objw::Bytes directoryWith(const std::vector<objw::Bytes>& extensions) {
    objw::Bytes all = standardDirectory();
    // The directory's first 4 bytes count its runs.
    uint32_t count = all[0] | (all[1] << 8) | (all[2] << 16) | (uint32_t{all[3]} << 24);
    count += static_cast<uint32_t>(extensions.size());
    for (int i = 0; i < 4; ++i)
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
    for (const auto& run : extensions) all.insert(all.end(), run.begin(), run.end());
    return all;
}

// Installs an extension table over these classes, the list naming them by handle.
inline bool installExtensions(CRunApp& app, std::span<const ExtensionClass> classes,
                              const std::vector<ExtensionListRecord>& list) {
    const int16_t handles = static_cast<int16_t>(list.size() + 1);
    CFile file = CFile::initWithNSData(writeExtensionList(list, handles));
    app.extLoader = std::make_unique<CExtLoader>(&app, classes);
    return app.extLoader->loadList(file);
}

inline ExtensionListRecord listed(int16_t handle, std::string name) {
    ExtensionListRecord r;
    r.handle = handle;
    r.name = std::move(name);
    return r;
}

// The token of the extension expression n of an object info; its arguments follow it.
inline E& extExpression(E& e, int16_t type, int16_t n, int16_t oi) {
    return e.token(eventCode(type, 80 + n),
                   {static_cast<uint8_t>(oi & 0xFF), static_cast<uint8_t>((oi >> 8) & 0xFF), 0xFF,
                    0xFF, 0, 0});
}
inline ParamRecord number(int32_t n) {
    return expressionParam(E().integer(n), 22);
}
inline EventRecord extCondition(int16_t type, int16_t n, int16_t oi,
                                std::vector<ParamRecord> params = {}, uint8_t flags2 = 0) {
    EventRecord r = condition(type, static_cast<int16_t>(-(81 + n)), std::move(params), oi);
    r.flags2 = flags2;
    return r;
}
inline EventRecord extAction(int16_t type, int16_t n, int16_t oi,
                             std::vector<ParamRecord> params = {}) {
    return action(type, static_cast<int16_t>(80 + n), std::move(params), oi);
}
inline EventRecord always() {
    return alwaysCondition(condition(-1, -1));
}

// The extension objects of an object info, by slot.
inline std::vector<CExtension*> hosts(RunHarness& h, int16_t oi) {
    std::vector<CExtension*> list;
    for (auto& ho : h.run().rhObjectList)
        if (ho && ho->hoOi == oi) list.push_back(dynamic_cast<CExtension*>(ho.get()));
    return list;
}

}  // namespace extfix
