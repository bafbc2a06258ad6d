#pragma once
// The multi-touch extension: up to ten simultaneous touches, each in a slot, with events when a
// touch begins, moves or ends, begins on an object, or forms a pinch with another; with gesture
// recognition on it records the strokes drawn inside its zone (the host's rectangle) and
// matches them, on request, against named templates.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/CRunExtension.h"
#include "extensions/ITouches.h"
#include "extensions/multitouch/PDollarRecognizer.h"

class CObject;
class CRunApp;

// One touch: its platform identity while it lasts, positions in run-view pixels.
struct TouchSlot {
    std::optional<int64_t> touche;  // the touch holding the slot; none when free
    int32_t x = -1, y = -1;
    int32_t xPrevious = 0, yPrevious = 0;  // last point recorded for the captured stroke
    int32_t startX = 0, startY = 0;        // origin
    int32_t dragX = 0, dragY = 0;          // view location at the latest event
    int32_t tNew = 0, tEnd = 0;            // 2 at the event, lowered each tick to 0
};

class CRunMultipleTouch : public CRunExtension, public ITouches {
  public:
    static constexpr int CONDITIONS = 11;
    static constexpr int SLOTS = 10;
    static constexpr int MAX_DEPTH = 10;
    // Condition numbers, also the events raised.
    enum Event {
        CND_NEWTOUCH = 0,
        CND_ENDTOUCH = 1,
        CND_NEWTOUCHANY = 2,
        CND_ENDTOUCHANY = 3,
        CND_TOUCHMOVED = 4,
        CND_TOUCHACTIVE = 5,
        CND_NEWTOUCHOBJECT = 6,
        CND_TOUCHONOBJECT = 7,
        CND_NEWPITCH = 8,
        CND_PITCHACTIVE = 9,
        CND_NEWGESTURE = 10,
    };

    static std::unique_ptr<CRunExtension> make();
    ~CRunMultipleTouch() override;

    // CRunExtension.
    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    void destroyRunObject(bool fast) override;
    int handleRunObject() override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // ITouches; positions are the touch's run-view location truncated toward zero.
    bool touchBegan(const PlatformTouch& touch) override;
    void touchMoved(const PlatformTouch& touch) override;
    void touchEnded(const PlatformTouch& touch) override;
    void touchCancelled(const PlatformTouch& touch) override { touchEnded(touch); }
    void resetTouches() override;

    // Current pinch distance; -1 without a pinch.
    int32_t getDistance() const;
    void createRecognizer();
    // The template text split at every line break (LF, CR or CR LF).
    static std::vector<std::string> getStrings(std::string_view text);
    // Template lines: "[name]" headers, each followed by "key=(x,y)(x,y)..." stroke lines.
    void addGestures(const std::vector<std::string>& lines);
    // Matches the newest `count` strokes against every template, or the one named.
    void recognize(int count, std::optional<std::string_view> name);
    void callObjectConditions(int x, int y);
    bool isActiveRoutine(int touch, int16_t oiList);
    bool selectObjectByFixedValue(int16_t oiList, int32_t fixedValue);
    bool isObjectUnder(CObject* object, int x, int y) const;
    bool isInZone(int x, int y) const;
    void setRecognition(bool on, int32_t newDepth);
    void loadTemplates(const std::string& fileName);
    void clearGestures();
    // Raises one of the object's own events (nothing while paused or during a transition).
    void raise(int event);
    int32_t stamp() const;

    std::array<TouchSlot, SLOTS> touches{};
    int32_t newTouchCount = -1, endTouchCount = -1, movedTouchCount = -1, newGestureCount = -1,
            newPitchCount = 0;
    int32_t lastTouch = -1, lastNewTouch = -1, lastEndTouch = -1;
    int32_t pitch1 = -1, pitch2 = -1;
    int32_t pitchDistance = 0;
    uint32_t flags = 0;  // bit 0: gesture recognition on
    int32_t depth = 1;
    // The strokes, oldest first: integers in (x, y) pairs relative to the zone's corner. Made
    // when recognition is first turned on.
    std::optional<std::vector<std::vector<int32_t>>> touchArray;
    int32_t touchCaptured = -1;
    std::unique_ptr<PDollarRecognizer> recognizer;
    std::string gestureName;
    double gesturePercent = 0;
    int32_t gestureNumber = -1;
    // The object the current touch-on-object event is about.
    int16_t OiUnder = 0;
    int32_t hoUnder = 0;

  private:
    static constexpr uint32_t FLAG_RECOGNITION = 1;
    bool recognitionOn() const { return (flags & FLAG_RECOGNITION) != 0; }
    int slotOf(int64_t id) const;
    // The point relative to the zone's corner goes to the newest stroke when inside the zone.
    void recordPoint(int x, int y);
    // The application whose receiver this object is while it lives; null when none.
    CRunApp* receiverApp = nullptr;
};
