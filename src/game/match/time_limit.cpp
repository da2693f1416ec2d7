/*
 * Counts down a stroke's time from engine tick counts and shows it as a row of segments that lose
 * their colour as the seconds go. InitTime starts a count and the routine that refills the row;
 * Update works out the time left from the start tick, greys segments through m_iIndex and calls
 * Timeout on the game manager at zero. ResetTime stops the count and hides the row. Awake must run
 * first, because the refill takes its colours from there.
 */
#include "game/match/time_limit.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/match/rules.h"

void TimeLimit::Awake() {
    for (int i = 0; i < kSegments; ++i)
        if (engine::Image* img = m_img[static_cast<size_t>(i)]) {
            m_color[static_cast<size_t>(i)] = img->color;
            img->color.a = 0;
        }
}

void TimeLimit::SetLimitTime(int iLimit) {
    m_iLimit = std::clamp(iLimit + 20, 1, kSegments);
}

void TimeLimit::InitTime() {
    for (engine::Image* img : m_img)
        if (img) img->color = kGrey;
    if (m_fill) StopRoutine(m_fill);
    m_fill = StartRoutine(FillSegments());
    m_iSec = m_iLimit - 1;
    m_iIndex = 0;
    m_fLimitTime = static_cast<float>(m_iLimit);
    m_startTickCount = engine::Time::TickCount();
    m_bPlayTime = true;
}

// The segments come back to their colours one per frame, in the order they will empty in reverse.
engine::Routine TimeLimit::FillSegments() {
    for (int k = m_iLimit - 1; k >= 0; --k) {
        // The limit may change while the segments fill (a seat's cue arriving online).
        if (k >= m_iLimit) continue;
        // With a limit of 20, step 0 is segment 10 when m_bRight is set and segment 19 otherwise;
        // the ten unused segments stay grey.
        const int i = SegmentAt(k);
        if (i < 0 || i >= kSegments) continue;
        StartRoutine(Tint(i, m_color[static_cast<size_t>(i)], 0.02f));
        co_await engine::NextFrame();
    }
    m_fill = 0;
}

engine::Routine TimeLimit::Tint(int index, engine::Color to, float seconds) {
    engine::Image* img = m_img[static_cast<size_t>(index)];
    if (!img) co_return;
    const engine::Color from = img->color;
    for (float t = 0; t < seconds;) {
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        img->color = engine::Color::Lerp(from, to, t / seconds);
    }
}

void TimeLimit::Grey(int index) {
    if (engine::Image* img = m_img[static_cast<size_t>(index)]) img->color = kGrey;
}

void TimeLimit::ResetTime() {
    if (m_fill) StopRoutine(m_fill);
    m_fill = 0;
    for (engine::Image* img : m_img)
        if (img) img->color.a = 0;
    m_bPlayTime = false;
    m_iSec = m_iLimit - 1;
    m_iIndex = 0;
    m_fLimitTime = static_cast<float>(m_iLimit);
}

void TimeLimit::Update() {
    if (!m_bPlayTime) return;
    GameManager* gm = GameManager::Instance;
    if (gm && gm->bRunningBall) return;
    const double elapsed = static_cast<double>(engine::Time::TickCount() - m_startTickCount) / 1000.0;
    m_fLimitTime = std::max(0.0f, static_cast<float>(m_iLimit - elapsed));
    s = static_cast<int>(m_fLimitTime);
    if (m_fLimitTime <= 0) {
        // Cleared before Timeout is called, so the next Update returns early and one count reports
        // its end once. The -1 differs from the 0 of the last second, which lets the last segment
        // go.
        m_bPlayTime = false;
        s = -1;
    }
    if (s != m_iSec) {
        // Every second that passed greys a segment; the newest one fades to grey.
        for (int sec = m_iSec; sec > s && m_iIndex < m_iLimit; --sec) {
            const int i = SegmentAt(m_iIndex);
            // Going from 19 to 16 in one long frame runs the loop for 19, 18 and 17: the first two
            // steps grey at once, the third fades.
            if (sec - 1 > s)
                Grey(i);
            else
                StartRoutine(Tint(i, kGrey, 0.2f));
            ++m_iIndex;
        }
        m_iSec = s;
        if (s <= 4 && gm) gm->Sound().PlaySnd(SNDUI::TIME_COUNT, 0.3f);
    }
    if (s == -1 && gm) gm->Timeout();
}
