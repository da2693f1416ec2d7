/*
 * Switches the waiting panel between its two waiting buttons and the exit button, and runs the
 * text animation as a single routine. m_bShow tells that routine to go on or end, and m_anim keeps
 * ShowButton from starting a second one.
 */
#include "game/online/multi_popup.h"

#include "engine/core/routine.h"
#include "engine/ui/text.h"

void MultiPopup::Awake() {
    for (engine::GameObject* b : m_btn)
        if (b) b->SetActive(false);
}

bool MultiPopup::Animating() const {
    return m_anim != 0 && engine::RoutineScheduler::IsRunning(m_anim);
}

void MultiPopup::ShowButton(bool bShow) {
    if (m_btn[0]) m_btn[0]->SetActive(bShow);
    if (m_btn[1]) m_btn[1]->SetActive(bShow);
    if (m_btn[2]) m_btn[2]->SetActive(false);
    m_bShow = bShow;
    // Stopping is m_bShow going false: the routine ends at its next frame.
    if (bShow && !Animating() && gameObject().activeInHierarchy()) m_anim = StartRoutine(Animate());
}

void MultiPopup::ShowExitButton(bool) {
    m_bShow = false;
    gameObject().SetActive(true);
    if (Animating()) StopRoutine(m_anim);
    m_anim = 0;
    if (m_btn[0]) m_btn[0]->SetActive(false);
    if (m_btn[1]) m_btn[1]->SetActive(false);
    if (m_btn[2]) m_btn[2]->SetActive(true);
}

engine::Routine MultiPopup::Animate() {
    for (;;) {
        for (const char* frame : kFrames) {
            // Read before each text, so after a stop the last text stays and the routine ends
            // within 0.2 s.
            if (!m_bShow) co_return;
            if (m_txt) m_txt->text = frame;
            co_await engine::WaitSeconds(kFrameSeconds);
        }
    }
}
