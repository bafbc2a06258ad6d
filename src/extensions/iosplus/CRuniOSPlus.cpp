/*
 * Maps action and expression numbers through two tables to routines that work on the sound player,
 * the stored settings, the view mode and the screen measurements. createRunObject must come first:
 * it finds the application and the ExtrasDefaults record that its extras objects share, then
 * measures the screen. Each setter of a key changes the record in memory and starts its save wait,
 * which handleRunObject advances; destroyRunObject saves at once. Strings are encrypted on the way
 * in and decrypted on the way out with the record's key text, while integers and floating-point
 * numbers are stored as they are.
 */
#include "extensions/iosplus/CRuniOSPlus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "app/CRunApp.h"
#include "app/MainScreen.h"
#include "base/Aes.h"
#include "base/Log.h"
#include "base/Saturating.h"
#include "base/TextEncoding.h"
#include "events/CValue.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "extensions/iosplus/ExtrasDefaults.h"
#include "run/CRun.h"
#include "sound/CSoundPlayer.h"

namespace {

using Act = void (*)(CRuniOSPlus&, CActExtension&);
using Exp = CValue* (*)(CRuniOSPlus&);

// The view modes an application knows.
constexpr int32_t MAX_VIEW_MODE = 5;

const std::string& text(CRuniOSPlus& x, CActExtension& act, int n) {
    return act.getParamExpString(x.rh, n);
}
// Takes the expression's parameter from the host; without a host the key is empty, and the getters
// answer an empty key with 0 or "".
std::string keyParameter(CRuniOSPlus& x) {
    return x.ho ? x.ho->getExpParam().getString() : std::string();
}

// The position in the table is the action number, from 0 to 15, so entries that do nothing must
// stay to keep the later ones in place. The lambdas use x.rh unchecked; action tests it before
// calling them.
constexpr std::array<Act, 16> kActions{
    [](CRuniOSPlus& x, CActExtension&) { x.actEnableOtherAppSounds(); },
    [](CRuniOSPlus& x, CActExtension&) { x.actDisableOtherAppSounds(); },
    [](CRuniOSPlus& x, CActExtension& a) { x.getRateApp(text(x, a, 0)); },
    [](CRuniOSPlus& x, CActExtension& a) {
        // Read into a local first because the order in which call arguments are evaluated is
        // unspecified; parameter 0 is thus read before parameter 1.
        const int32_t value = a.getParamExpression(x.rh, 0);
        x.setKeyInteger(value, text(x, a, 1));
    },
    [](CRuniOSPlus& x, CActExtension& a) {
        const double value = a.getParamExpDouble(x.rh, 0);
        x.setKeyFloat(value, text(x, a, 1));
    },
    [](CRuniOSPlus& x, CActExtension& a) {
        // Copied rather than held by reference, so that reading the key next cannot affect the
        // value.
        const std::string value = text(x, a, 0);
        x.setKeyString(value, text(x, a, 1));
    },
    [](CRuniOSPlus& x, CActExtension& a) { x.removeKey(text(x, a, 0)); },
    [](CRuniOSPlus& x, CActExtension& a) { x.setScreenBrightness(a.getParamExpression(x.rh, 0)); },
    // Status bar shown and hidden: there is none.
    [](CRuniOSPlus&, CActExtension&) {},
    [](CRuniOSPlus&, CActExtension&) {},
    [](CRuniOSPlus& x, CActExtension&) { x.saveViewMode(); },
    [](CRuniOSPlus& x, CActExtension& a) { x.setViewMode(a.getParamExpression(x.rh, 0)); },
    [](CRuniOSPlus& x, CActExtension&) { x.RestoreViewMode(); },
    [](CRuniOSPlus& x, CActExtension&) { x.RefreshDisplay(); },
    // Home indicator shown and hidden: there is none.
    [](CRuniOSPlus&, CActExtension&) {},
    [](CRuniOSPlus&, CActExtension&) {},
};

CValue* integer(CRuniOSPlus& x, int32_t n) {
    return &x.rh->getTempValue(n);
}
CValue* number(CRuniOSPlus& x, double d) {
    return &x.rh->getTempDouble(d);
}
CValue* empty(CRuniOSPlus& x) {
    return &x.rh->getTempString("");
}

// Indexed by expression number, 0 to 18, with the same need to keep placeholders. The helpers
// return values held by the run header, so expression must have checked rh.
constexpr std::array<Exp, 19> kExpressions{
    [](CRuniOSPlus& x) { return integer(x, x.rhApp && x.rhApp->enable_ext_sounds ? 1 : 0); },
    empty,
    // Safe-area insets and the status bar's height: the window has none.
    [](CRuniOSPlus& x) { return integer(x, 0); },
    [](CRuniOSPlus& x) { return integer(x, 0); },
    [](CRuniOSPlus& x) { return integer(x, 0); },
    [](CRuniOSPlus& x) { return integer(x, 0); },
    [](CRuniOSPlus& x) { return integer(x, 0); },
    empty,  // identifier prefix: no keychain
    [](CRuniOSPlus& x) { return integer(x, x.GetKeyInteger(keyParameter(x))); },
    [](CRuniOSPlus& x) { return number(x, x.GetKeyFloat(keyParameter(x))); },
    [](CRuniOSPlus& x) { return &x.rh->getTempString(x.GetKeyString(keyParameter(x))); },
    [](CRuniOSPlus& x) { return integer(x, x.brightnessPercent()); },
    [](CRuniOSPlus& x) { return &x.rh->getTempString(x.vendorIdentifier()); },
    [](CRuniOSPlus& x) { return number(x, x.screenWidthIn); },
    [](CRuniOSPlus& x) { return number(x, x.screenHeightIn); },
    [](CRuniOSPlus& x) { return number(x, x.screenDiagonalIn); },
    [](CRuniOSPlus& x) { return integer(x, x.screenPPI); },
    [](CRuniOSPlus& x) { return integer(x, x.screenWidth); },
    [](CRuniOSPlus& x) { return integer(x, x.screenHeight); },
};

}  // namespace

std::unique_ptr<CRunExtension> CRuniOSPlus::make() {
    return std::make_unique<CRuniOSPlus>();
}

bool CRuniOSPlus::createRunObject(CFile*, const CCreateObjectInfo&, int) {
    // The run header's application is preferred; the global one is the fallback. If both are null,
    // shared is null too, setters of keys do nothing and getters give their defaults.
    rhApp = rh && rh->rhApp ? rh->rhApp : CRunApp::getRunApp();
    shared = ExtrasDefaults::of(rhApp);
    GetScreenInformation();
    // With SavedMode set here, RestoreViewMode before any saveViewMode returns to the mode the
    // application had when the object was created.
    ActualMode = OriginalMode = SavedMode = rhApp ? rhApp->viewMode : 0;
    return true;
}

int CRuniOSPlus::handleRunObject() {
    if (shared) shared->step();
    const ScreenSize shape = windowShape();
    // The measurements depend on whether the window is upright, so they are computed again when
    // its size differs from the one last seen.
    if (shape.width != seenWidth || shape.height != seenHeight) GetScreenInformation();
    return 0;
}

void CRuniOSPlus::destroyRunObject(bool) {
    // Writes without waiting, so a change made fewer than SAVE_DELAY ticks ago is not left to a
    // step that this object will no longer make.
    if (shared) shared->defaults.save();
    str.clear();
}

void CRuniOSPlus::action(int number, CActExtension& act) {
    // A negative number is rejected before the cast to size_t; numbers past the table are ignored.
    if (!rh || number < 0 || size_t(number) >= kActions.size()) return;
    kActions[size_t(number)](*this, act);
}

CValue* CRuniOSPlus::expression(int number) {
    if (!rh) return nullptr;
    // An unknown number still yields a value, the empty string; null is returned only without a
    // run header.
    if (number < 0 || size_t(number) >= kExpressions.size()) return empty(*this);
    return kExpressions[size_t(number)](*this);
}

void CRuniOSPlus::actEnableOtherAppSounds() {
    // sound_flag belongs to this object and makes a repeated call do nothing. It is set only once
    // a player is there, so a call made without one can be repeated later with effect.
    if (sound_flag || !rhApp || !rhApp->soundPlayer) return;
    sound_flag = true;
    rhApp->soundPlayer->setAudioSessionMode(true, 1);
}

void CRuniOSPlus::actDisableOtherAppSounds() {
    // Acts only after this object has enabled mixing itself.
    if (!sound_flag || !rhApp || !rhApp->soundPlayer) return;
    sound_flag = false;
    rhApp->soundPlayer->setAudioSessionMode(false, 1);
}

void CRuniOSPlus::getRateApp(std::string_view) {
    // The identifier is game text: no address is made of it and nothing is opened.
    LOG_INFO("The game asks the player to rate it; there is no store to ask on this system");
}

void CRuniOSPlus::setKeyInteger(int32_t value, std::string_view key) {
    if (key.empty() || !shared) return;
    shared->defaults.setInteger(key, value);
    shared->changed();
}

void CRuniOSPlus::setKeyFloat(double value, std::string_view key) {
    if (key.empty() || !shared) return;
    shared->defaults.setDouble(key, value);
    shared->changed();
}

// An empty value is ignored and leaves what is stored under the key. Otherwise the cipher bytes
// are stored as data, which is the form GetKeyString looks for.
void CRuniOSPlus::setKeyString(std::string_view value, std::string_view key) {
    if (value.empty() || key.empty() || !shared) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
    auto cipher = aes::encrypt({bytes, value.size()}, shared->keyText());
    if (cipher)
        shared->defaults.setData(key, std::move(*cipher));
    else
        shared->defaults.removeObjectForKey(key);  // what storing nothing means
    shared->changed();
}

void CRuniOSPlus::removeKey(std::string_view key) {
    if (key.empty() || !shared) return;
    shared->defaults.removeObjectForKey(key);
    shared->changed();
}

void CRuniOSPlus::setScreenBrightness(int32_t percent) {
    // Clamped first and then stored as a fraction: 150 becomes 1.0 and -5 becomes 0. The value is
    // shared by the application's extras objects.
    if (shared) shared->brightness = std::clamp(percent, 0, 100) * 0.01;
}

// A mode outside 0 to 5 is ignored, not clamped, so ActualMode and the application's mode stay in
// step. Setting the mode does not update the viewport; RefreshDisplay does that.
void CRuniOSPlus::setViewMode(int32_t mode) {
    if (mode < 0 || mode > MAX_VIEW_MODE) return;
    ActualMode = mode;
    if (rhApp) rhApp->viewMode = mode;
}

void CRuniOSPlus::RestoreViewMode() {
    // The application's mode follows, so that a refresh applies the restored mode.
    setViewMode(SavedMode);
}

void CRuniOSPlus::RefreshDisplay() {
    if (rhApp) rhApp->UpdateViewport();
}

int32_t CRuniOSPlus::GetKeyInteger(std::string_view key) const {
    if (key.empty() || !shared) return 0;
    // Limits the stored integer to the 32-bit range instead of letting it wrap.
    return saturating::toInt32(shared->defaults.integerForKey(key));
}

double CRuniOSPlus::GetKeyFloat(std::string_view key) const {
    if (key.empty() || !shared) return 0;
    return shared->defaults.doubleForKey(key);
}

// Returns a reference to str, which the next call overwrites and destroyRunObject clears, so a
// caller that needs the text longer must copy it. str is emptied first, so a missing key, failed
// decryption or invalid text gives "" and not the previous result.
const std::string& CRuniOSPlus::GetKeyString(std::string_view key) {
    str.clear();
    if (key.empty() || !shared) return str;
    const std::vector<uint8_t>* stored = shared->defaults.dataForKey(key);
    if (!stored) return str;
    const auto plain = aes::decrypt(*stored, shared->keyText());
    if (!plain) return str;
    std::string decoded(plain->begin(), plain->end());
    // Decrypted bytes need not be text, so they are checked before they are handed to the game as
    // a string.
    if (text::isValidUtf8(decoded)) str = std::move(decoded);
    return str;
}

// Without a shared record the answer is 100, which matches the record's initial brightness of 1.0.
int32_t CRuniOSPlus::brightnessPercent() const {
    // The nudge keeps a percent set here whole: 0.29 * 100 is 28.999...
    return shared ? saturating::toInt32(shared->brightness * 100 + 1e-9) : 100;
}

std::string CRuniOSPlus::vendorIdentifier() const {
    return shared ? shared->vendorId() : std::string();
}

ScreenSize CRuniOSPlus::windowShape() const {
    if (!rhApp || !rhApp->mainScreen) return {};
    return rhApp->mainScreen->boundsSize();
}

// A 1920 by 1080 display at 96 ppi gives nw 1080 and nh 1920, or 11.25 and 20 inches, with a
// diagonal of about 22.95. A window 400 wide and 800 high then reads 1080 by 1920, while one 800
// wide and 400 high reads 1920 by 1080.
void CRuniOSPlus::GetScreenInformation() {
    const ScreenSize shape = windowShape();
    // Remembered even when there is no screen, so handleRunObject does not repeat the work until
    // the size changes.
    seenWidth = shape.width;
    seenHeight = shape.height;
    DisplayInfo display;
    if (rhApp && rhApp->mainScreen) display = rhApp->mainScreen->display();
    // A density of zero or less counts as unknown, which also keeps the divisions below from
    // dividing by zero.
    const float ppi = static_cast<float>(display.ppi > 0 ? display.ppi : DEFAULT_PPI);
    // The display's size with its shorter side across, as a phone held upright.
    const double nw = std::max(0, std::min(display.width, display.height));
    const double nh = std::max(0, std::max(display.width, display.height));
    // A square window counts as landscape.
    const bool portrait = shape.height > shape.width;
    screenWidth = saturating::toInt32(portrait ? nw : nh);
    screenHeight = saturating::toInt32(portrait ? nh : nw);
    const double wi = nw / ppi, hi = nh / ppi;
    screenWidthIn = portrait ? wi : hi;
    screenHeightIn = portrait ? hi : wi;
    screenDiagonalIn = static_cast<float>(std::sqrt(wi * wi + hi * hi));
    screenPPI = saturating::toInt32(ppi);
}
