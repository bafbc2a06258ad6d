#pragma once
// The layer extension: tests and changes the order in which objects are drawn within a layer
// (relinking the sprite manager's display list), and moves, shows, hides and colours the
// frame's layers. Objects are named by their fixed value ((creation id << 16) | number), 0
// standing for the value the object holds.

#include <cstdint>
#include <memory>
#include <string>

#include "events/EventRecords.h"
#include "extensions/CRunExtension.h"

class CSprite;
class CSpriteGen;
class CObject;
class CLayer;
class CObjInfo;
class CEffectEx;

// One sprite of a sort, with the value it is sorted by.
struct CSortData {
    CSprite* indexSprite = nullptr;
    int32_t sprX = 0, sprY = 0, sprAlt = 0;
    int32_t cmpFlag = 0;  // 0 x up, 1 x down, 2 y up, 3 y down, 4 value up, 5 value down
};

class CRunLayer : public CRunExtension {
  public:
    static constexpr int CONDITIONS = 12;
    static constexpr int ACTIONS = 54;
    static constexpr int EXPRESSIONS = 26;

    static std::unique_ptr<CRunExtension> make();

    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // Display order: lookups and tests (CRunLayer.cpp), moves and sorts (CRunLayerOrder.cpp).
    CObject* lyrGetROfromFV(int32_t fixedValue) const;
    CSprite* lyrGetSprite(int32_t fixedValue) const;
    // Exchanges two sprites of one layer key: their z-orders and their places in the list.
    void lyrSwapSpr(CSprite* a, CSprite* b);
    bool lyrSwapThem(CSprite* a, CSprite* b, bool mark);
    void lyrSortBy(int kind, int32_t defaultValue, int32_t altIndex);
    static bool isGreater(const CSortData& r1, const CSortData& r2);
    std::string lyrGetList(int32_t first, int32_t count) const;
    // The back-most and front-most live sprites of the current layer.
    CSprite* backMost() const;
    CSprite* frontMost() const;
    bool doCondition(int kind, int32_t fv1, int32_t fv2) const;
    bool lyrProcessCondition(eventParam a, eventParam b, int kind);
    void actBackOneRout(int32_t fv);
    void actForwardOneRout(int32_t fv);
    void actSwapRout(int32_t fv1, int32_t fv2);
    void actBringFrontRout(int32_t fv);
    void actSendBackRout(int32_t fv);
    void actBackNRout(int32_t fv, int32_t n);
    void actForwardNRout(int32_t fv, int32_t n);
    void actReverse();
    void actMoveAboveRout(int32_t fv1, int32_t fv2);
    void actMoveBelowRout(int32_t fv1, int32_t fv2);
    void actMoveToNRout(int32_t fv, int32_t n);
    int32_t expGetLevel(int32_t fv) const;
    int32_t expGetLevelFV(int32_t n) const;
    int32_t lyrGetFVfromOIL(int16_t oiList) const;

    // Frame layers (CRunLayerFrame.cpp), by 1-based index; null outside the frame's layers.
    CLayer* layerAt(int32_t index) const;
    int32_t FindLayerByName(const std::string& name) const;
    bool isLayerVisible(int32_t index) const;
    void setLayerX(int32_t index, int32_t x);
    void setLayerY(int32_t index, int32_t y);
    void showLayer(int32_t index);
    void hideLayer(int32_t index);
    void setCurrentLayer(int32_t index);
    void setLayerCoef(int32_t index, double coef, bool vertical);
    void setLayerEffect(int32_t index, const std::string& ink);
    void setLayerAlpha(int32_t index, int32_t value);
    void setLayerRGB(int32_t index, int32_t colour);
    // Shader-effect parameters of a layer whose ink effect is 13 and that holds an instance.
    void setLayerEffectParam(int32_t index, const std::string& name, const CValue& value);
    CValue* layerEffectParam(int32_t index, const std::string& name);
    int32_t layerAlpha(int32_t index) const;
    int32_t layerRGB(int32_t index) const;

    int32_t holdFValue = 0;
    int32_t wCurrentLayer = 0;

  private:
    CSpriteGen* gen() const;
    CEffectEx* layerShaderEffect(int32_t index) const;
    int currentKey() const { return wCurrentLayer * 2 + 1; }
    void mark(CSprite* sprite) const;
    // Exchanges a with its neighbour towards the front (or the back) until it has been
    // exchanged with the target, at most once per sprite of the list; then marks it.
    void stepTo(CSprite* a, CSprite* target, bool towardsFront);
    // The object-info list of an object parameter; null for a qualifier or none.
    CObjInfo* lyrGetOILfromEVP(eventParam p) const;
    bool frameCondition(int number, CCndExtension& cnd);
    void frameAction(int number, CActExtension& act);
    CValue* frameExpression(int number);
};
