// The player's corner of the top bar: name, picture and level bar.
#pragma once

#include <functional>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/my_level_gage.h"

class TopMyInfo : public engine::Component {
public:
    MyLevelGage* m_gage = nullptr;
    engine::Text* m_txtName = nullptr;
    engine::Image* m_img = nullptr;

    static inline std::function<void()> refresh;

    void Awake() override;
    void Start() override { Refresh(); }
    void OnDestroy() override;
    void Refresh();
};
