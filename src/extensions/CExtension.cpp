/*
 * Passes a frame object's life cycle, drawing and event numbers on to the one run object it owns.
 * create() wraps a run object from the extension table, initObject() ties it to the host and hands
 * it its creation data, and handle() then calls it as the game steps. The destroy call goes out
 * once, from kill(), spriteKill() or the destructor, whichever comes first, and the destroyed flag
 * stops the others repeating it. The forwarding methods test ext because spriteKill() can release
 * the run object while the host lives on.
 */
#include "extensions/CExtension.h"

#include <algorithm>

#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "extensions/CExtLoader.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CSprite.h"
#include "movements/CMoveExtension.h"
#include "run/CCreateObjectInfo.h"
#include "run/CRun.h"

namespace {
// The current token is where the arguments of the expression `own` go on: its own token, or a
// level end (separator) that another operand follows.
bool argumentFollows(tagEXP current, tagEXP own) {
    if (!current.ptr || current.isEnd()) return false;
    if (current.ptr != own.ptr &&
        (current.expType() != 0 || expcode::isBinaryOperator(current.expCode())))
        return false;
    // Operands have a non-zero expType. For own(5, 7) the answer is yes on own, yes on the
    // separator after 5, and no on the closing token when an operator follows it.
    return current.next().expType() != 0;
}
}  // namespace

std::unique_ptr<CExtension> CExtension::create(CRun& run, int type) {
    // A missing application, loader or class all lead to null, so create() does not return a host
    // without a run object.
    const CExtLoader* loader = run.rhApp ? run.rhApp->extLoader.get() : nullptr;
    std::unique_ptr<CRunExtension> runObject = loader ? loader->loadRunObject(type) : nullptr;
    if (!runObject) return nullptr;
    return std::make_unique<CExtension>(std::move(runObject));
}

CExtension::~CExtension() {
    endRunObject(true);
    // A sprite deleted without delay keeps its drawing routine until the next clearing: it must
    // not call back into a host that is gone.
    if (!(hoFlags & HOF_OWNERDRAW) || !hoAdRunHeader || !hoAdRunHeader->spriteGen) return;
    for (CSprite* s = hoAdRunHeader->spriteGen->firstSprite; s; s = s->objNext) {
        if (s->sprRout == this) s->sprRout = nullptr;
        if (s->sprExtraInfo == this) s->sprExtraInfo = nullptr;
    }
}

void CExtension::endRunObject(bool fast) {
    if (!ext) return;
    // After kill() the call has already gone out and only the release is left to do.
    if (!destroyed) {
        destroyed = true;
        ext->destroyRunObject(fast);
    }
    ext.reset();
}

void CExtension::initObject(CObjectCommon* oc, CCreateObjectInfo& cob) {
    if (!ext) return;
    // This goes first so that createRunObject can already use ho and rh.
    ext->initialize(this);
    privateData = oc ? oc->ocPrivate : 0;
    // The reader sees the data's declared length at most: reads past it answer zeros.
    std::optional<CFile> file;
    if (oc && !oc->ocExtension.empty()) {
        // The smaller of the stored size and the declared length counts, a negative length as 0:
        // 40 bytes declared as 24 give a reader of 24, declared as -1 a reader of 0.
        const size_t length =
            std::min(oc->ocExtension.size(), static_cast<size_t>(std::max(oc->ocExtLength, 0)));
        file = CFile::initWithBytes(oc->ocExtension.data(), length);
        file->setUnicode(hoAdRunHeader && hoAdRunHeader->rhApp && hoAdRunHeader->rhApp->bUnicode);
    }
    ext->createRunObject(file ? &*file : nullptr, cob, oc ? oc->ocVersion : 0);
    // An object created while the frame is already running is told at once. ext is tested again
    // because createRunObject has run in between.
    if (hoAdRunHeader && hoAdRunHeader->runtimeIsReady && ext) ext->runtimeIsReady();
}

std::optional<CFontInfo> CExtension::getFont() const {
    const CFontInfo* font = ext ? ext->getRunObjectFont() : nullptr;
    if (!font) return std::nullopt;
    return *font;
}

void CExtension::setFont(const CFontInfo& font, const CRect& box) {
    if (!ext) return;
    // The run object takes a non-const font, so it gets a local copy, which lives only until this
    // call returns.
    CFontInfo copy = font;
    ext->setRunObjectFont(&copy, &box);
}

int32_t CExtension::getFontColor() const {
    return ext ? ext->getRunObjectTextColor() : 0;
}

void CExtension::setFontColor(int32_t color) {
    if (ext) ext->setRunObjectTextColor(color);
}

void CExtension::runtimeIsReady() {
    if (ext) ext->runtimeIsReady();
}

void CExtension::handle() {
    // One branch runs at most: a sprite object leaves the step to ros, a movement comes before
    // animations, and roa is called directly only for an object with animations and no movement.
    const uint32_t parts = hoOEFlags & (OEFLAG_MOVEMENTS | OEFLAG_ANIMATIONS);
    if (hoOEFlags & OEFLAG_SPRITE) {
        if (ros) ros->handle();
    } else if (parts & OEFLAG_MOVEMENTS) {
        if (rom) rom->move();
    } else if (parts == OEFLAG_ANIMATIONS) {
        if (roa) roa->animate();
    }
    int r = 0;
    if (!noHandle && ext) {
        r = ext->handleRunObject();
        // From the next step on the run object is passed over until reHandle(). An answer of 3
        // still redisplays the object this once.
        if (r & CRunExtension::REFLAG_ONESHOT) noHandle = true;
    }
    // A change noted in roc takes precedence over the display bit, so a step that has both calls
    // modif() once. The flag is cleared before the redraw.
    if (roc && roc->rcChanged) {
        roc->rcChanged = false;
        modif();
    } else if (r & CRunExtension::REFLAG_DISPLAY) {
        modif();
    }
}

void CExtension::modif() {
    if (ros) {
        ros->modifRoutine();
    } else if (hoOEFlags & 0x2) {
        if (hoAdRunHeader) hoAdRunHeader->modif_RedrawLevel(this);
    } else if (ext) {
        ext->displayRunObject(nullptr);
    }
}

bool CExtension::kill(bool fast) {
    // The run object is told to clean up but is not released: ext stays valid until spriteKill()
    // or the destructor lets it go.
    if (ext && !destroyed) {
        destroyed = true;
        ext->destroyRunObject(fast);
    }
    return false;
}

void CExtension::getZoneInfos() {
    if (ext) ext->getZoneInfos();
}

void CExtension::draw(CRenderer* renderer) {
    if (!ext) return;
    // A surface offered by the run object is stretched over hoRect and ends the drawing. Without
    // one, the run object draws itself.
    if (CTexture* surface = ext->getRunObjectSurface()) {
        if (renderer)
            renderer->renderImage(surface, hoRect.left, hoRect.top, hoRect.width(), hoRect.height(),
                                  0, 0);
        return;
    }
    ext->displayRunObject(renderer);
}

CMask* CExtension::getCollisionMask(int flags) {
    return ext ? ext->getRunObjectCollisionMask(flags) : nullptr;
}

void CExtension::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int, int) {
    if (ext) ext->displayRunObject(renderer);
}

void CExtension::spriteKill(CSprite*) {
    // The run object cleans up before it goes, whichever of this and kill comes first.
    endRunObject(false);
}

CMask* CExtension::spriteGetMask() {
    return ext ? ext->getRunObjectCollisionMask(0) : nullptr;
}

std::string CExtension::description() const {
    return hoOiList ? hoOiList->oilName : std::string();
}

bool CExtension::condition(int number, CCndExtension& cnd) {
    return ext && ext->condition(number, cnd);
}

void CExtension::action(int number, CActExtension& act) {
    if (ext) ext->action(number, act);
}

CValue* CExtension::expression(int number) {
    return ext ? ext->expression(number) : nullptr;
}

CRunApp* CExtension::getApplication() const {
    return hoAdRunHeader ? hoAdRunHeader->rhApp : nullptr;
}

void CExtension::loadImageList(const int16_t* handles, int count) {
    CRunApp* app = getApplication();
    if (app && app->imageBank && handles && count > 0)
        app->imageBank->loadImageList(handles, count);
}

void CExtension::loadImageByHandle(int16_t handle) {
    CRunApp* app = getApplication();
    if (app && app->imageBank) app->imageBank->loadImageByHandle(handle);
}

CImage* CExtension::getImage(int16_t handle) const {
    CRunApp* app = getApplication();
    return app && app->imageBank ? app->imageBank->getImageFromHandle(handle) : nullptr;
}

int32_t CExtension::getEventCount() const {
    return hoAdRunHeader ? hoAdRunHeader->rh4EventCount : 0;
}

int32_t CExtension::getEventParam() const {
    return hoAdRunHeader && hoAdRunHeader->rhEvtProg ? hoAdRunHeader->rhEvtProg->rhCurParam[0] : 0;
}

CValue& CExtension::getExpParam() {
    CExpressionEvaluator& ev = hoAdRunHeader->evaluator();
    // With no argument left the evaluator stays where it is, so reading too many arguments cannot
    // consume tokens of the surrounding expression.
    if (!argumentFollows(ev.rh4ExpToken, expToken)) return ev.getTempValue(0);
    // Steps from the own token or separator onto the argument's first token, which is where
    // getExpression() starts. The order of calls is therefore the order of the arguments.
    ev.nextToken();
    return ev.getTempCValue(ev.getExpression());
}

void skipExtensionArguments(CExpressionEvaluator& ev, tagEXP own) {
    // Uses the same test as getExpParam(), so it resumes after the last argument read: if one of
    // three was read, it evaluates two.
    while (argumentFollows(ev.rh4ExpToken, own)) {
        ev.nextToken();
        ev.getExpression();
    }
}

double CExtension::callMovement(CObject* object, int32_t action, double param) {
    // The movement type is tested before the cast, and an object that fails either test answers 0.
    if (!object || !(object->hoOEFlags & OEFLAG_MOVEMENTS) || !object->roc || !object->rom ||
        object->roc->rcMovementType != CRMvt::MVTYPE_EXTENSION)
        return 0;
    auto* module = dynamic_cast<CMoveExtension*>(object->rom->rmMovement.get());
    return module ? module->callMovement(action, param) : 0;
}

CValue* CExtension::callExpression(CExtension* other, int32_t number, int32_t param) {
    if (!other) return nullptr;
    // The parameter travels in privateData, where getExpressionParam() reads it. It replaces the
    // other host's user data and is not put back afterwards.
    other->privateData = param;
    return other->expression(number);
}

CObject* CExtension::getFirstObject() {
    // objectCount is the next slot to look at and objectNumber the objects already returned. Both
    // live in the host, so it can run one walk at a time.
    objectCount = objectNumber = 0;
    return getNextObject();
}

CObject* CExtension::getNextObject() {
    if (!hoAdRunHeader) return nullptr;
    const CRun& rh = *hoAdRunHeader;
    // The table bounds the walk, whatever the object count says.
    const auto slots = static_cast<int32_t>(rh.rhObjectList.size());
    if (objectNumber >= rh.rhNObjects) return nullptr;
    // Empty slots are skipped without counting. With slots A, empty, B and two objects, the calls
    // return A, then B from slot 2, then null because objectNumber has reached 2.
    for (; objectCount < slots; ++objectCount) {
        CObject* ho = rh.rhObjectList[static_cast<size_t>(objectCount)].get();
        if (!ho) continue;
        ++objectCount;
        ++objectNumber;
        return ho;
    }
    return nullptr;
}
