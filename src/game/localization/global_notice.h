// The persistent notice line: one for the whole run, above every scene. A notice pops in, pulses
// between white and red for 4 s and fades out. It also serves the server client's notices
// ("NETWORK_ERROR2").
//
//   notice::GlobalNotice::Instance->SetText(global::GetValue("NETWORK_ERROR2"), 0);
//
// The server client's hook class is already called GlobalNotice (game/server/global_notice.h), so the
// component lives in namespace notice.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

namespace notice {

class GlobalNotice : public engine::PersistentService<GlobalNotice, MyAction> {
public:
    static constexpr float kPulseTime = 4.0f;
    static constexpr float kFadeTime = 0.5f;
    static constexpr engine::Color kOrange{1, 0.5137255f, 0, 1};

    engine::Text* m_txt = nullptr;
    float m_y = 0;  // the line's resting height

    ~GlobalNotice() override;
    void OnDisable() override { m_run = 0; }
    // iType 1 white, 0 orange; other types keep the colour the line has.
    void SetText(const std::string& txt, int iType);
    bool IsShowing() const { return m_run != 0; }

protected:
    void ServiceAwake() override;

private:
    engine::Routine Run();
    engine::RoutineId m_run = 0;
    engine::Subscription m_subShow = 0;
};

}  // namespace notice
