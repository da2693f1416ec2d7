// Arming a skill for the next stroke, and the skills' checks when the balls have stopped: the broken
// ball put back, the blade taken away, the balls' size given back.
#include "engine/core/time.h"
#include "engine/render/light.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"

void GameManager::OnClickSkill(int iSKillIndex) {
    if (bRunningBall) return;
    if (iSKillIndex < 0 || iSKillIndex >= static_cast<int>(global::skillDec.size())) return;
    if (m_bSkill) return;  // one skill a stroke
    // Online, the shooter's choice goes into the shot stream; the watcher arms the same skill from it.
    if (CheckMulti() && m_iTurnIndex == global::iMyIndex)
        Link().RecordAction(10, static_cast<float>(iSKillIndex), m_bTurnChange);
    else if (!CheckMulti() && m_tap)
        m_tap->RecordAction(10, static_cast<float>(iSKillIndex), m_bTurnChange);
    const int cueBall = CueBallIndex();
    if (global::gameMode.iType == GameType::FightMode)
        if (PlayerInfo* p = Panel(m_iTurnIndex)) p->ResetPower();
    TimeIntensity(0.1f, 5);
    Sound().PlaySnd(SNDUI::SKILL_START, 1);
    Sound().PlayVoice(SNDUI::KIHAP_POWER, m_iTurnIndex, 1);
    m_iSKillIndex = iSKillIndex;
    m_bSkill = true;
    Controls().ArmSkill(*this, iSKillIndex, cueBall);
    const SkillDec& dec = global::skillDec[static_cast<size_t>(iSKillIndex)];
    Show().Banner(dec.strName, dec.strDec, 0, 2.5f);
}

bool GameManager::BallsGrowing() const {
    for (int i = 0; i < m_iBallCount; ++i)
        if (BallBody* b = Ball(i); b && b->Growing()) return true;
    return false;
}

void GameManager::TimeIntensity(float, int count) {
    if (m_light) StartRoutine(BlinkLight(count));
}

// Each blink ramps the lamp down to dark and back over 0.1 s each way; the lamp keeps its own
// brightness as "full".
engine::Routine GameManager::BlinkLight(int count) {
    engine::Ref<engine::Component> alive(m_light);
    const float full = m_light->intensity > 0 ? m_light->intensity : 1;
    auto ramp = [&](float from, float to) -> engine::Routine {
        for (float t = 0; t < 0.1f;) {
            co_await engine::NextFrame();
            if (!alive) co_return;
            t += engine::Time::deltaTime();
            m_light->intensity = full * (from + (to - from) * std::min(1.0f, t / 0.1f));
        }
    };
    for (int i = 0; i < count && alive; ++i) {
        co_await ramp(1, 0);
        co_await ramp(0, 1);
    }
    if (alive) m_light->intensity = full;
}

engine::Routine GameManager::SkillStrokeEnd() {
    if (Controls().BrokenBall()) {
        Controls().ShardsBack(0.3f);
        co_await engine::WaitSeconds(0.3f);
        co_await engine::NextFrame();
        Vector3 at;
        if (Controls().RestoreBroken(*this, at)) {
            ShowEff(2, at);
            Sound().PlaySnd(SNDUI::SHINE, 1);
        }
        co_await engine::WaitSeconds(0.3f);
        co_await engine::NextFrame();
    }
    if (m_iSKillIndex == 2 && Controls().HideBlade()) {
        co_await engine::WaitSeconds(0.4f);
    } else if (m_iSKillIndex == 3) {
        for (int i = 0; i < m_iBallCount; ++i)
            if (BallBody* b = Ball(i); b && b->Object().activeSelf()) b->SetScaleNormal();
        co_await engine::WaitSeconds(0.4f);
    }
}
