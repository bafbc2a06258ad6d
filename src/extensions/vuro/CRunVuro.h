#pragma once
// The image-sequence player: plays a list of image-bank images as a flip-book at a speed of 0 to
// 100 per tick, once, a number of times or endlessly, going back to a chosen frame at each
// loop. The images are brought in all at once, one per tick, one every N ticks or when shown;
// the object gives back, once, exactly the images it brought in.

#include <cstdint>
#include <memory>
#include <vector>

#include "events/CValue.h"
#include "extensions/CRunExtension.h"
#include "graphics/CImageBank.h"

class CImage;

// The image bank as the player uses it. The object counts one use of an image per entry of its
// list at most, so that what it gives back at its end matches what it took.
class VuroImageSource {
  public:
    virtual ~VuroImageSource() = default;
    // Takes one use of the image; answers whether the bank now holds it (a handle without an
    // image in the file gives nothing to give back).
    virtual bool load(int16_t handle) = 0;
    virtual void release(int16_t handle) = 0;
    virtual CImage* image(int16_t handle) = 0;
    virtual ImageInfo info(int16_t handle, float angle, float scaleX, float scaleY) = 0;
};

class CRunVuro : public CRunExtension {
  public:
    static constexpr int CONDITIONS = 5;
    // Load modes.
    static constexpr int32_t MODE_NONE = 0, MODE_ALL = 1, MODE_WHEN_SHOWN = 2;
    static constexpr int32_t MODE_EVERY_TICK = 3, MODE_CUSTOM = 6, MODE_WHILE_PLAYING = 9;
    // Creation flags.
    static constexpr int32_t FLAG_PLAY = 0x1, FLAG_REPEAT = 0x2;
    static constexpr int32_t FLAG_SHOW_FIRST = 0x10, FLAG_FIRST_CREATED = 0x20;
    // Own events.
    static constexpr int32_t CND_ALL_LOADED = 1, CND_AT_END = 2;

    static std::unique_ptr<CRunExtension> make();
    CRunVuro();
    ~CRunVuro() override;

    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    int handleRunObject() override;
    void displayRunObject(CRenderer* renderer) override;
    void destroyRunObject(bool fast) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // The bank the object loads from (the application's by default); not owned, it outlives
    // the object.
    void setImageSource(VuroImageSource* source);

    void loadAllFrames();
    // One step of playing; answers whether the play ended.
    bool Animation();

    void actLoadMode(int32_t newMode);
    void actPlay();
    void actPlayLoop(int32_t n);
    void actReset();
    void actPlaySpeed(int32_t speed);
    void actLoadCustom(int32_t n);
    void actSetScale(double scale, int32_t flag);
    void actSetScaleX(double scale, int32_t flag);
    void actSetScaleY(double scale, int32_t flag);
    void actSetAngle(double angle, int32_t flag);
    void actSetBackToFrame(int32_t n);

    // Whether the object holds a use of the image at entry i of its list.
    bool holds(int i) const { return i >= 0 && i < AnimQty && held[static_cast<size_t>(i)]; }

    int32_t nError = 0;
    int16_t AnimQty = 0;
    int16_t AnimFrame = 0;
    int32_t AnimInFrame = 0;
    int16_t loadFrame = 0;
    int32_t AnimRepeat = 0;
    bool bAnimRepeat = false, bPlay = false, bAntiA = false;
    bool showFirstFrame = false, firstFrameCreated = false;
    int32_t AnimCounter = 0;
    int32_t play_speed = 0;
    int32_t mode = 0;
    int32_t flags = 0;
    int32_t swidth = 0, sheight = 0;
    int32_t loopCount = 0;
    int32_t loadNCustom = 1;
    std::vector<int16_t> AnimImages;
    int32_t BackToFrame = 0;
    CValue expRet;

  private:
    void readCreationData(CFile& file, int version);
    // The frame to go back to after each pass, in range for the list.
    int32_t clampBackToFrame(int32_t n) const;
    void setMode(int32_t newMode);
    // Takes one use of the image at entry i unless the object already holds one.
    void loadEntry(int i);
    // The loader of the current mode for the entry loadFrame.
    void loadStep();
    // Whether the ticks since the mode was set are a multiple of the load period.
    bool onPeriod(int32_t period) const;
    // Makes the image current with its size and hot spot at the host's angle and scale.
    void takeImage(int16_t handle);
    void setCurrentImage(int16_t handle);
    int16_t currentImage() const;
    int32_t loopCountNow() const;
    void raise(int32_t n);

    VuroImageSource* images;
    std::unique_ptr<VuroImageSource> hostImages;
    std::vector<uint8_t> held;  // per entry of AnimImages: the object holds a use of it
};
