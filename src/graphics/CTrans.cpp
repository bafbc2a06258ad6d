/*
 * Times a transition on the run's clock and draws an object's fade steps at the sprite's place.
 * start fixes the beginning and end, and getDeltaTime takes a new reading that getTimePos then
 * repeats without asking the clock.
 */
#include "graphics/CTrans.h"

#include <algorithm>

#include "app/CRunApp.h"
#include "app/IFrameRunner.h"
#include "graphics/CRenderer.h"
#include "graphics/CSprite.h"
#include "graphics/CTransitionData.h"
#include "run/CObject.h"
#include "run/CRun.h"

void CTrans::setApp(CRunApp* application) {
    app = application;
    clock = [application] {
        // The run is looked up at each reading, not captured, so the clock follows a change of
        // frame runner.
        CRun* run =
            application && application->frameRunner ? application->frameRunner->getRun() : nullptr;
        return run ? run->getAbsoluteTime() : 0.0;
    };
}

void CTrans::start(const CTransitionData& data, CRenderer* renderer, TransPictures pics, int type) {
    pictures = std::move(pics);
    es2renderer = renderer;
    tType = type;
    m_duration = data.transDuration > 0 ? data.transDuration : 1;
    m_initTime = m_currentTime = now();
    m_endTime = m_initTime + m_duration;
    m_running = m_starting = true;
}

bool CTrans::isCompleted() const {
    return !m_running || now() >= m_endTime;
}

int32_t CTrans::getDeltaTime() {
    // Started at 1000 for 500 ms and read at 1700, the time is held at 1500 and the answer is 500.
    m_currentTime = std::min(now(), m_endTime);
    return static_cast<int32_t>(m_currentTime - m_initTime);
}

int32_t CTrans::getTimePos() const {
    return static_cast<int32_t>(m_currentTime - m_initTime);
}

void CTrans::setTimePos(int32_t position) {
    // Shifts the start, not the current time: at 1300, position 100 puts the start at 1200.
    m_initTime = m_currentTime - position;
    m_endTime = m_initTime + m_duration;
}

void CFadeSprite::spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank*, int x, int y) {
    if (!renderer || !trans) return;
    const CObject* owner = sprite ? sprite->sprExtraInfo : nullptr;
    const bool fadeOut = owner && (owner->hoFlags & CObject::HOF_FADEOUT) != 0;
    // The steps draw relative to the sprite's position; the offset is reset so that later draws
    // are unaffected.
    renderer->setOriginOffset(x, y);
    trans->stepDraw(fadeOut ? 2 : 1);
    renderer->setOriginOffset(0, 0);
}
