/*
 * Animates the result figures as routines on each row. ResultItemMgr turns a row number into a
 * ResultItem and forwards the call; the row shows zero at once and starts a Roll that rewrites the
 * label each frame.
 */
#include "game/screens/result_item.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace {
std::string Format(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
}  // namespace

void ResultItem::InitData() {
    // Rolls are stopped before clearing, or a running one would write its number back on the next
    // frame.
    StopAllRoutines();
    for (engine::Text* t : m_txt)
        if (t) t->text.clear();
}

void ResultItem::SetValue(int label, int value) {
    if (label < 0 || label >= static_cast<int>(m_txt.size()) || !m_txt[static_cast<size_t>(label)]) return;
    // Shows 0 straight away, as Roll waits a frame before its first write.
    m_txt[static_cast<size_t>(label)]->text = Format(0, 0);
    StartRoutine(Roll(m_txt[static_cast<size_t>(label)], value, 0));
}

void ResultItem::SetValue(int label, float value) {
    if (label < 0 || label >= static_cast<int>(m_txt.size()) || !m_txt[static_cast<size_t>(label)]) return;
    m_txt[static_cast<size_t>(label)]->text = Format(0, 3);
    StartRoutine(Roll(m_txt[static_cast<size_t>(label)], value, 3));
}

engine::Routine ResultItem::Roll(engine::Text* txt, double value, int decimals) {
    for (float e = 0; e < kRoll;) {
        co_await engine::NextFrame();
        e += engine::Time::deltaTime();
        // The cap handles a frame that overshoots: 0.35 s of 0.3 s counts as 1. Halfway, at 0.15
        // s, a value of 10 reads 5.
        txt->text = Format(value * std::min(1.0f, e / kRoll), decimals);
    }
    txt->text = Format(value, decimals);
}

ResultItem* ResultItemMgr::Row(int row) const {
    // An unknown row gives null, which the public methods ignore.
    return row >= 0 && row < static_cast<int>(m_item.size()) ? m_item[static_cast<size_t>(row)] : nullptr;
}

void ResultItemMgr::InitData(int row) {
    if (ResultItem* r = Row(row)) {
        r->gameObject().SetActive(true);
        r->InitData();
    }
}

void ResultItemMgr::SetValue(int row, int seat, int value) {
    if (ResultItem* r = Row(row)) r->SetValue(seat, value);
}

void ResultItemMgr::SetValue(int row, int seat, float value) {
    if (ResultItem* r = Row(row)) r->SetValue(seat, value);
}

void ResultItemMgr::HideItem(int row) {
    if (ResultItem* r = Row(row)) r->gameObject().SetActive(false);
}
