// The image-sequence player's class: creation, the loaders, the animation step, drawing and the
// release of the images it took.
#include "extensions/vuro/CRunVuro.h"

#include <algorithm>
#include <cmath>

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/CExtension.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {

// The most a timer coefficient can make of one tick's step: 10,000 frames.
constexpr double kMaxStep = 1000000.0;

// The application's image bank, reached through the host.
class HostImages : public VuroImageSource {
  public:
    explicit HostImages(CExtension* host) : host(host) {}
    // The use count is compared before and after the bank's own load, so the answer tells whether
    // this call added a use that release must later give back.
    bool load(int16_t handle) override {
        CImageBank* bank = this->bank();
        if (!bank) return false;
        // Only a use the bank counted is one to give back (an image added at run time has no
        // record to load and counts nothing).
        const CImage* before = bank->getImageFromHandle(handle);
        // Copied before the load, because before and after may be the same object and its count
        // would then already include the new use.
        const int32_t uses = before ? before->useCount : 0;
        bank->loadImageByHandle(handle);
        const CImage* after = bank->getImageFromHandle(handle);
        return after && (after != before || after->useCount > uses);
    }
    void release(int16_t handle) override {
        if (CImageBank* bank = this->bank()) bank->delImage(handle);
    }
    CImage* image(int16_t handle) override { return host ? host->getImage(handle) : nullptr; }
    ImageInfo info(int16_t handle, float angle, float scaleX, float scaleY) override {
        CImageBank* bank = this->bank();
        return bank ? bank->getImageInfoEx(handle, angle, scaleX, scaleY) : ImageInfo{};
    }

  private:
    // Looked up afresh at each call and null without a host or application, so each caller tests
    // the result.
    CImageBank* bank() const {
        CRunApp* app = host ? host->getApplication() : nullptr;
        return app ? app->imageBank.get() : nullptr;
    }
    CExtension* host;
};

// In these two modes Animation loads an entry just before it shows it.
bool loadsWhenShown(int32_t mode) {
    return mode == CRunVuro::MODE_WHEN_SHOWN || mode == CRunVuro::MODE_WHILE_PLAYING;
}

}  // namespace

std::unique_ptr<CRunExtension> CRunVuro::make() {
    return std::make_unique<CRunVuro>();
}

CRunVuro::CRunVuro() : images(nullptr) {}
CRunVuro::~CRunVuro() = default;

// A source set before createRunObject keeps the default HostImages from being built. Held images
// are released through whichever source is set at the end, so choose it before anything is loaded.
void CRunVuro::setImageSource(VuroImageSource* source) {
    if (source) images = source;
}

// The reads follow the layout of the data, so their order is fixed; only version 2 data carries
// the go-back frame and its two extra bytes.
void CRunVuro::readCreationData(CFile& file, int version) {
    const int16_t width = file.readAShort();
    const int16_t height = file.readAShort();
    swidth = width;
    sheight = height;
    if (ho) {
        ho->hoImgWidth = width;
        ho->hoImgHeight = height;
    }
    mode = file.readAInt();
    flags = file.readAInt();
    file.skipBytes(4);
    const int32_t speed = file.readAInt();
    int32_t back = 0;
    if (version == 2) {
        back = file.readAShort();
        file.skipBytes(2);
    }
    int32_t count = file.readAShort();
    // The list holds no more handles than the data does; a negative count is an empty list.
    const uint64_t present = file.remaining() / 2;
    if (count > 0 && static_cast<uint64_t>(count) > present) {
        LOG_ERROR("Image sequence: %d images listed in %llu bytes of creation data", count,
                  static_cast<unsigned long long>(file.remaining()));
        count = static_cast<int32_t>(present);
    }
    AnimQty = static_cast<int16_t>(std::max(count, 0));
    AnimImages.assign(static_cast<size_t>(AnimQty), 0);
    for (int16_t& h : AnimImages) h = file.readAShort();
    // Kept the same length as AnimImages, since both are indexed by the same entry number.
    held.assign(AnimImages.size(), 0);
    actPlaySpeed(speed);
    if (ho && ho->roc) ho->roc->rcSpeed = play_speed;
    // Must follow the setting of AnimQty, which bounds the value: with 10 images, a stored 12
    // becomes 9.
    actSetBackToFrame(back);
}

bool CRunVuro::createRunObject(CFile* file, const CCreateObjectInfo&, int version) {
    if (!images) {
        hostImages = std::make_unique<HostImages>(ho);
        images = hostImages.get();
    }
    if (file) {
        readCreationData(*file, version);
    } else {
        actSetBackToFrame(0);
    }
    loadFrame = 0;
    AnimCounter = 0;
    AnimFrame = 0;
    AnimInFrame = 0;
    // A play started by FLAG_PLAY alone makes one pass; with FLAG_REPEAT, handleRunObject keeps
    // raising this count.
    AnimRepeat = 1;
    loadNCustom = 1;
    bPlay = (flags & FLAG_PLAY) != 0;
    bAnimRepeat = (flags & FLAG_REPEAT) != 0;
    showFirstFrame = (flags & FLAG_SHOW_FIRST) != 0;
    firstFrameCreated = (flags & FLAG_FIRST_CREATED) != 0;
    if (ho && ho->ros) {
        const bool visible = ho->hoOiList && (ho->hoOiList->oilOCFlags2 & 0x8);
        ho->ros->rsFlags |= visible ? CRSpr::RSFLAG_VISIBLE : CRSpr::RSFLAG_HIDDEN;
    }
    // These modes count their load period from this tick. loadAllFrames and the first-frame step
    // below need the list and flags read above.
    if (mode >= 3 && mode <= 5) loopCount = loopCountNow();
    if (mode == MODE_ALL) loadAllFrames();
    if (mode != MODE_ALL && firstFrameCreated && AnimQty > 0) {
        // Counted as loaded, so it is loaded: no loader comes back to it.
        loadEntry(0);
        takeImage(AnimImages[0]);
        loadFrame = 1;
    }
    expRet.forceInt(0);
    return true;
}

// Uses are given back per entry, so a handle listed and held twice is released twice. Clearing the
// mark and the list makes a second call do nothing.
void CRunVuro::destroyRunObject(bool) {
    for (int i = 0; i < AnimQty; ++i) {
        if (!held[static_cast<size_t>(i)]) continue;
        held[static_cast<size_t>(i)] = 0;
        if (images) images->release(AnimImages[static_cast<size_t>(i)]);
    }
    AnimImages.clear();
    held.clear();
    AnimQty = 0;
}

// An entry already held is left alone, which lets the loaders call this every tick. When the
// source reports no use taken, the mark stays 0 and a later call tries again.
void CRunVuro::loadEntry(int i) {
    if (i < 0 || i >= AnimQty || held[static_cast<size_t>(i)] || !images) return;
    held[static_cast<size_t>(i)] = images->load(AnimImages[static_cast<size_t>(i)]) ? 1 : 0;
}

// Moving loadFrame to the end stops the per-tick loader, so handleRunObject does not raise the
// same event again. The event is raised for an empty list too.
void CRunVuro::loadAllFrames() {
    for (int i = 0; i < AnimQty; ++i) loadEntry(i);
    loadFrame = AnimQty;
    raise(CND_ALL_LOADED);
    if ((showFirstFrame || firstFrameCreated) && AnimQty > 0) setCurrentImage(AnimImages[0]);
}

int32_t CRunVuro::loopCountNow() const {
    return rh ? rh->rhLoopCount : 0;
}

// With the mode set at tick 200 and a period of 5, this is true at 200, 205 and 210. The
// subtraction is done in 64 bits so that it cannot overflow.
bool CRunVuro::onPeriod(int32_t period) const {
    // A period below one tick (action 5 takes any number) loads every tick.
    const int64_t p = std::max(period, 1);
    return (int64_t{loopCountNow()} - loopCount) % p == 0;
}

// Works on one entry per tick and needs loadFrame to be within the list, which handleRunObject
// checks. In the periodic modes the entry is loaded at its first visit, and loadFrame moves on
// only when the period comes round.
void CRunVuro::loadStep() {
    const int i = loadFrame;
    const int16_t h = AnimImages[static_cast<size_t>(i)];
    switch (mode) {
        case 3:
            loadEntry(i);
            ++loadFrame;
            loadNCustom = 1;
            break;
        case 4:
        case 5:
            loadEntry(i);
            // Mode 4 gives a period of 2 ticks and mode 5 one of 3.
            loadNCustom = mode - 2;
            if (onPeriod(loadNCustom)) ++loadFrame;
            break;
        case MODE_CUSTOM:
            loadEntry(i);
            if (onPeriod(loadNCustom)) ++loadFrame;
            break;
        case MODE_WHILE_PLAYING:
            // During a play Animation loads the frames it shows, so this loader rests; it also
            // waits while the entry's image is the current one.
            if (bPlay || h == currentImage()) break;
            loadEntry(i);
            if (onPeriod(loadNCustom)) ++loadFrame;
            break;
        default:
            break;
    }
}

int CRunVuro::handleRunObject() {
    if (loadFrame >= 0 && loadFrame < AnimQty) {
        loadStep();
        // Tested only on a tick that ran the loader, so passing the end raises the event once.
        if (loadFrame >= AnimQty) {
            raise(CND_ALL_LOADED);
            if (showFirstFrame) setCurrentImage(AnimImages[0]);
        }
    }
    // Refilled every tick, so a single wrap leaves 1 and the play goes on. If two wraps in one
    // step bring it to 0, the bAnimRepeat test below still keeps bPlay set.
    if (bAnimRepeat) AnimRepeat = 2;
    // An empty list has nothing to show.
    if (!bPlay || AnimRepeat < 1 || AnimQty <= 0) return 0;
    // A play that starts before the loader has finished changes to loading each frame as it is
    // shown.
    if (loadFrame < AnimQty) mode = MODE_WHILE_PLAYING;
    if (Animation() && AnimRepeat == 0 && !bAnimRepeat) bPlay = false;
    return 0;
}

// AnimCounter holds hundredths of a frame. At speed 30 it goes 30, 60, 90, 120; the fourth tick
// passes 100, advances one frame and keeps 20. Exactly 100 does not advance, so at speed 100 the
// first tick stays on its frame and each later tick moves one.
bool CRunVuro::Animation() {
    if (AnimQty <= 0) return false;
    int64_t step = play_speed;
    if (rh && rh->rhFrame && (rh->rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS)) {
        // With a coefficient of 1.5, speed 25 gives 37.5, cut to 37.
        const double scaled = std::trunc(rh->rh4MvtTimerCoef * play_speed);
        // A coefficient that no tick can mean (negative, huge, not a number) steps nothing or
        // the most.
        step = scaled > 0 ? static_cast<int64_t>(std::min(scaled, kMaxStep)) : 0;
    }
    int64_t counter = AnimCounter + step;
    int32_t i = AnimInFrame;
    bool ended = false;
    while (counter > 100) {
        counter -= 100;
        if (++i < AnimQty) continue;
        // BackToFrame counts from 1: 3 goes back to index 2, while 0 and 1 both go back to index
        // 0.
        i = BackToFrame > 0 ? BackToFrame - 1 : 0;
        if (--AnimRepeat == 0) {
            ended = true;
            break;
        }
    }
    // What a cut-short play leaves over stays bounded, however long an endless play runs.
    AnimCounter = static_cast<int32_t>(std::min(counter, static_cast<int64_t>(kMaxStep)));
    CRCom* roc = ho ? ho->roc.get() : nullptr;
    if (!ended) {
        i = std::clamp(i, 0, AnimQty - 1);
        const int16_t h = AnimImages[static_cast<size_t>(i)];
        // A changed angle also takes the image again, because its size and hot spot depend on the
        // angle.
        if (h != currentImage() || (roc && roc->rcOldAngle != roc->rcAngle)) {
            // Loaded before takeImage, which asks the source for the image's measurements.
            if (loadsWhenShown(mode)) loadEntry(i);
            takeImage(h);
        }
        AnimInFrame = i;
        AnimFrame = static_cast<int16_t>(i);
        return false;
    }
    // A finished play rests on the last frame, while AnimInFrame keeps the go-back index: with 5
    // images and BackToFrame 3, AnimFrame is 4 and AnimInFrame 2.
    AnimFrame = static_cast<int16_t>(AnimQty - 1);
    const int16_t last = AnimImages[static_cast<size_t>(AnimQty - 1)];
    if (last != currentImage()) {
        if (roc) roc->rcChanged = true;
        if (loadsWhenShown(mode)) loadEntry(AnimQty - 1);
        takeImage(last);
    }
    if (roc && roc->rcAngle != 0) roc->rcChanged = true;
    raise(CND_AT_END);
    AnimInFrame = i;
    return true;
}

// Answers -1 without a host or its roc, the same value displayRunObject treats as no image.
int16_t CRunVuro::currentImage() const {
    return ho && ho->roc ? ho->roc->rcImage : static_cast<int16_t>(-1);
}

// Changes the handle alone; unlike takeImage, it leaves the host's size and hot spot as they were.
void CRunVuro::setCurrentImage(int16_t handle) {
    if (ho && ho->roc) ho->roc->rcImage = handle;
}

void CRunVuro::takeImage(int16_t handle) {
    if (!ho || !ho->roc) return;
    CRCom& roc = *ho->roc;
    roc.rcImage = handle;
    if (!images) return;
    const ImageInfo info = images->info(handle, roc.rcAngle, roc.rcScaleX, roc.rcScaleY);
    ho->hoImgWidth = info.width;
    ho->hoImgHeight = info.height;
    ho->hoImgXSpot = info.xSpot;
    ho->hoImgYSpot = info.ySpot;
}

void CRunVuro::raise(int32_t n) {
    if (ho) ho->pushEvent(n, 0);
}

// Uses the image's own hot spot and unscaled size, since the renderer is given the angle and scale
// separately.
void CRunVuro::displayRunObject(CRenderer* renderer) {
    if (!renderer || !ho || !ho->roc || !images) return;
    if (ho->ros && (ho->ros->rsFlags & CRSpr::RSFLAG_HIDDEN)) return;
    const CRCom& roc = *ho->roc;
    if (roc.rcImage == -1) return;
    CImage* image = images->image(roc.rcImage);
    if (!image) return;
    image->setResampling(false);
    const int32_t effect = ho->ros ? ho->ros->rsEffect : 0;
    const int32_t effectParam = ho->ros ? ho->ros->rsEffectParam : 0;
    renderer->renderScaledRotatedImage(image, image->xSpot, image->ySpot, ho->hoX, ho->hoY,
                                       image->originalWidth, image->originalHeight, roc.rcAngle,
                                       roc.rcScaleX, roc.rcScaleY, effect, effectParam);
}
