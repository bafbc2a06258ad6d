#pragma once
// The host of an extension object: a frame object that owns one run object of an extension
// class, forwards the object's life cycle and the event engine's own numbers to it, and offers
// it the services of the frame (images, events, expression arguments, the object walk).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "events/EventRecords.h"
#include "extensions/CRunExtension.h"
#include "run/CObject.h"

class CRunApp;
class CImage;
class CValue;
class CExpressionEvaluator;

class CExtension : public CObject {
  public:
    // The host of an object type (32 + handle) with a new run object from the application's
    // extension table; null when no class sits at that handle (the object is then not created).
    static std::unique_ptr<CExtension> create(CRun& run, int type);
    explicit CExtension(std::unique_ptr<CRunExtension> runObject) : ext(std::move(runObject)) {}
    ~CExtension() override;

    // CObject.
    void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) override;
    void runtimeIsReady() override;
    void handle() override;
    void modif() override;
    bool kill(bool fast) override;
    void getZoneInfos() override;
    void draw(CRenderer* renderer) override;
    CMask* getCollisionMask(int flags) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite* sprite) override;
    CMask* spriteGetMask() override;
    std::string description() const override;
    // The run's font and text colour routines go to the run object: its font (none when it
    // answers none), a copy of the font given, its colour and a new one.
    std::optional<CFontInfo> getFont() const override;
    void setFont(const CFontInfo& font, const CRect& box) override;
    int32_t getFontColor() const override;
    void setFontColor(int32_t color) override;

    // The event engine's own numbers of the extension (0-based).
    bool condition(int number, CCndExtension& cnd);
    void action(int number, CActExtension& act);
    CValue* expression(int number);

    // Services to the run object. No built-in extension calls getExtUserData, setExtUserData,
    // callExpression or getExpressionParam; they belong to the extension contract all the same.
    CRunApp* getApplication() const;
    void loadImageList(const int16_t* handles, int count);
    void loadImageByHandle(int16_t handle);
    CImage* getImage(int16_t handle) const;
    void reHandle() { noHandle = false; }
    int32_t getExtUserData() const { return privateData; }
    void setExtUserData(int32_t data) { privateData = data; }
    void addBackdrop(CImage* image, int x, int y, int effect, int effectParam, int type,
                     int layer) {}
    int32_t getEventCount() const;
    // The next argument of the extension expression being evaluated, as a temporary value;
    // integer 0 when there is none left (the evaluator never leaves the arguments).
    CValue& getExpParam();
    int32_t getEventParam() const;
    double callMovement(CObject* object, int32_t action, double param);
    CValue* callExpression(CExtension* other, int32_t number, int32_t param);
    int32_t getExpressionParam() const { return privateData; }
    // The object walk over the run's object table, in slot order.
    CObject* getFirstObject();
    CObject* getNextObject();

    // The run object; null once given up (its sprite deleted, or never made).
    CRunExtension* runObject() const { return ext.get(); }

    bool noHandle = false;
    int32_t privateData = 0;
    int32_t objectCount = 0, objectNumber = 0;
    // The own token of the extension expression being evaluated (its arguments follow it); set
    // by the event engine's dispatch around the call.
    tagEXP expToken{nullptr};

  private:
    // Sends destroyRunObject once, then releases the run object.
    void endRunObject(bool fast);

    std::unique_ptr<CRunExtension> ext;
    bool destroyed = false;
};

// Evaluates, and forgets, the arguments of the extension expression whose own token is `own`
// that its run object did not read, leaving the evaluator at the token that closes them.
void skipExtensionArguments(CExpressionEvaluator& ev, tagEXP own);
