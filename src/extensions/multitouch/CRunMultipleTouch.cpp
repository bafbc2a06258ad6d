// The multi-touch extension's slots, pinch, stroke recording and templates.
#include "extensions/multitouch/CRunMultipleTouch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "extensions/CExtension.h"
#include "graphics/CSpriteGen.h"
#include "run/CRun.h"

namespace {

// The bounds are tested before the cast because converting a double outside the 32-bit range is
// undefined in C++. Each test is written as a negated comparison so that NaN, which fails both,
// takes the early return too and gives the lowest integer. In range, the cast drops the fraction
// toward zero: 12.9 gives 12 and -0.5 gives 0.
int32_t truncated(double v) {
    if (!(v > std::numeric_limits<int32_t>::min()) || !(v < std::numeric_limits<int32_t>::max()))
        return v > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A decimal integer: leading blanks, an optional sign, digits; no digits gives 0. Values past
// the 32-bit range stop at its ends.
int32_t parseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    // One sign at most is taken, so "-+5" stops at the "+" and gives 0.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int64_t v = 0;
    // The cap at 2^32 inside the loop keeps a long run of digits from overflowing the 64-bit
    // value, while staying above the 32-bit range so that the final clamp still sees an excess.
    // "99999999999" is held at 4294967296 and then clamped to 2147483647.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (s[i] - '0'), int64_t{1} << 32);
    v = negative ? -v : v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The points of a stroke line: "(x,y)" groups after the first "=".
void readStroke(std::string_view line, int id, std::vector<GPoint>& points) {
    // A line "0=(3,4)(5,6)" read with id 1 appends (3,4) and (5,6), both marked as stroke 1; the
    // key before the "=" is not used. A group cut short ends the reading, and the points already
    // appended stay.
    size_t pos = line.find('=');
    while (pos != std::string_view::npos) {
        const size_t open = line.find('(', pos);
        if (open == std::string_view::npos) break;
        const size_t comma = line.find(',', open);
        if (comma == std::string_view::npos) break;
        const size_t close = line.find(')', comma);
        if (close == std::string_view::npos) break;
        points.push_back({static_cast<double>(parseInt(line.substr(open + 1, comma - open - 1))),
                          static_cast<double>(parseInt(line.substr(comma + 1, close - comma - 1))),
                          id});
        pos = close;
    }
}

}  // namespace

std::unique_ptr<CRunExtension> CRunMultipleTouch::make() {
    return std::make_unique<CRunMultipleTouch>();
}

CRunMultipleTouch::~CRunMultipleTouch() {
    // The application holds a plain pointer to this object, so it must be emptied here if
    // destroyRunObject has not run. After destroyRunObject, receiverApp is null and nothing is
    // left to do.
    if (receiverApp && receiverApp->touches == this) receiverApp->touches = nullptr;
}

bool CRunMultipleTouch::createRunObject(CFile* file, const CCreateObjectInfo&, int) {
    std::string templates;
    if (file) {
        // The fields are read in stored order: width, height, flags, depth, then the template
        // text. The flags must be known before recognitionOn() is asked below.
        const int16_t width = file->readAShort();
        const int16_t height = file->readAShort();
        flags = static_cast<uint32_t>(file->readAInt());
        // A depth of 0 would leave no stroke to drop when the first one is recorded.
        depth = std::clamp<int32_t>(file->readAShort(), 1, MAX_DEPTH);
        templates = file->readAString();
        if (file->hasError()) LOG_INFO("Multi-touch: creation data cut short");
        if (ho) {
            ho->hoImgWidth = width;
            ho->hoImgHeight = height;
        }
    }
    newTouchCount = endTouchCount = movedTouchCount = newGestureCount = -1;
    lastTouch = lastNewTouch = lastEndTouch = -1;
    pitch1 = pitch2 = touchCaptured = -1;
    if (recognitionOn()) {
        // The recognizer has to exist before addGestures, which drops its lines without one. With
        // recognition off, the template text just read is not kept.
        createRecognizer();
        addGestures(getStrings(templates));
        touchArray.emplace();
    }
    touches.fill(TouchSlot{});
    gestureName.clear();
    gesturePercent = 0;
    if (ho) receiverApp = ho->getApplication();
    // The object takes the receiver's place from any earlier holder, after its slots have been
    // emptied.
    if (receiverApp) receiverApp->touches = this;
    return true;
}

void CRunMultipleTouch::destroyRunObject(bool) {
    // Another object may have taken the receiver's place since: only our own place is emptied.
    if (receiverApp && receiverApp->touches == this) receiverApp->touches = nullptr;
    receiverApp = nullptr;
}

int CRunMultipleTouch::handleRunObject() {
    // The countdown keeps a begin or end visible to the numbered touch conditions for a short
    // while: 2 at the event, 1 after the next tick, 0 after the one following.
    for (TouchSlot& s : touches) {
        if (s.tNew > 0) --s.tNew;
        if (s.tEnd > 0) --s.tEnd;
    }
    return 0;
}

int32_t CRunMultipleTouch::stamp() const {
    // Handlers store this count with the time of an event, and the conditions later compare it
    // with the current one to tell whether the event belongs to the present game step.
    return ho ? ho->getEventCount() : 0;
}

void CRunMultipleTouch::raise(int event) {
    if (ho) ho->generateEvent(event, 0);
}

int CRunMultipleTouch::slotOf(int64_t id) const {
    for (int i = 0; i < SLOTS; ++i)
        if (touches[static_cast<size_t>(i)].touche == id) return i;
    return -1;
}

bool CRunMultipleTouch::isInZone(int x, int y) const {
    if (!ho) return false;
    // The differences are taken in 64 bits because far apart coordinates could overflow 32. The
    // right and bottom edges are outside: a zone at (100,50) sized 200 by 100 holds (299,149) but
    // not (300,150).
    const int64_t dx = int64_t{x} - ho->hoX, dy = int64_t{y} - ho->hoY;
    return dx >= 0 && dx < ho->hoImgWidth && dy >= 0 && dy < ho->hoImgHeight;
}

void CRunMultipleTouch::recordPoint(int x, int y) {
    if (!touchArray || touchArray->empty() || !isInZone(x, y)) return;
    // Both coordinates are pushed together, so a stroke's length stays even, as recognize expects
    // when it reads pairs.
    touchArray->back().push_back(x - ho->hoX);
    touchArray->back().push_back(y - ho->hoY);
}

bool CRunMultipleTouch::touchBegan(const PlatformTouch& touch) {
    int n = -1;
    for (int i = 0; i < SLOTS && n < 0; ++i) {
        const TouchSlot& s = touches[static_cast<size_t>(i)];
        if (s.touche == touch.id) return true;
        if (!s.touche) n = i;
    }
    // With all ten slots held the touch gets none, so slotOf finds nothing for its later moves and
    // end, and those are ignored.
    if (n < 0) return true;
    const int32_t x = truncated(touch.x), y = truncated(touch.y);
    TouchSlot& s = touches[static_cast<size_t>(n)];
    s.touche = touch.id;
    s.x = s.startX = s.dragX = x;
    s.y = s.startY = s.dragY = y;
    s.tNew = 2;
    lastTouch = lastNewTouch = n;
    newTouchCount = stamp();

    // The first finger becomes pitch1 and the second pitch2, which forms the pinch; the distance
    // kept at that moment is the base of the scale expression. A further finger while both are set
    // breaks the pinch, and the one after that starts again as pitch1.
    if (pitch1 < 0) {
        pitch1 = n;
    } else if (pitch2 < 0) {
        pitch2 = n;
        raise(CND_NEWPITCH);
        newPitchCount = stamp();
        pitchDistance = getDistance();
    } else {
        pitch1 = pitch2 = -1;
    }

    if (recognitionOn() && touchArray) {
        // Room is made before the new stroke is added, so at most depth strokes remain: with a
        // depth of 3 and three stored, the oldest goes first.
        if (static_cast<int32_t>(touchArray->size()) >= depth && !touchArray->empty())
            touchArray->erase(touchArray->begin());
        // A stroke is added even for a touch outside the zone; it starts empty, and recognize
        // skips it if it stays so.
        touchArray->emplace_back();
        if (isInZone(x, y)) {
            s.xPrevious = x;
            s.yPrevious = y;
            recordPoint(x, y);
            // Points are recorded for one touch at a time. A later touch starting in the zone
            // takes over the capture, and the moves of the earlier one are no longer stored.
            touchCaptured = n;
        }
    }

    raise(CND_NEWTOUCH);
    raise(CND_NEWTOUCHANY);
    const CRunApp* app = ho ? ho->getApplication() : nullptr;
    callObjectConditions(x - (app ? app->parentX : 0), y - (app ? app->parentY : 0));
    return true;
}

void CRunMultipleTouch::touchMoved(const PlatformTouch& touch) {
    const int n = slotOf(touch.id);
    if (n < 0) return;
    const int32_t x = truncated(touch.x), y = truncated(touch.y);
    const CRunApp* app = ho ? ho->getApplication() : nullptr;
    TouchSlot& s = touches[static_cast<size_t>(n)];
    s.x = x - (app ? app->parentX : 0);
    s.y = y - (app ? app->parentY : 0);
    s.dragX = x;
    s.dragY = y;
    lastTouch = n;
    movedTouchCount = stamp();
    // A move that truncates to the pixel recorded last adds no point, so a resting finger does not
    // fill the stroke with duplicates.
    if (recognitionOn() && n == touchCaptured && (x != s.xPrevious || y != s.yPrevious)) {
        s.xPrevious = x;
        s.yPrevious = y;
        recordPoint(x, y);
    }
    raise(CND_TOUCHMOVED);
}

void CRunMultipleTouch::touchEnded(const PlatformTouch& touch) {
    const int n = slotOf(touch.id);
    if (n < 0) return;
    const int32_t x = truncated(touch.x), y = truncated(touch.y);
    TouchSlot& s = touches[static_cast<size_t>(n)];
    s.x = s.dragX = x;
    s.y = s.dragY = y;
    // The slot is freed before the events are raised, so their conditions see the touch as no
    // longer active. Its positions remain, and expressions can still read where it ended.
    s.touche.reset();
    s.tEnd = 2;
    lastTouch = lastEndTouch = n;
    endTouchCount = stamp();
    if (pitch1 == n)
        pitch1 = -1;
    else if (pitch2 == n)
        pitch2 = -1;
    if (recognitionOn() && n == touchCaptured) {
        touchCaptured = -1;
        // The lifting point completes the stroke unless the last move already recorded it.
        if (x != s.xPrevious || y != s.yPrevious) recordPoint(x, y);
    }
    raise(CND_ENDTOUCH);
    raise(CND_ENDTOUCHANY);
}

void CRunMultipleTouch::resetTouches() {
    for (int n = 0; n < SLOTS; ++n) {
        TouchSlot& s = touches[static_cast<size_t>(n)];
        // Held slots are ended in slot order at the position last seen, since no platform touch
        // gives a new one; free slots raise nothing.
        if (!s.touche) continue;
        s.touche.reset();
        s.tEnd = 2;
        lastTouch = lastEndTouch = n;
        endTouchCount = stamp();
        raise(CND_ENDTOUCH);
        raise(CND_ENDTOUCHANY);
    }
}

int32_t CRunMultipleTouch::getDistance() const {
    if (pitch1 < 0 || pitch2 < 0) return -1;
    const TouchSlot& a = touches[static_cast<size_t>(pitch1)];
    const TouchSlot& b = touches[static_cast<size_t>(pitch2)];
    // Doubles keep the squares from overflowing. Fingers at (10,10) and (13,14) give 5.
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    return truncated(std::sqrt(dx * dx + dy * dy));
}

void CRunMultipleTouch::createRecognizer() {
    // An existing recognizer is kept, with its templates, so callers may ask for it repeatedly.
    // With recognition off none is made, and the pointer may stay null.
    if (recognitionOn() && !recognizer) recognizer = std::make_unique<PDollarRecognizer>();
}

std::vector<std::string> CRunMultipleTouch::getStrings(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // The LF of a CR LF pair is stepped over, or it would add an empty line. Blank lines in
        // the text are kept: "a\r\n\r\nb" gives "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void CRunMultipleTouch::addGestures(const std::vector<std::string>& lines) {
    if (!recognizer) return;
    size_t i = 0;
    while (i < lines.size()) {
        const std::string& header = lines[i++];
        const size_t open = header.find('[');
        if (open == std::string::npos) continue;
        const size_t close = header.find(']', open);
        // A header without its "]" names nothing: its stroke lines are skipped with it.
        const bool named = close != std::string::npos;
        std::vector<GPoint> points;
        int stroke = 0;
        // Lines with "=" right after the header are its strokes, numbered from 0; the first line
        // without one ends the template. "[V]", "0=(0,0)(5,9)", "1=(5,9)(10,0)" gives V four
        // points in strokes 0 and 1.
        for (; i < lines.size() && lines[i].find('=') != std::string::npos; ++i)
            if (named) readStroke(lines[i], stroke++, points);
        if (!named) continue;
        const std::string name = header.substr(open + 1, close - open - 1);
        // A template without points would never match: the recognizer drops it.
        if (recognizer->AddGesture(name, points) < 0)
            LOG_INFO("Multi-touch: gesture \"%s\" has no size and is left out", name.c_str());
    }
}

void CRunMultipleTouch::recognize(int count, std::optional<std::string_view> name) {
    createRecognizer();
    std::vector<GPoint> points;
    if (touchArray) {
        const int strokes = static_cast<int>(touchArray->size());
        // Strokes are taken from the newest backwards, and the newest gets stroke id 0. With five
        // stored and a count of 2, indexes 4 and 3 are used.
        for (int i = 0; i < count && i < strokes; ++i) {
            const std::vector<int32_t>& stroke =
                (*touchArray)[static_cast<size_t>(strokes - 1 - i)];
            if (stroke.size() < 2) continue;
            for (size_t k = 0; k + 1 < stroke.size(); k += 2)
                points.push_back(
                    {static_cast<double>(stroke[k]), static_cast<double>(stroke[k + 1]), i});
        }
    }
    if (points.size() < 2 || !recognizer) {
        gesturePercent = 0;
        gestureName.clear();
        return;
    }
    recognizer->Recognize(points, name);
    // The results are copied before the event is raised, so that its handlers read the new name
    // and score. A negative number means no match and raises nothing.
    gestureNumber = recognizer->gestureNumber;
    gesturePercent = recognizer->gesturePercent;
    gestureName = recognizer->gestureName;
    if (gestureNumber >= 0) {
        newGestureCount = stamp();
        raise(CND_NEWGESTURE);
    }
}

void CRunMultipleTouch::setRecognition(bool on, int32_t newDepth) {
    depth = std::clamp<int32_t>(newDepth, 1, MAX_DEPTH);
    if (on)
        flags |= FLAG_RECOGNITION;
    else
        flags &= ~FLAG_RECOGNITION;
    if (on && !touchArray) touchArray.emplace();
    // Stored strokes are dropped whether recognition goes on or off. A touch still captured then
    // finds an empty list, and recordPoint ignores its points until another touch adds a stroke.
    if (touchArray) touchArray->clear();
}

void CRunMultipleTouch::loadTemplates(const std::string& fileName) {
    CRunApp* app = ho ? ho->getApplication() : nullptr;
    if (!app) return;
    const std::optional<std::vector<uint8_t>> data = app->loadResourceData(fileName);
    if (!data || data->empty()) return;
    createRecognizer();
    const std::string text = CRunApp::stringGuessingEncoding(*data);
    if (text.empty()) return;
    std::vector<std::string> lines;
    size_t start = 0;
    // Lines are split at LF alone. A CR left at the end does no harm, because the parsing reads
    // only what lies between the brackets. The new templates join those already loaded.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    addGestures(lines);
}

void CRunMultipleTouch::clearGestures() {
    if (!recognitionOn()) return;
    createRecognizer();
    // The pointer cannot be null here: recognition is on, so createRecognizer has made one if
    // there was none.
    recognizer->ClearGestures();
}
