// The global objects kept between frames: their state written into the application's store at
// each frame end and written back into the same object infos' instances at each frame start.

#include <algorithm>
#include <optional>
#include <string>

#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "events/EventRecords.h"
#include "run/CCounter.h"
#include "run/CRun.h"
#include "run/CSaveGlobal.h"
#include "run/CText.h"

namespace {

constexpr int16_t NO_OBJECT_INFO = 0x7FFF;

std::string globalKey(const CObjInfo& oil) {
    return oil.oilName + "::" + std::to_string(oil.oilType);
}

// The state an instance keeps; none for an instance with nothing to keep.
std::optional<CSaveGlobalObject> saveObject(const CObject& ho) {
    if (const auto* counter = dynamic_cast<const CCounter*>(&ho))
        return CSaveGlobalCounter{counter->rsValue, counter->rsMini, counter->rsMaxi,
                                  counter->rsMiniDouble, counter->rsMaxiDouble};
    if (const auto* text = dynamic_cast<const CText*>(&ho))
        return CSaveGlobalText{text->rsTextBuffer, text->rsMini};
    if (!ho.rov) return std::nullopt;
    CSaveGlobalValues saved;
    saved.flags = ho.rov->rvValueFlags();
    // Read as constant: values past the columns that were never written are not made.
    const CAltValues& values = ho.rov->rvValues;
    for (size_t i = 0; i < values.size(); ++i) saved.pValues.push_back(values[i]);
    const CAltStrings& strings = ho.rov->rvStrings;
    saved.pStrings.assign(strings.size(), std::string());
    std::copy(strings.kept().begin(), strings.kept().end(), saved.pStrings.begin());
    return saved;
}

void loadCounter(CObject& ho, const CSaveGlobalCounter& saved) {
    auto* counter = dynamic_cast<CCounter*>(&ho);
    if (!counter) return;
    counter->rsValue = saved.pValue;
    counter->rsMini = saved.rsMini;
    counter->rsMaxi = saved.rsMaxi;
    counter->rsMiniDouble = saved.rsMiniDouble;
    counter->rsMaxiDouble = saved.rsMaxiDouble;
    // Its box is made again for the value it shows now.
    counter->modif();
}

void loadText(CObject& ho, const CSaveGlobalText& saved) {
    auto* text = dynamic_cast<CText*>(&ho);
    if (!text) return;
    text->rsTextBuffer = saved.pString;
    text->rsMini = saved.rsMini;
    text->modif();
}

// Values the instance lacks are added (integer 0 until written); strings it has beyond the saved
// ones are kept. An instance without alterable values takes nothing.
void loadValues(CObject& ho, const CSaveGlobalValues& saved) {
    if (!ho.rov) return;
    CRVal& rov = *ho.rov;
    rov.rvValueFlags() = saved.flags;
    if (rov.rvValues.size() != saved.pValues.size()) {
        rov.rvValues.resize(saved.pValues.size());
        rov.rvNumberOfValues = static_cast<int32_t>(saved.pValues.size());
        if (ho.hoOiList) ++ho.hoOiList->oilInstanceChanges;
    }
    for (size_t i = 0; i < saved.pValues.size(); ++i) rov.rvValues[i].forceValue(saved.pValues[i]);
    if (rov.rvStrings.size() < saved.pStrings.size()) {
        rov.rvStrings.resize(saved.pStrings.size());
        rov.rvNumberOfStrings = static_cast<int32_t>(saved.pStrings.size());
    }
    for (size_t i = 0; i < saved.pStrings.size(); ++i) rov.rvStrings.set(i, saved.pStrings[i]);
}

}  // namespace

// The object info of a frame's list when it is global and has an instance; null otherwise.
const COI* CRun::globalObjectInfo(const CObjInfo* oil) const {
    if (!oil || oil->oilOi == NO_OBJECT_INFO || (oil->oilObject & CObjInfo::NONE)) return nullptr;
    const COI* oi = rhApp->OIList ? rhApp->OIList->getOIFromHandle(oil->oilOi) : nullptr;
    return oi && (oi->oiFlags & COI::OIF_GLOBAL) ? oi : nullptr;
}

void CRun::saveGlobalObjectsData() {
    for (const auto& oil : rhOiList) {
        if (!globalObjectInfo(oil.get())) continue;
        CObject* head = getObject(oil->oilObject);
        // Objects other than counters and strings keep their alterable values.
        const bool ownState = oil->oilType == objtype::COUNTER || oil->oilType == objtype::TEXT;
        if (!head || (!ownState && !head->rov)) continue;
        if (!rhApp->adGO) rhApp->adGO = std::make_unique<CSaveGlobalStore>();
        const std::string key = globalKey(*oil);
        CSaveGlobal* record = rhApp->adGO->find(key);
        if (!record) record = &rhApp->adGO->records.emplace_back(CSaveGlobal{key, {}});
        record->objects.clear();
        for (CObject* ho = head; ho; ho = getObject(ho->hoNumNext))
            if (auto saved = saveObject(*ho)) record->objects.push_back(std::move(*saved));
    }
}

void CRun::loadGlobalObjectsData() {
    if (!rhApp->adGO) return;
    for (const auto& oil : rhOiList) {
        if (!globalObjectInfo(oil.get())) continue;
        const CSaveGlobal* record = rhApp->adGO->find(globalKey(*oil));
        if (!record) continue;
        CObject* ho = getObject(oil->oilObject);
        for (size_t k = 0; ho && k < record->objects.size(); ++k, ho = getObject(ho->hoNumNext)) {
            if (const auto* counter = std::get_if<CSaveGlobalCounter>(&record->objects[k]))
                loadCounter(*ho, *counter);
            else if (const auto* text = std::get_if<CSaveGlobalText>(&record->objects[k]))
                loadText(*ho, *text);
            else
                loadValues(*ho, std::get<CSaveGlobalValues>(record->objects[k]));
        }
    }
}
