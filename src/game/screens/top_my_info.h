// The player's corner of the top bar: name, picture and level bar.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/my_level_gage.h"

// The local player's level bar, name and picture ("image/character/pic_{n}"; kept when that picture does
// not exist) as the top bar and the profile page both show them. Missing parts are skipped.
void ShowPlayer(MyLevelGage* gage, engine::Text* name, engine::Image* picture);

class TopMyInfo : public engine::Single<TopMyInfo> {
public:
    MyLevelGage* m_gage = nullptr;
    engine::Text* m_txtName = nullptr;
    engine::Image* m_img = nullptr;

    // Other screens call it after changing the player's name, picture or level; nothing without a top bar.
    static void refresh() {
        if (Instance) Instance->Refresh();
    }

    void Start() override { Refresh(); }
    void Refresh();
};
