// The run header's services to extension objects: the parameter readers, the storage kept
// across frames and the pause of their run objects.

#include <algorithm>

#include "app/CRunApp.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtStorage.h"
#include "extensions/CExtension.h"
#include "run/CRun.h"

// Made at the first call and shared by all later ones, so the reader stays the same object from
// one call to the next.
CActExtension& CRun::actExtension() {
    if (!pActExtension) pActExtension = std::make_unique<CActExtension>();
    return *pActExtension;
}

CCndExtension& CRun::cndExtension() {
    if (!pCndExtension) pCndExtension = std::make_unique<CCndExtension>();
    return *pCndExtension;
}

// The pointer is only lent: the application's list keeps the storage, and delStorage is the way to
// take it out.
CExtStorage* CRun::getStorage(int32_t id) const {
    if (!rhApp) return nullptr;
    for (const auto& s : rhApp->extensionStorage)
        if (s && s->sid == id) return s.get();
    return nullptr;
}

// Hands the storage over to the caller. It is moved out before the erase, which would otherwise
// destroy it with its entry.
std::unique_ptr<CExtStorage> CRun::delStorage(int32_t id) {
    if (!rhApp) return nullptr;
    auto& list = rhApp->extensionStorage;
    const auto it =
        std::find_if(list.begin(), list.end(), [id](const auto& s) { return s && s->sid == id; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<CExtStorage> taken = std::move(*it);
    list.erase(it);
    return taken;
}

// A null answer to a given storage means it was taken. If the id is in use, the old entry stays
// and the caller gets its storage back.
std::unique_ptr<CExtStorage> CRun::addStorage(std::unique_ptr<CExtStorage> storage, int32_t id) {
    if (!rhApp || !storage || getStorage(id)) return storage;
    storage->sid = id;
    rhApp->extensionStorage.push_back(std::move(storage));
    return nullptr;
}

void CRun::pauseExtensions(bool pause) {
    for (const auto& object : rhObjectList) {
        if (!object || object->hoType < objtype::FIRST_EXTENSION) continue;
        // The type alone is not enough: an object that is not a CExtension, or has no run object,
        // is passed over.
        auto* host = dynamic_cast<CExtension*>(object.get());
        CRunExtension* ext = host ? host->runObject() : nullptr;
        if (!ext) continue;
        if (pause)
            ext->pauseRunObject();
        else
            ext->continueRunObject();
    }
}
