/*
 * Loads a bank of shader effects and looks them up by index or name. preLoad confines reading to
 * the chunk, reads the table of record offsets and passes it to load, which builds one effect per
 * offset through loadEffect. Each record leads to a name, a text cut into vertex and fragment
 * stages, and a parameter block. Loading is all or nothing: one bad record empties the list and
 * returns false.
 */
#include "graphics/CEffectBank.h"

#include "base/CFile.h"
#include "base/Log.h"
#include "graphics/BankChunk.h"
#include "graphics/CEffect.h"

namespace {

constexpr std::string_view kVertexMarker = "//@Begin_vertex\r\n";
constexpr std::string_view kFragmentMarker = "//@Begin_fragment\r\n";
constexpr std::string_view kEndMarker = "//@End";
constexpr std::string_view kVersionMarker = "//version_####";
constexpr std::string_view kVersion = "#version 300 es";
constexpr uint64_t kRecordSize = 20;  // five 32-bit integers

std::string withVersion(std::string_view stage) {
    std::string out(stage);
    // The search resumes after the inserted text, so each marker is replaced once and the loop
    // ends.
    for (size_t at = out.find(kVersionMarker); at != std::string::npos;
         at = out.find(kVersionMarker, at + kVersion.size()))
        out.replace(at, kVersionMarker.size(), kVersion);
    return out;
}

// The text from the end of the marker up to the end marker (searched from `endFrom`).
std::string cut(std::string_view text, std::string_view marker, bool endFromMarker) {
    const size_t begin = text.find(marker);
    if (begin == std::string_view::npos) return {};
    const size_t start = begin + marker.size();
    // The fragment search starts at its own marker because the end marker of the vertex stage may
    // come earlier in the text; searching from 0 would find that one. A missing marker gives an
    // empty stage.
    const size_t end = text.find(kEndMarker, endFromMarker ? begin : 0);
    if (end == std::string_view::npos || end < start) return {};
    return withVersion(text.substr(start, end - start));
}

}  // namespace

CEffectBank::CEffectBank(CRunApp* application) : app(application) {}
CEffectBank::~CEffectBank() = default;

std::string CEffectBank::getVertexBlock(std::string_view text) {
    return cut(text, kVertexMarker, false);
}

std::string CEffectBank::getFragmentBlock(std::string_view text) {
    return cut(text, kFragmentMarker, true);
}

bool CEffectBank::preLoad(CFile& file) {
    effectsBankOffset = file.getFilePointer();
    effects.clear();
    effectsOffset.clear();
    // Every offset of the bank is relative to its start: read it through a reader of its own,
    // in 8-bit strings, so that nothing can be read outside the chunk.
    CFile bank = bankchunk::subReader(file, bankchunk::dataEnd(file, CHUNK_EFFECTS));
    bank.setUnicode(false);
    const int32_t n = bank.readAInt();
    // Each offset takes 4 bytes, so 40 bytes left allow at most 10 effects. This stops a corrupt
    // count before the loop grows the table.
    if (bank.hasError() || n < 0 || static_cast<uint64_t>(n) > bank.remaining() / 4) {
        LOG_ERROR("Effect bank at 0x%llx: %d effects in %llu bytes",
                  static_cast<unsigned long long>(effectsBankOffset), n,
                  static_cast<unsigned long long>(bank.length()));
        return false;
    }
    if (n == 0) return true;
    for (int32_t i = 0; i < n; ++i) effectsOffset.push_back(bank.readAInt());
    return load(bank);
}

bool CEffectBank::load(CFile& bank) {
    for (size_t i = 0; i < effectsOffset.size(); ++i) {
        const int32_t offset = effectsOffset[i];
        auto effect = std::make_unique<CEffect>(app);
        // The handle equals the effect's position in the list, which is what getEffectFromIndex
        // takes; skipping a bad record would break that match.
        effect->handle = static_cast<int32_t>(i);
        // The offset is widened before the sum, so it cannot overflow, and all 20 bytes of the
        // record must fit.
        if (offset < 0 || static_cast<uint64_t>(offset) + kRecordSize > bank.length() ||
            !loadEffect(bank, static_cast<uint64_t>(offset), *effect)) {
            LOG_ERROR("Effect bank at 0x%llx: effect %zu (record at %d) lies outside the bank",
                      static_cast<unsigned long long>(effectsBankOffset), i, offset);
            effects.clear();
            return false;
        }
        effects.push_back(std::move(effect));
    }
    return true;
}

bool CEffectBank::loadEffect(CFile& bank, uint64_t recordStart, CEffect& effect) {
    // Starts each record with a clear error state, so the final hasError check speaks for this
    // effect alone.
    bank.clearError();
    bank.seek(recordStart);
    const uint32_t nameOffset = bank.readAUInt();
    const uint32_t textOffset = bank.readAUInt();
    const uint32_t paramOffset = bank.readAUInt();
    effect.options = bank.readAInt();
    bank.readAInt();  // not used
    // Name, text and parameter offsets count from the record's start, not the bank's. For text and
    // parameters, 0 means there are none.
    bank.seek(recordStart + nameOffset);
    effect.name = bank.readAString();
    if (textOffset != 0) {
        bank.seek(recordStart + textOffset);
        const std::string text = bank.readAString();
        effect.vertexData = getVertexBlock(text);
        effect.fragData = getFragmentBlock(text);
    }
    effect.nParams = 0;
    if (paramOffset != 0) {
        const uint64_t blockStart = recordStart + paramOffset;
        bank.seek(blockStart);
        const int32_t p = bank.readAInt();
        // Each parameter has at least a type byte, so a count above the bytes left is refused
        // before fillParams allocates the list.
        if (p < 0 || static_cast<uint64_t>(p) > bank.remaining()) return false;
        effect.nParams = p;
        if (p != 0) {
            const uint32_t typeOffset = bank.readAUInt();
            const uint32_t nameTable = bank.readAUInt();
            // The block stores the type offset before the name offset, while fillParams takes them
            // the other way round.
            if (!effect.fillParams(bank, blockStart, nameTable, typeOffset)) return false;
        }
    }
    return !bank.hasError();
}

CEffect* CEffectBank::getEffectFromIndex(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(effects.size())) return nullptr;
    return effects[static_cast<size_t>(index)].get();
}

CEffect* CEffectBank::getEffectByName(std::string_view text) const {
    // Matches any name that contains the text and answers the first in bank order, so an empty
    // text gives the first effect.
    for (const auto& effect : effects)
        if (effect->name.find(text) != std::string::npos) return effect.get();
    return nullptr;
}
