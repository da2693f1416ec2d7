#include "game/screens/top_my_info.h"

#include <string>

#include "game/player/grade.h"
#include "game/player/my_info.h"

void TopMyInfo::Refresh() {
    const MyInfo* me = MyInfo::current.get();
    if (!me) return;
    const int level = me->GetLevel();
    if (m_gage)
        m_gage->InitGage(static_cast<float>(Grade::GetGrade(level - 1)),
                         static_cast<float>(Grade::GetGrade(level)), static_cast<float>(me->Info.iExp),
                         level);
    if (m_txtName) m_txtName->text = me->Info.name;
    const std::string pic = "image/character/pic_" + std::to_string(me->Info.iPic);
    if (m_img && engine::Image::HasSprite(pic)) m_img->sprite = pic;
}
