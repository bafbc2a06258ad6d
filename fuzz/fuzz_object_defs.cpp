// Reads a fuzzed object-info directory, then loads, marks, discards and frees every definition
// it names: no read may leave the data, whatever the counts, handles and offsets say.
#include <cstddef>
#include <cstdint>

#include "app/COIList.h"
#include "base/CFile.h"
#include "base/Log.h"

namespace {

// A bank that renumbers every other handle, so that both answers are exercised.
class FuzzBank : public IImageUseCounts {
  public:
    int16_t enumerate(int16_t handle) override { return (handle & 1) ? -1 : handle / 2; }
    void copyUseCount() override {}
    void loadUnloaded() override {}
    void unloadLoaded() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 1) return 0;
    // The first byte chooses the string width; the rest is the directory chunk's data.
    CFile file = CFile::initWithBytes(data + 1, size - 1);
    file.setUnicode((data[0] & 1) != 0);
    COIList list;
    if (!list.preLoad(file)) return 0;
    FuzzBank images, fonts;
    list.resetToLoad();
    for (int h = 0; h < list.oiMaxHandle; ++h) list.setToLoad(h);
    (void)list.load(file);
    list.enumElements(&images, &fonts);
    for (int i = 0; i < list.oiMaxIndex; ++i) {
        COI* oi = list.getOIFromIndex(i);
        oi->loadOnCall(images, &fonts);
        oi->discard(images);
    }
    list.resetToLoad();
    (void)list.load(file);
    return 0;
}
