/*
 * Copies the current player's level progress, name and picture into whichever widgets are given,
 * and changes nothing without a player.
 */
#include "game/screens/top_my_info.h"

#include <string>

#include "game/player/grade.h"
#include "game/player/my_info.h"

void ShowPlayer(MyLevelGage* gage, engine::Text* name, engine::Image* picture) {
    const MyInfo* me = MyInfo::current.get();
    if (!me) return;
    const int level = me->GetLevel();
    // At level 5 the gauge runs from GetGrade(4) to GetGrade(5).
    if (gage)
        gage->InitGage(static_cast<float>(Grade::GetGrade(level - 1)),
                       static_cast<float>(Grade::GetGrade(level)), static_cast<float>(me->Info.iExp), level);
    if (name) name->text = me->Info.name;
    const std::string pic = "image/character/pic_" + std::to_string(me->Info.iPic);
    // An unknown picture number keeps the sprite already shown.
    if (picture && engine::Image::HasSprite(pic)) picture->sprite = pic;
}

void TopMyInfo::Refresh() {
    ShowPlayer(m_gage, m_txtName, m_img);
}
