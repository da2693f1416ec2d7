// The floating captions over the table, each from a pool of hidden world-space labels (when all are in
// use the caption is skipped):
//   TextCusion:  the cushion count as the cue ball touches cushions, and the stroke's success or failure;
//   TextGameMsg: the four-ball words (WOW, MISS, HIT, FAIL2, SHOT).
// The match's show seam puts the referee's captions on them; both read the camera from the match controller
// (m_mainCamera) to face it and to know whether the view is flipped.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/singleton.h"

namespace engine {
class TextMesh;
}

class TextCusion : public engine::Single<TextCusion> {
public:
    std::vector<engine::TextMesh*> m_pool;  // the scene's hidden labels

    void ShowText(int iNum, engine::Vector3 pos, int iType);
    // The caption's text and where it starts (tools and tests).
    static std::string Text(int iNum);
    static engine::Vector3 Place(int iNum, engine::Vector3 pos, int iType, bool flipped);
    // Whether it rises towards the camera's down rather than its up.
    static bool Reversed(engine::Vector3 pos, int iType, bool flipped);

    void Awake() override;

private:
    engine::Routine Run(engine::TextMesh* t, engine::Vector3 rise);
};

class TextGameMsg : public engine::Single<TextGameMsg> {
public:
    std::vector<engine::TextMesh*> m_pool;
    float m_fScale = 1;  // the labels' shown scale

    void ShowText(int iNum, engine::Vector3 pos);
    static std::string Key(int iNum);  // "WOW", "MISS", ...; empty for another code

    void Awake() override;

private:
    engine::Routine Run(engine::TextMesh* t, engine::Vector3 up);
};
