// A label that shows the text of its key in the current language. It refreshes every time it becomes
// visible, so a label that was hidden during a language switch is right when it is shown again.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"

class ChangeLanguage : public engine::Component {
public:
    std::string m_strKeyCode;
    bool m_bTmpro = false;  // drives the world-space text (TextMesh) instead of the UI Text
    engine::Ref<engine::Text> m_txt;
    engine::Ref<engine::TextMesh> m_txtTmp;

    ~ChangeLanguage() override;

    // Sets the widget's text when both the widget and the localisation service exist (a label
    // without a key keeps its text).
    void SetLanguage();

    // Every label that exists now, hidden ones included.
    static const std::vector<ChangeLanguage*>& All() { return s_all; }

    void Awake() override;
    void OnEnable() override { SetLanguage(); }

protected:
    void Attached() override;

private:
    static inline std::vector<ChangeLanguage*> s_all;
};
