// A hold-to-fine-aim button of the match screen: while pressed the cue is in its fine mode and turns a
// small step every frame in the button's direction.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/pointer_events.h"

class CueController;

class SensitiveMgr : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    float iType = 0.05f;  // degrees per frame; the sign is the direction
    bool isMouseDown = false;
    CueController* m_cue = nullptr;  // the scene's cue when null

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDisable() override;
    void Update() override;

    void Press();
    void Release();

private:
    CueController* Cue() const;
};
