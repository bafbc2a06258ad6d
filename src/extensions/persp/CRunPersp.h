#pragma once
// The perspective extension: shows the picture under its rectangle (or a frozen picture, or the
// image of a chosen object) through one of four distortions drawn by effect programs of ours
// (panorama, perspective, sine wave, sine offset), and keeps numbered slots that map positions
// and rectangles through the panorama or perspective distortion so the game can place other
// objects where the distorted picture shows them.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "events/CValue.h"
#include "extensions/CRunExtension.h"
#include "extensions/persp/PosTransform.h"

class CObject;
class CRenderToTexture;
class CTexture;

class CRunPerspective : public CRunExtension {
  public:
    static constexpr int32_t EFFECT_PANORAMA = 0, EFFECT_PERSPECTIVE = 1, EFFECT_SINEWAVE = 2,
                             EFFECT_SINEOFFSET = 3;
    static constexpr int32_t DIRECTION_HORIZONTAL = 0, DIRECTION_VERTICAL = 1;
    // The most entries of the custom array and the largest side of a picture: sizes from the
    // file or the game are brought into 0 to these.
    static constexpr int32_t kMaxArraySize = 65536;
    static constexpr int32_t kMaxPictureSide = 8192;

    // One uniform of an effect program: its name and its value, float or int.
    struct Uniform {
        const char* name = nullptr;
        bool isInt = false;
        float f = 0;
        int32_t i = 0;
    };
    struct Uniforms {
        std::array<Uniform, 4> values{};
        int count = 0;
    };
    // The perspective program's "fA" and "fB" for n rows (or columns): the depth factors of the
    // near and far edge, swapped by the side; both 0 when they are not finite numbers.
    struct DepthFactors {
        float fA = 0, fB = 0;
    };
    static DepthFactors depthFactors(int32_t n, int32_t zoom, int32_t perspectiveDir);

    static std::unique_ptr<CRunExtension> make();
    CRunPerspective();
    ~CRunPerspective() override;

    int getNumberOfConditions() override { return 1; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    int handleRunObject() override;
    void displayRunObject(CRenderer* renderer) override;
    void destroyRunObject(bool fast) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;
    // An expression with its argument already read (the slot, or the index of expression 3).
    CValue* expressionWith(int number, int32_t argument);

    // The distortions in numbers (CRunPerspEffects.cpp).
    // The uniforms of the current effect for a picture of w by h, in the order the program
    // lists them; none for an effect outside 0-3. No value is NaN or infinite.
    Uniforms effectUniforms(int32_t w, int32_t h) const;
    // Maps the slot's source through the current distortion and applies the result to the
    // object, when one is given.
    void DoCalculation(PosTransform* slot, CObject* applyTo);
    // A slot whose stored number is its key, or null.
    PosTransform* slotAt(int32_t number);
    // The number of entries of the custom array along the current direction for a host size.
    static int32_t arraySizeFor(int32_t side);

    // Routines with their parameters already read.
    bool cndIsTransfAvailable(int32_t slot);
    void actSetZoomValue(int32_t value);
    void actSetEffect(int32_t effect);
    void actSetNumWaves(int32_t value);
    void actSetOffset(int32_t value);
    void actSetDirection(int32_t direction);
    void actSetPerspectiveDir(int32_t side);
    void actSetCustomValue(int32_t index, int32_t value);
    void actSetSize(bool width, int32_t value);
    void actSetResample(bool on);
    void actPausePerspective();
    void actResumePerspective();
    void actUseObject(CObject* object);
    void actAddObject(int32_t slot, CObject* object);
    void actAddCoordinates(int32_t slot, int32_t x, int32_t y, int32_t left, int32_t top,
                           int32_t right, int32_t bottom, double scaleX, double scaleY);
    void actRemoveSlot(int32_t slot);
    void actResetObject();
    void actDoTransform(int32_t slot, int32_t mode, CObject* applyTo);
    int32_t expGetCustom(int32_t index) const;

    // The picture's object, or null when none or gone.
    CObject* pictureObject() const;

    std::unique_ptr<CRenderToTexture> TempImage;
    std::unique_ptr<CRenderToTexture> renderToTexture;
    int32_t Effect = 0, Direction = 0, ZoomValue = 0, Offset = 0, SineWaveWaves = 0,
            PerspectiveDir = 0;
    std::vector<int32_t> CustomArray;
    bool resample = false, oldResample = false;
    bool pauseReadingBckg = false;
    int32_t idxShader = -1;
    bool bRemoveShader = false;
    bool oncePano = false, oncePers = false, onceSine = false, onceOffs = false;
    bool cleanTexture = true;
    int32_t object = 0;  // fixed value of the picture's object, 0 for none
    CValue expRet;
    int32_t posX = 0, posY = 0;
    bool isOpenGL2 = false;
    std::map<int32_t, PosTransform> posTransform;

  private:
    // The uniform flag of the current effect, or null for an effect outside 0-3.
    bool* currentUniformFlag();
    void clearCurrentUniformFlag();
    void redisplay();
    // Remakes the custom array with n entries, keeping the first min(n, keep) old ones.
    void remakeArray(int32_t n, int32_t keep);
    void resizePerspective(int32_t previousSize);
    // Display steps.
    void prepareShader(CRenderer& renderer);
    CTexture* choosePicture(CRenderer& renderer, int32_t sx, int32_t sy, int32_t w, int32_t h);
    CTexture* activePicture(CRenderer& renderer, CObject& source, int32_t sx, int32_t sy, int32_t w,
                            int32_t h);
    CTexture* screenPicture(CRenderer& renderer, int32_t sx, int32_t sy, int32_t w, int32_t h);
    int32_t backgroundRGB() const;
    // Whether w by h is a picture that can be drawn.
    bool drawableSize(const CRenderer& renderer, int32_t w, int32_t h) const;
};
