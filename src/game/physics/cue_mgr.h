// On each cue model: which catalogue row it is, the stroke stats it gives, and the fitting of the
// model under the stick by row.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

struct CueFit {
    bool keepPosition = true;
    engine::Vector3 position, scale{10, 10, 10}, euler;
    bool fitted = false;  // false: the transform MakeCue gave stays
};

class CueMgr : public engine::Component {
public:
    int m_iIndex = 0;
    float m_fSpin = 0.08f;
    float m_fPower = 9;

    void SetCue(int iCue);
    // The local transform a model of that row is given under the stick.
    static CueFit Fit(int iCue);
};
