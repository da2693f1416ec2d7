#include "game/match/rules.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/match/four_ball_rules.h"
#include "game/match/game_manager.h"
#include "game/match/global.h"
#include "game/match/table_sound.h"
#include "game/match/three_ball_rules.h"

std::unique_ptr<ShotRules> MakeShotRules(int iMode) {
    if (iMode == GameMode::FourBall) return std::make_unique<FourBallRules>();
    return std::make_unique<ThreeBallRules>();
}

namespace referee {

namespace {
// The large caption: shown at once, held, then faded out.
engine::Routine TimeFadeout(engine::Text* txt) {
    engine::Ref<engine::Component> alive(txt);
    co_await engine::WaitSeconds(0.1f);
    if (!alive) co_return;
    txt->color.a = 1;
    co_await engine::WaitSeconds(0.3f);
    for (float t = 0; t < 0.5f;) {
        co_await engine::NextFrame();
        if (!alive) co_return;
        t += engine::Time::deltaTime();
        txt->color.a = 1 - std::min(1.0f, t / 0.5f);
    }
}
}  // namespace

void Caption(GameManager& gm, int iNum, engine::Vector3 pos) {
    gm.Rules().m_verdict.captions.push_back(iNum);
    if (RefereeShow::cushionText) RefereeShow::cushionText(iNum, pos, 0);
}

void GameMsg(GameManager& gm, int iNum, engine::Vector3 pos) {
    gm.Rules().m_verdict.captions.push_back(iNum);
    if (RefereeShow::gameMsg) RefereeShow::gameMsg(iNum, pos);
}

void EffText(GameManager& gm, const std::string& key) {
    gm.Rules().m_verdict.caption = key;
    if (!gm.m_txtEff) return;
    gm.m_txtEff->text = global::GetValue(key);
    gm.m_txtEff->color.a = 0;
    gm.m_txtEff->gameObject().SetActive(true);
    gm.StartRoutine(TimeFadeout(gm.m_txtEff));
}

std::string Format(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

void Banner(GameManager& gm, const std::string& title, const std::string& sub, float delay, float hold,
            const std::vector<std::string>& args, bool quick) {
    StrokeVerdict& v = gm.Rules().m_verdict;
    v.bannerTitle = title;
    v.bannerSub = sub;
    const std::string t = global::GetValue(title), s = Format(global::GetValue(sub), args);
    if (quick) {
        if (RefereeShow::quickBanner) RefereeShow::quickBanner(t, s, delay, hold);
    } else if (GameManager::ShowBanner) {
        GameManager::ShowBanner(t, s, delay, hold);
    }
}

void Voice(int id, int seat, float volume) {
    if (RefereeShow::voice)
        RefereeShow::voice(id, seat, volume);
    else
        TableSound::PlaySnd(id, volume);
}

void Cheer(GameManager& gm) {
    Voice(RefereeSnd::YES_1 + engine::Random::Shared().Range(0, 4), gm.m_iTurnIndex, 0.3f);
}

}  // namespace referee
