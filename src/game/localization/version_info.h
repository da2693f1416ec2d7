// The settings page's version label.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

class VersionInfo : public engine::Component {
public:
    engine::Text* m_txt = nullptr;  // its own text when null

    void Start() override;
};
