// One game step of the running frame, the quit codes it acts on, and the counted pauses.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "app/CSysEvent.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "graphics/CSprite.h"
#include "run/CRun.h"
#include "run/CVRK.h"

namespace {
constexpr int SOUND_PAUSE_GAME = 1, SOUND_PAUSE_INACTIVE = 2, SOUND_PAUSE_NONE = -1;
constexpr uint8_t MOUSE_BUTTON_DOWN = 0x10;

bool endsFrame(int16_t quit) {
    return quit == CRunApp::QUIT_NEXTFRAME || quit == CRunApp::QUIT_PREVFRAME ||
           quit == CRunApp::QUIT_JUMP || quit == CRunApp::QUIT_RESTART ||
           quit == CRunApp::QUIT_APP || quit == CRunApp::QUIT_ENDAPP;
}

// Halves away from zero.
double nearest(double v) {
    return std::round(v);
}

// The handle walk waits on memory more than it computes: each object is reached through a
// chain of pointers (the slot, the object's head, its parts, the movement kind and the sprite
// they point to). The walk fetches that chain ahead in three stages, each reading only what an
// earlier stage fetched, so that the loads of several objects overlap instead of queueing: the
// head of the object kFetchHead slots ahead, the parts of the one kFetchParts ahead, and what
// the parts point to kFetchLeaves ahead. The fetches are hints: a slot that turns out empty,
// or an object at rest in between, costs a wasted fetch and nothing else.
// The helpers below are always inlined: a function that only fetches has no effect the
// compiler must keep, and it drops the calls of such a function.
constexpr int32_t kFetchSlots = 32, kFetchHead = 12, kFetchParts = 6, kFetchLeaves = 3;
// The fetches pay only when the objects' state has left the core's own caches: an object and
// its parts take about 800 bytes, so 2,048 of them fill a 1.5 MB cache, and below that count
// the fetches (about 40 instructions an object) cost more than the few misses they hide.
constexpr int32_t kFetchAheadMinObjects = 2048;
// Nor do they pay when the objects lie in memory in the order of their slots, as a frame's
// objects do until destructions and creations mix them up: each kind of part then comes in a
// stream of rising addresses, which the processor follows and fetches ahead by itself. Before
// the walk, up to kOrderSamples pairs of objects spread over the list tell, each an object and
// the next one within kPairSlots slots above it: the walk fetches when the second head of more
// than one pair in kStrayedShare lies before the first or more than kStreamReach bytes past it,
// and when no pair is found. An object's parts are made and freed with it, each kind in its own
// pool, so that they keep the order of the heads.
constexpr size_t kOrderSamples = 256, kPairSlots = 8;
constexpr uintptr_t kStreamReach = 1024;
constexpr int32_t kStrayedShare = 8;

bool outOfOrder(const std::vector<std::unique_ptr<CObject>>& objects) {
    const size_t n = objects.size();
    const size_t step = std::max<size_t>(n / kOrderSamples, 1);
    int32_t pairs = 0, strayed = 0;
    for (size_t slot = 0; slot < n; slot += step) {
        const auto first = reinterpret_cast<uintptr_t>(objects[slot].get());
        if (first == 0) continue;
        for (size_t next = slot + 1; next < n && next <= slot + kPairSlots; ++next) {
            const auto second = reinterpret_cast<uintptr_t>(objects[next].get());
            if (second == 0) continue;
            ++pairs;
            // A second head before the first wraps past the reach.
            if (second - first > kStreamReach) ++strayed;
            break;
        }
    }
    return pairs == 0 || strayed * kStrayedShare > pairs;
}

// Every cache line of the N bytes at p, where p is known to be a multiple of Align: such a
// start lies at most 64 - Align bytes into its line (none for a multiple of the line), which
// bounds the lines the bytes reach. One fetch every 64 bytes from p for all of them but the
// last, and one at the last byte for that. N and Align are constants, so the fetches are a few
// straight instructions. A fetch never faults, so a null p (a part that an object of another
// kind lacks) is fetched as it is rather than tested: the addresses are worked out as integers,
// never as pointers into nothing.
template <size_t N, size_t Align>
[[gnu::always_inline]] inline void fetchBytes(const void* p) {
    static_assert(N > 0 && Align > 0 && (Align & (Align - 1)) == 0);
    constexpr size_t kIntoLine = Align >= 64 ? 0 : 64 - Align;
    constexpr size_t kLines = (kIntoLine + N - 1) / 64 + 1;
    const auto address = reinterpret_cast<uintptr_t>(p);
    for (size_t line = 0; line + 1 < kLines; ++line)
        __builtin_prefetch(reinterpret_cast<const void*>(address + line * 64));
    __builtin_prefetch(reinterpret_cast<const void*>(address + N - 1));
}

// What an address from operator new is a multiple of.
constexpr size_t kNewAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// What every object of class T starts at a multiple of: the part pools start their slots on a
// line and put them side by side, so a slot lies at a multiple of its size within the lines;
// anything else comes from operator new.
template <class T>
constexpr size_t kAlignOf = std::is_base_of_v<PooledPart<T>, T> ? std::gcd(sizeof(T), size_t{64})
                                                                : kNewAlign;

// One part of an object, by its class.
template <class T>
[[gnu::always_inline]] inline void fetchPart(const T* p) {
    fetchBytes<sizeof(T), kAlignOf<T>>(p);
}

// The head of an object holds what the tick reads of it and the pointers to its parts. Every
// line of an active is read by its tick, and an active, the object that moves, starts a line.
constexpr size_t kHeadBytes = sizeof(CObject);
static_assert(sizeof(CActive) == kHeadBytes && kAlignOf<CActive> == 64);

[[gnu::always_inline]] inline void fetchParts(const CObject* ho) {
    if (!ho) return;
    // The no-repeat record that the walk rotates before the object's handling: an object that
    // took part in a collision event has one in a pool slot of its own. Most objects have none,
    // so its absence is tested rather than fetched at the null page.
    if (ho->hoNoRepeat) fetchPart(ho->hoNoRepeat.get());
    fetchPart(ho->roc.get());
    fetchPart(ho->ros.get());
    fetchPart(ho->rom.get());
    fetchPart(ho->roa.get());
}

// What a movement kind's step reads: the base's fields and the kind's first ones, within its
// first 64 bytes (the whole of a ball, whose pool slot is a line).
constexpr size_t kMovementBytes = 64;
// A sprite lives in an array of its manager's blocks, which operator new places: with no
// destructor to run, the array starts at the address new gave.
static_assert(std::is_trivially_destructible_v<CSprite>);
constexpr size_t kSpriteAlign = std::gcd(sizeof(CSprite), kNewAlign);

[[gnu::always_inline]] inline void fetchLeaves(const CObject* ho) {
    if (!ho) return;
    if (ho->rom) fetchBytes<kMovementBytes, kNewAlign>(ho->rom->rmMovement.get());
    if (ho->roc) fetchBytes<kSpriteHotBytes, kSpriteAlign>(ho->roc->rcSprite);
}

// The three stages for the walk at slot n of the run's object list. Away from the list's end,
// where the walk mostly is, one test covers every slot fetched.
[[gnu::always_inline]] inline void fetchAhead(const std::vector<std::unique_ptr<CObject>>& objects,
                                              size_t n) {
    static_assert(kFetchSlots > kFetchHead && kFetchHead > kFetchParts &&
                  kFetchParts > kFetchLeaves);
    if (n + kFetchSlots < objects.size()) {
        // The list of slots itself: the walk reaches a new line of it every 8 slots, too
        // rarely, between long handlings, for the processor to fetch it ahead by itself.
        __builtin_prefetch(&objects[n + kFetchSlots]);
        fetchBytes<kHeadBytes, 64>(objects[n + kFetchHead].get());
        fetchParts(objects[n + kFetchParts].get());
        fetchLeaves(objects[n + kFetchLeaves].get());
        return;
    }
    const auto at = [&](size_t ahead) {
        return n + ahead < objects.size() ? objects[n + ahead].get() : nullptr;
    };
    fetchBytes<kHeadBytes, 64>(at(kFetchHead));
    fetchParts(at(kFetchParts));
    fetchLeaves(at(kFetchLeaves));
}
}  // namespace

double CRun::getAbsoluteTime() const {
    return clock();
}

int CRun::doRunLoop() {
    const int quit = f_GameLoop();
    // Clicks made while the run had no event program.
    if (!rhApp->sysEvents.empty()) {
        auto pending = std::move(rhApp->sysEvents);
        rhApp->sysEvents.clear();
        for (const auto& event : pending)
            if (event) event->execute(this);
    }
    if (rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN) {
        if (rhFrame) {
            rhFrame->fadeTimerDelta = static_cast<int32_t>(getAbsoluteTime() - rhTimerOld);
            rhFrame->fadeVblDelta = rhApp->newGetCptVBL() - rhVBLOld;
        }
        y_KillLevel(true);
        if (rhEvtProg) rhEvtProg->unBranchPrograms();
    }
    switch (quit) {
        case LOOPEXIT_PAUSEGAME:
            rhQuit = 0;
            pause();
            return 0;
        case CRunApp::QUIT_APP:
        case CRunApp::QUIT_ENDAPP:
            raiseGlobalEvent(EVENT_ENDOFAPPLICATION, 0);
            return quit;
        case LOOPEXIT_NEWGAME:
            restartInPlace();
            return 0;
        default:
            return quit;
    }
}

void CRun::restartInPlace() {
    runHooks->stopAllSounds();
    killFrameObjects();
    y_KillLevel(false);
    if (rhEvtProg) rhEvtProg->unBranchPrograms();
    freeRunHeader();
    if (rhFrame) rhFrame->leLastScrlX = rhFrame->leX = rhFrame->leLastScrlY = rhFrame->leY = 0;
    allocRunHeader();
    initAsmLoop();
    y_InitLevel();
    prepareFrame();
    f_InitLoop_part1();
    createFrameObjects(false);
    redrawLevel(0x0A);
    loadGlobalObjectsData();
    if (rhEvtProg) rhEvtProg->prepareProgram();
    if (rhEvtProg) rhEvtProg->assemblePrograms();
    f_InitLoop_part2();
    rhQuitParam = 0;
}

int CRun::f_GameLoop() {
    if (!rhFrame) return 0;
    // A modal sub-application runs instead of this frame, which only redraws.
    if (CVRK* modal = rhApp->modalSubapp) {
        modal->handle();
        if (!rhApp->parentApp) screen_Update();
        return 0;
    }
    if (isPaused()) {
        if (!rhApp->parentApp) screen_Update();
        return 0;
    }
    bBodiesCreated = true;
    runHooks->checkPlaying();
    advanceClock();
    if (rhMouseUsed) rh2MouseKeys = runHooks->isMouseDown() ? MOUSE_BUTTON_DOWN : 0;
    mergePlayerInput();

    handleObjects();
    ++rh3CollisionCount;
    rhBaseTempValues = 0;
    if (rhEvtProg) {
        rhEvtProg->compute_TimerEvents();
        rhEvtProg->handle_TimerEvents();
        if (!(rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN)) {
            rhBaseTempValues = 0;
            rhEvtProg->computeAlwaysEvents();
        }
        rhEvtProg->handle_PushedEvents();
    }
    modif_ChangedObjects();
    destroy_List();

    if (rhEvtProg) rhEvtProg->rh2CurrentClick = -1;
    ++rh4EventCount;
    if (!(rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN) && !rhApp->parentApp) screen_Update();
    if (endsFrame(rhQuit)) captureEndOfFrame();
    return rhQuit;
}

void CRun::advanceClock() {
    const double now = getAbsoluteTime();
    const double frameTime = now - rhTimerOld;
    const double delta = frameTime - rhTimer;
    rhTimer = frameTime;
    rhTimerDelta = static_cast<int32_t>(nearest(delta));
    rh4TimeOut = static_cast<int32_t>(delta + rh4TimeOut);
    ++rhLoopCount;
    rh4MvtTimerCoef = nearest(delta) * 0.001 * (rhFrame ? rhFrame->m_dwMvtTimerBase : 0);
    rhBaseTempValues = 0;
    rh4FrameRateArray[static_cast<size_t>(rh4FrameRatePos)] = static_cast<int32_t>(delta);
    rh4FrameRatePos = (rh4FrameRatePos + 1) % static_cast<int32_t>(rh4FrameRateArray.size());
}

int CRun::mergeJoystick(std::optional<int> gamepad, std::optional<int> onScreen,
                        std::optional<int> tilt) {
    int bits = gamepad.value_or(0);
    if (onScreen) bits |= *onScreen;
    if (tilt) bits = (bits & 0xF0) | *tilt;
    return bits;
}

void CRun::mergePlayerInput() {
    rh2OldPlayer = rhPlayer;
    const int bits = mergeJoystick(runHooks->gamepadJoystick(), runHooks->onScreenJoystick(),
                                   runHooks->tiltJoystick());
    rhPlayer = static_cast<uint8_t>(bits & rh2InputMask);
    rh2NewPlayer = static_cast<uint8_t>(rh2OldPlayer ^ rhPlayer);
    if (rh2NewPlayer == 0) return;
    if ((rh2NewPlayer & rhPlayer) >= 0x10) {
        // A fire button was pressed: the event form, once per changed half of the bits.
        if (rhEvtProg) rhEvtProg->rhCurOi = 0;
        if (rh2NewPlayer & 0xF0) raiseGlobalEvent(EVENT_PLAYERINPUT, rh2NewPlayer);
        if (rh2NewPlayer & 0x0F) raiseGlobalEvent(EVENT_PLAYERINPUT, rh2NewPlayer);
    } else if (rhEvtProg) {
        rhEvtProg->computeEventList(EVENT_PLAYERINPUT);
    }
}

// Every live object awake is handled once, from slot 0 up: objects at rest would change
// nothing (their no-repeat lists are empty too) and are left out until something wakes them.
// Objects created meanwhile in higher slots are reached in this walk, as are objects woken
// there; those woken below the walk wait for the next tick, as a walk over every object would
// have handled them before they changed.
void CRun::handleObjects() {
    beginRestCheck();
    rhInlineSlice = rhFrame && (rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS)
                        ? 0
                        : static_cast<uint32_t>(CMove::SLICE);
    // The walk's body is inlined into the drain: g++ otherwise calls it for each slot. Whether
    // it fetches ahead is decided once a tick, by the count of objects and their order.
    const auto handle = [this](size_t index) __attribute__((always_inline)) {
        const auto slot = static_cast<int32_t>(index);
        CObject* ho = rhObjectList[index].get();
        if (!ho) return false;
        noteHandled(slot);
        // Once the object is handled (or left unhandled, with no notes), from what the handling
        // noted (CObjectMarks::NOTED_ bits): files the slot, and answers whether it stays awake.
        const auto file = [&](uint8_t notes) __attribute__((always_inline)) {
            const bool marked = (notes & CObjectMarks::NOTED_MARK) != 0;
            // An object killed by its own handling has left its slot, and any object that took
            // the slot since was woken there; a mark set in the slot meanwhile is filed as it is.
            if (rhObjectList[index].get() != ho) [[unlikely]] {
                if (marked) rhObjectMarks.fileChanged(slot);
                return notes != 0;
            }
            // A handling that turned the object's change into its display updates leaves
            // nothing for the pass over the changed objects: the slot leaves that pass now,
            // while the object is in the cache (a new change files it again). An object that
            // marked itself stays awake, as its mark woke it.
            if (ho->roc && !ho->roc->rcChanged)
                rhObjectMarks.changed.removeUnlessEmpty(slot);
            else if (marked)
                rhObjectMarks.changed.addInRoom(slot);
            return notes != 0 || !ho->isAtRest();
        };
        // The same, from an active's answer (CRSpr::handleAndModif()). Most handlings settle
        // the object and note something (its step woke it), none of it an object made in the
        // slot: the slot leaves the changed objects and stays awake, as file() would have it,
        // with no look at the slot or the object. An object that killed itself has left the
        // slot empty then, and an empty slot's place among the changed objects is of no
        // account: the pass over them leaves it out, and an object made there later files its
        // own marks.
        const auto fileSettled = [&](uint8_t settledNotes) __attribute__((always_inline)) {
            if (static_cast<int8_t>(settledNotes) > 0) [[likely]] {
                rhObjectMarks.changed.removeUnlessEmpty(slot);
                return true;
            }
            return file(rhObjectMarks.handlingNotes());
        };
        if (ho->hoCallRoutine.callsSprite()) [[likely]] {
            // No no-repeat record to rotate, and handleActive() would go to the sprite part.
            rhObjectMarks.beginHandling(slot);
            return fileSettled(ho->ros->handleAndModif(*ho, *this));
        }
        ho->rotateNoRepeat();
        if (!ho->hoCallRoutine) return file(0);
        rhObjectMarks.beginHandling(slot);
        if (ho->hoCallRoutine.walk() != CObject::WALK_HANDLE)
            return fileSettled(static_cast<CActive*>(ho)->handleActive());
        ho->handle();
        return file(rhObjectMarks.handlingNotes());
    };
    // The slot stays among the awake ones during its handling: the walk answers whether it
    // stays after, from what the handling noted.
    const auto walk = [this, &handle](auto fetching) {
        rhObjectMarks.awake.visitEach([&](size_t index) __attribute__((always_inline)) {
            if constexpr (decltype(fetching)::value) fetchAhead(rhObjectList, index);
            return handle(index);
        });
    };
    if (rhNObjects >= kFetchAheadMinObjects && outOfOrder(rhObjectList))
        walk(std::true_type{});
    else
        walk(std::false_type{});
    rhObjectMarks.endWalk();
    rhInlineSlice = 0;
    checkObjectsAtRest();
}

// Only the slots whose mark was set since the last pass can hold a marked object: they are
// visited in slot order, as a walk over every object would reach them. A mark that stays set
// (an object without the common parts' flags) keeps its slot for the next pass.
void CRun::modif_ChangedObjects() {
    rhObjectMarks.changed.drain([this](int32_t slot) {
        CObject* ho = getObject(slot);
        CRCom* roc = ho ? ho->roc.get() : nullptr;
        if (!roc || !roc->rcChanged) return false;
        if (!(ho->hoOEFlags & CObject::OEFLAG_COMMON)) return true;
        ho->modif();
        ho->roc->rcChanged = false;
        return false;
    });
}

void CRun::wakeAllObjects() {
    for (int32_t slot = 0; slot < rhMaxObjects; ++slot)
        if (rhObjectList[static_cast<size_t>(slot)]) wakeObject(slot);
}

#ifdef PLAYER_CHECK_OBJECTS_AT_REST
namespace {
// The bytes of an object and of the parts its handling writes, and the run's count of objects
// queued for destruction: what the handling of an object at rest leaves as they are.
class HandledState {
  public:
    HandledState(const CObject& ho, const CRun& run) {
        take(&ho, sizeof(CObject));
        if (ho.roc) take(ho.roc.get(), sizeof(CRCom));
        if (ho.ros) take(ho.ros.get(), sizeof(CRSpr));
        if (ho.roa) take(ho.roa.get(), sizeof(CRAni));
        if (ho.rom) take(ho.rom.get(), sizeof(CRMvt));
        take(&run.rhDestroyPos, sizeof run.rhDestroyPos);
    }
    bool operator==(const HandledState& other) const {
        return size == other.size && std::memcmp(bytes.data(), other.bytes.data(), size) == 0;
    }

  private:
    void take(const void* from, size_t n) {
        std::memcpy(bytes.data() + size, from, n);
        size += n;
    }
    std::array<uint8_t, sizeof(CObject) + sizeof(CRCom) + sizeof(CRSpr) + sizeof(CRAni) +
                            sizeof(CRMvt) + sizeof(int16_t)>
        bytes{};
    size_t size = 0;
};
}  // namespace

void CRun::beginRestCheck() {
    rhHandledThisTick.reset(rhMaxObjects);
}

void CRun::noteHandled(int32_t slot) {
    rhHandledThisTick.add(slot);
}

// The checked build hands every object that the tick left out to its handling, once the walk
// is over: when the handling changes the object, something changed it without waking it, and
// the tick would have left that change unhandled.
void CRun::checkObjectsAtRest() {
    for (int32_t slot = 0; slot < rhMaxObjects; ++slot) {
        CObject* ho = rhObjectList[static_cast<size_t>(slot)].get();
        if (!ho || rhHandledThisTick.contains(slot) || rhObjectMarks.awake.contains(slot)) continue;
        const HandledState before(*ho, *this);
        ho->rotateNoRepeat();
        if (ho->hoCallRoutine) ho->handle();
        if (rhObjectList[static_cast<size_t>(slot)].get() == ho &&
            HandledState(*ho, *this) == before)
            continue;
        LOG_FAULT("Internal fault: %s changed while the tick left it out as at rest",
                  ho->description().c_str());
    }
}
#endif

void CRun::captureEndOfFrame() {
    if (!rhApp->parentApp) runHooks->captureLastPicture();
    raiseGlobalEvent(EVENT_ENDOFFRAME, 0);
}

void CRun::pause() {
    pauseWith(SOUND_PAUSE_GAME);
}
void CRun::pause2() {
    pauseWith(SOUND_PAUSE_INACTIVE);
}
void CRun::pausePlay() {
    pauseWith(SOUND_PAUSE_NONE);
}
void CRun::resume() {
    resumeWith(SOUND_PAUSE_GAME);
}
void CRun::resume2() {
    resumeWith(SOUND_PAUSE_INACTIVE);
}
void CRun::resumePlay() {
    resumeWith(SOUND_PAUSE_NONE);
}

void CRun::pauseWith(int soundReason) {
    if (rh2PauseCompteur++ != 0) return;
    for (CObject* subApp : subApps)
        if (subApp) subApp->pause();
    rh2PauseTimer = getAbsoluteTime();
    rh2PauseVbl = rhApp->newGetCptVBL() - rhVBLOld;
    if (soundReason != SOUND_PAUSE_NONE) runHooks->pauseSounds(soundReason);
    pauseExtensions(true);
}

void CRun::resumeWith(int soundReason) {
    if (rh2PauseCompteur <= 0) return;
    if (--rh2PauseCompteur != 0) return;
    for (CObject* subApp : subApps)
        if (subApp) subApp->resume();
    pauseExtensions(false);
    if (soundReason != SOUND_PAUSE_NONE) runHooks->resumeSounds(soundReason);
    rhVBLOld = rhApp->newGetCptVBL() - rh2PauseVbl;
    rh4PauseKey = 0;
    rhTimerOld += getAbsoluteTime() - rh2PauseTimer;
    rh4EndOfPause = rhLoopCount;
    raiseGlobalEvent(EVENT_FRAMERESUMED, 0);
}
