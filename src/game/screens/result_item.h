// The statistics rows of the results screen. Each row has one label per seat; a value rolls up from 0
// over 0.3 s, whole numbers without decimals and the average with three.
#pragma once

#include <vector>

#include "engine/core/game_object.h"

namespace engine {
class Text;
}

class ResultItem : public engine::Component {
public:
    static constexpr float kRoll = 0.3f;

    std::vector<engine::Text*> m_txt;  // label 0 for seat 0, label 1 for seat 1

    void InitData();
    void SetValue(int label, int value);
    void SetValue(int label, float value);

private:
    engine::Routine Roll(engine::Text* txt, double value, int decimals);
};

class ResultItemMgr : public engine::Component {
public:
    std::vector<ResultItem*> m_item;  // the six rows, in order

    void InitData(int row);
    void SetValue(int row, int seat, int value);
    void SetValue(int row, int seat, float value);
    void HideItem(int row);

private:
    ResultItem* Row(int row) const;
};
