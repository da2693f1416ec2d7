// The sliding banner: a bar sweeps in with a title and a sub-line, holds, and slides away. A new
// banner replaces the one on screen at once.
//
//   MsgPopup::Instance->ShowMsg(global::GetValue("STAGE_CLEAR"), "+30 EXP", 0, 1.5f);
#pragma once

#include <array>
#include <string>

#include "engine/core/singleton.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class MsgPopup : public engine::Single<MsgPopup, MyAction> {
public:
    engine::GameObject* m_line = nullptr;
    engine::Text* m_txtTitle = nullptr;
    engine::Text* m_txtSub = nullptr;
    // The banner's parts (shown and hidden); this component stays on its always-active holder.
    engine::GameObject* m_popup = nullptr;
    // Per part (line, title, sub): where it waits, where it holds, where it leaves to.
    std::array<engine::Vector3, 3> m_vInitPos{}, m_vMovePos{}, m_vEndPos{};

    void Awake() override;
    void ShowMsg(const std::string& strTitle, const std::string& strSub, float iStartDelay, float iDelay);
    void ShowQuickMsg(const std::string& strTitle, const std::string& strSub, float iStartDelay,
                      float iDelay);

private:
    struct Timing {
        float time, titleDelay, subDelay;
    };
    void Begin(const std::string& title, const std::string& sub, float startDelay, float delay, Timing t);
    engine::Routine Run(float startDelay, float delay, Timing t);
    std::array<engine::GameObject*, 3> Parts() const;
};
