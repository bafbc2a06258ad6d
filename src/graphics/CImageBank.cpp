/*
 * Keeps the application's pictures in slots and finds them by handle. Handles below nHandlesReel
 * belong to file records, whose positions preLoad collects first; those above are given out by
 * addImage to pictures made at run time. A frame load resets the marks, marks the handles it needs
 * and then calls load, which keeps, reads or drops images to match. Two tables, handle to slot and
 * handle to a copy of the image's size and spots, must change together with the slots, so filing
 * goes through fileImage and emptying through clearHandles.
 */
#include "graphics/CImageBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "graphics/BankChunk.h"
#include "graphics/CImage.h"

namespace {
// Step by which both the slot list and the run-time handle range grow.
constexpr int kGrowStep = 10;
constexpr int32_t kMaxHandles = 0x8000;  // handles are 16-bit signed

// A reader over a copy of the bytes at `at`, as many as the buffer holds before `end`.
CFile copyBefore(const CFile& file, uint64_t at, uint64_t end, std::span<uint8_t> buffer) {
    // The test comes before the subtraction because these are unsigned: a position past the end
    // would otherwise wrap to a huge room. With 10 bytes left and a 22-byte buffer, the reader
    // gets 10, and callers notice the shortage.
    const uint64_t room = at < end ? end - at : 0;
    return file.copyReader(
        at, buffer.first(static_cast<size_t>(std::min<uint64_t>(room, buffer.size()))));
}

// What the directory needs of an image record: its handle and the size of its stored data.
struct RecordHeader {
    bool fits = false;  // header and data lie before the chunk's end
    int16_t handle = -1;
    int32_t dataSize = 0;  // 0 when the header itself does not fit
};

// The header of the record at `at`: handle, format, flags, size, hot spot and action point
// (16-bit each), then the data size (32-bit).
RecordHeader readRecordHeader(const CFile& file, uint64_t at, uint64_t end) {
    RecordHeader record;
    std::array<uint8_t, CImage::kRecordHeaderSize> bytes{};
    CFile header = copyBefore(file, at, end, bytes);
    if (header.remaining() < bytes.size()) return record;
    record.handle = header.readAShort();
    // Passes over eight 16-bit fields, from format to action point: 2 + 16 + 4 makes the 22 header
    // bytes.
    header.skipBytes(16);
    record.dataSize = header.readAInt();
    // The sign is tested before the cast, as a negative size would become a huge unsigned one. The
    // subtraction cannot wrap, since a full header was just found between the position and the
    // end.
    record.fits =
        record.dataSize >= 0 && static_cast<uint64_t>(record.dataSize) <= end - at - bytes.size();
    return record;
}

}  // namespace

CImageBank::CImageBank(CRunApp* app) : runApp(app) {}

CImageBank::~CImageBank() = default;

bool CImageBank::preLoad() {
    CFile* file = runApp ? runApp->file : nullptr;
    if (!file) {
        LOG_ERROR("Image bank: no application file");
        return false;
    }
    const uint64_t base = file->getFilePointer();
    // The smaller of the two limits, so that a chunk claiming more than the file holds is still
    // cut at the file's end.
    const uint64_t end = std::min(bankchunk::dataEnd(*file, CHUNK_IMAGES), file->length());
    // The directory is read through copies of each record's header rather than through the
    // mapping: touching one header per record would make nearly every page of a large file
    // resident, when a frame needs only its own images.
    std::array<uint8_t, 4> counts{};
    CFile countReader = copyBefore(*file, base, end, counts);
    const int16_t slots = countReader.readAShort();
    const int16_t records = countReader.readAShort();
    if (countReader.hasError() || slots < 0 || records < 0) {
        LOG_ERROR("Image bank at 0x%llx: %d handles, %d records",
                  static_cast<unsigned long long>(base), slots, records);
        return false;
    }
    nHandlesReel = slots;
    // Zero stands for a handle without a record. No real record can have that position, as the
    // first one starts after the four count bytes.
    offsetsToImages.assign(static_cast<size_t>(slots), 0);
    uint64_t at = base + counts.size();
    for (int i = 0; i < records; ++i) {
        const RecordHeader record = readRecordHeader(*file, at, end);
        if (!record.fits) {
            LOG_ERROR(
                "Image bank at 0x%llx: record %d at 0x%llx (%d data bytes) does not fit the chunk",
                static_cast<unsigned long long>(base), i, static_cast<unsigned long long>(at),
                record.dataSize);
            return false;
        }
        // The handle indexes the table below, so it is checked first. Handles without a record are
        // allowed, and if two records share a handle the later one wins.
        if (record.handle < 0 || record.handle >= nHandlesReel) {
            LOG_ERROR("Image bank at 0x%llx: record %d has handle %d of %d",
                      static_cast<unsigned long long>(base), i, record.handle, nHandlesReel);
            return false;
        }
        offsetsToImages[static_cast<size_t>(record.handle)] = at;
        // Records lie back to back: one at 1000 with 100 data bytes is followed by the next at
        // 1122.
        at += CImage::kRecordHeaderSize + static_cast<uint64_t>(record.dataSize);
    }
    useCount.assign(static_cast<size_t>(slots), 0);
    useCountCopy.assign(static_cast<size_t>(slots), 0);
    images.clear();
    // The entries hold plain pointers into the images just cleared, so they are emptied along with
    // them.
    clearHandles(nHandlesReel);
    return true;
}

void CImageBank::cleanMemory() {
    for (auto& image : images)
        if (image) image->cleanMemory();
}

bool CImageBank::hasRecord(int16_t handle) const {
    return handle >= 0 && handle < nHandlesReel &&
           offsetsToImages[static_cast<size_t>(handle)] != 0;
}

// Sets the count, its 64-bit twin and both tables at once, since storedImage checks its range
// against the twin alone. Passing nHandlesReel also forgets the run-time handles.
void CImageBank::clearHandles(int32_t count) {
    nHandlesTotal = count;
    handleEntries = static_cast<uint64_t>(count);
    handleToIndex.assign(static_cast<size_t>(count), -1);
    byHandle.assign(static_cast<size_t>(count), StoredImage{});
}

void CImageBank::fileImage(int16_t handle, int16_t slot) {
    if (handle < 0 || handle >= static_cast<int32_t>(handleToIndex.size())) return;
    handleToIndex[static_cast<size_t>(handle)] = slot;
    CImage* image = slot >= 0 ? images[static_cast<size_t>(slot)].get() : nullptr;
    StoredImage& entry = byHandle[static_cast<size_t>(handle)];
    if (!image) {
        entry = StoredImage{};
        return;
    }
    // This is a snapshot: changing an image's size or spots after filing would not reach the
    // look-ups until it is filed again.
    entry = {image,        image->width, image->height, image->xSpot,
             image->ySpot, image->xAP,   image->yAP};
}

int16_t CImageBank::indexOfHandle(int16_t handle) const {
    if (handle < 0 || handle >= static_cast<int32_t>(handleToIndex.size())) return -1;
    return handleToIndex[static_cast<size_t>(handle)];
}

// Answers the frame's marks, not the image's own use count; run-time handles have no marks and
// give 0.
int16_t CImageBank::getUseCount(int16_t handle) const {
    return handle >= 0 && handle < nHandlesReel ? useCount[static_cast<size_t>(handle)] : 0;
}

void CImageBank::resetToLoad() {
    std::fill(useCount.begin(), useCount.end(), 0);
    std::fill(useCountCopy.begin(), useCountCopy.end(), 0);
}

void CImageBank::setToLoad(int16_t handle) {
    if (hasRecord(handle)) ++useCount[static_cast<size_t>(handle)];
}

// A handle in range but without a record is returned unmarked; -1 is only for handles out of
// range.
int16_t CImageBank::enumerate(int16_t handle) {
    if (handle < 0 || handle >= nHandlesReel) return -1;
    setToLoad(handle);
    return handle;
}

void CImageBank::release(std::unique_ptr<CImage>& slot) {
    if (!slot) return;
    slot->removeFromRenderer();
    // The slot stays in the list as null, so the indexes of the other images do not move.
    slot.reset();
}

// Rebuilds the slots in ascending handle order. With marks 0, 2, 0, 1 for handles 0 to 3, handle 1
// gets slot 0 and handle 3 gets slot 1.
void CImageBank::load() {
    const uint64_t saved = runApp->file ? runApp->file->getFilePointer() : 0;
    std::vector<std::unique_ptr<CImage>> table;
    for (int32_t h = 0; h < nHandlesReel; ++h) {
        const int16_t marks = useCount[static_cast<size_t>(h)];
        const int16_t old = indexOfHandle(static_cast<int16_t>(h));
        std::unique_ptr<CImage> image;
        // Moving the image out leaves null behind, so the later sweep over the old slots does not
        // release images that are kept.
        if (old >= 0) image = std::move(images[static_cast<size_t>(old)]);
        if (marks == 0) {
            release(image);
            continue;
        }
        if (!image) {
            image = std::make_unique<CImage>(runApp);
            // A marked handle has a record, because setToLoad ignores the others. Only the header
            // is read here; decoding waits until the pixels are needed.
            runApp->file->seek(offsetsToImages[static_cast<size_t>(h)]);
            if (!image->preload(*runApp->file)) image.reset();
        }
        // The frame's marks replace the old count, so uses taken by single loads in the previous
        // frame are forgotten.
        if (image) image->useCount = marks;
        table.push_back(std::move(image));
    }
    // Images added at run time do not carry over into the next frame.
    for (auto& image : images) release(image);
    images = std::move(table);
    // Must wait until the loop is done, as indexOfHandle reads the old table there. Null slots
    // left by failed reads are skipped when filing.
    clearHandles(nHandlesReel);
    for (size_t k = 0; k < images.size(); ++k)
        if (images[k]) fileImage(images[k]->handle, static_cast<int16_t>(k));
    if (runApp->file) runApp->file->seek(saved);  // whoever walks the file keeps its place
}

void CImageBank::copyUseCount() {
    useCountCopy = useCount;
}

// Expects copyUseCount before the discarded object's images were marked again: the difference
// between count and copy is that object's share. A copy of 3 and a count of 5 mean 2 marks to take
// off, leaving 1.
void CImageBank::unloadLoaded() {
    for (int32_t h = 0; h < nHandlesReel; ++h) {
        auto& count = useCount[static_cast<size_t>(h)];
        auto& copy = useCountCopy[static_cast<size_t>(h)];
        if (count == copy) continue;
        // The copy less the discarded object's marks, in 16-bit arithmetic.
        const auto v =
            static_cast<int16_t>(2 * static_cast<int32_t>(copy) - static_cast<int32_t>(count));
        count = copy = v;
        // delImage takes one use off the image, which goes only if none is left.
        if (v == 0 && getImageFromHandle(static_cast<int16_t>(h)))
            delImage(static_cast<int16_t>(h));
    }
}

CImage* CImageBank::getImageFromIndex(int16_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(images.size())) return nullptr;
    return images[static_cast<size_t>(index)].get();
}

size_t CImageBank::firstEmptySlot() {
    for (size_t k = 0; k < images.size(); ++k)
        if (!images[k]) return k;
    const size_t slot = images.size();
    // The new slots are null, and the first of them is answered. It is not reserved, so the caller
    // must fill it before asking again.
    images.resize(slot + kGrowStep);
    return slot;
}

void CImageBank::loadImageByHandle(int16_t handle) {
    if (!hasRecord(handle)) return;
    if (CImage* image = getImageFromHandle(handle)) {
        ++image->useCount;
        return;
    }
    auto image = std::make_unique<CImage>(runApp);
    const uint64_t saved = runApp->file->getFilePointer();
    runApp->file->seek(offsetsToImages[static_cast<size_t>(handle)]);
    const bool read = image->preload(*runApp->file);
    // Restored before the result is looked at, so a failed read does not move the file's position
    // either.
    runApp->file->seek(saved);
    if (!read) return;
    (void)image->reload();  // a failed decoding leaves the image without pixels, logged
    image->useCount = 1;
    image->isPrunable = false;
    const size_t slot = firstEmptySlot();
    images[slot] = std::move(image);
    fileImage(handle, static_cast<int16_t>(slot));
}

void CImageBank::loadImageList(const int16_t* handles, int count) {
    for (int i = 0; i < count; ++i) {
        const int16_t h = handles[i];
        if (!hasRecord(h)) continue;
        loadImageByHandle(h);
        // Undoes the non-prunable setting of a single load, also for images that were already
        // held. A handle listed twice takes two uses.
        if (CImage* image = getImageFromHandle(h)) image->isPrunable = true;
    }
}

void CImageBank::delImage(int16_t handle) {
    CImage* image = getImageFromHandle(handle);
    if (!image) return;
    if (--image->useCount > 0) return;
    const int16_t index = indexOfHandle(handle);
    release(images[static_cast<size_t>(index)]);
    // Without this the look-up table would keep a pointer to the destroyed image. It also frees a
    // run-time handle for addImage.
    fileImage(handle, -1);
}

// Unlike delImage, this leaves run-time images alone, as they have no record.
void CImageBank::removeImageByHandle(int16_t handle) {
    if (!hasRecord(handle)) return;
    CImage* image = getImageFromHandle(handle);
    if (!image) return;
    if (image->useCount != 0) --image->useCount;
    if (image->useCount != 0) return;
    release(images[static_cast<size_t>(indexOfHandle(handle))]);
    fileImage(handle, -1);
}

int16_t CImageBank::addImage(CImage& source, int16_t xSpot, int16_t ySpot, int16_t xAP, int16_t yAP,
                             int16_t count) {
    int32_t h = -1;
    // Reuses a freed run-time handle before extending the range. With 200 file handles and none
    // added yet, the range grows to 210 and the image gets 200; the next gets 201 without growth.
    for (int32_t i = nHandlesReel; i < nHandlesTotal && i != 0xFFFF; ++i)
        if (handleToIndex[static_cast<size_t>(i)] == -1) {
            h = i;
            break;
        }
    if (h < 0) {
        if (nHandlesTotal + kGrowStep > kMaxHandles) {
            LOG_ERROR("Image bank: no handle left for a new image");
            return -1;
        }
        h = nHandlesTotal;
        nHandlesTotal += kGrowStep;
        handleEntries = static_cast<uint64_t>(nHandlesTotal);
        handleToIndex.resize(static_cast<size_t>(nHandlesTotal), -1);
        byHandle.resize(static_cast<size_t>(nHandlesTotal));
    }
    const size_t slot = firstEmptySlot();
    auto image = std::make_unique<CImage>(runApp);
    image->copyImage(source);
    image->handle = static_cast<int16_t>(h);
    // Set after copyImage, which brings the source's own spots, and before fileImage, which copies
    // them into the table.
    image->xSpot = xSpot;
    image->ySpot = ySpot;
    image->xAP = xAP;
    image->yAP = yAP;
    image->useCount = count;
    images[slot] = std::move(image);
    fileImage(static_cast<int16_t>(h), static_cast<int16_t>(slot));
    return static_cast<int16_t>(h);
}

int16_t CImageBank::addImageCompare(CImage& source, int16_t xSpot, int16_t ySpot, int16_t xAP,
                                    int16_t yAP) {
    const uint64_t words =
        static_cast<uint64_t>(source.width) * static_cast<uint64_t>(source.height);
    if (words > 0) (void)source.reload();
    for (auto& image : images) {
        // The cheap comparisons come first, so only images with equal size and spots are decoded
        // for the byte comparison.
        if (!image || image->xSpot != xSpot || image->ySpot != ySpot || image->xAP != xAP ||
            image->yAP != yAP || image->width != source.width || image->height != source.height)
            continue;
        if (words > 0) {
            (void)image->reload();
            // Four bytes per pixel are compared: 32 by 16 needs 2048. A 2-byte format holds only
            // 1024 there, so it does not match and a new image is added. Pictures without area
            // match on size and spots alone.
            const uint64_t n = words * 4;
            if (image->dataLength() < n || source.dataLength() < n ||
                std::memcmp(image->pixels().data(), source.pixels().data(),
                            static_cast<size_t>(n)) != 0)
                continue;
        }
        ++image->useCount;
        return image->handle;
    }
    return addImage(source, xSpot, ySpot, xAP, yAP, 1);
}
