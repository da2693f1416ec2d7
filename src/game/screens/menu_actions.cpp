/*
 * Slides the main menu's cards and panels between resting places and spots out of view. Each
 * animated step first stops the earlier action with the same tag on that object, then either sets
 * the position at once or starts a new delayed move, so a quick change of direction leaves no two
 * moves competing. Panels are activated before they slide in, and the online rule and room panels
 * are switched off by a completion callback once they have slid out. Unassigned objects are
 * skipped throughout.
 */
#include "game/screens/menu_actions.h"

#include <algorithm>

#include "game/core/global.h"

using engine::GameObject;
using engine::RectTransform;

namespace menumotion {
void Place(GameObject* g, float x, float y) {
    if (!g) return;
    // With a RectTransform the anchored position is set; otherwise x and y are local coordinates
    // and the depth z is kept.
    if (auto* rt = g->GetComponent<RectTransform>())
        rt->anchoredPosition = {x, y};
    else
        g->transform().SetLocalPosition({x, y, g->transform().localPosition().z});
}
}  // namespace menumotion

namespace {
// Offsets in use: 0..2 for the card moves, 10 for the centre card's scale, 20 and 21 for the rule
// halves, 30 for the room panel, 40 and 41 for the practice halves. A new motion needs a free
// offset, or stopping one would stop the other.
constexpr int kTagBase = 7100;  // tags of the menu's moves, one per object and kind
}

// Main menu cards.

void MainMenuAction::Start() {
    // Before the first match of the run the cards fly in; on a return the menu places them itself.
    if (global::gameMode.iMenu == MenuMode::None) Show(0);
}

void MainMenuAction::Place(int k, float x, float y) {
    GameObject* g = m_Menu[static_cast<size_t>(k)];
    if (!g) return;
    // A move still running or waiting on its delay would carry the card away from the spot set
    // here.
    StopAction(kTagBase + k, g);
    menumotion::Place(g, x, y);
}

// Starts from wherever the card is now, so a card caught halfway turns round without a jump.
void MainMenuAction::Move(int k, float x, float y, float time, float delay) {
    GameObject* g = m_Menu[static_cast<size_t>(k)];
    if (!g) return;
    StopAction(kTagBase + k, g);
    MoveTo(g, x, y, 0, time, delay, kTagBase + k, EaseAct::EaseBackOut);
}

void MainMenuAction::Show(int t) {
    for (GameObject* g : m_Menu)
        if (g) g->SetActive(true);
    // First entrance: the side cards start at x -1871 and 1871 and slide in after 0.1 s, while the
    // centre card waits in place at zero scale and grows after 0.5 s.
    if (t == 0) {
        Place(0, 0, kY);
        Place(1, -1871, kY);
        Place(2, 1871, kY);
        if (m_Menu[0]) {
            m_Menu[0]->transform().SetLocalScale({0, 0, 1});
            StopAction(kTagBase + 10, m_Menu[0]);
            ScaleTo(m_Menu[0], 1, 1, 1, 0.5f, 0.5f, kTagBase + 10, EaseAct::EaseBackOut);
        }
        Move(1, -kSide, kY, 0.7f, 0.1f);
        Move(2, kSide, kY, 0.7f, 0.1f);
        return;
    }
    // The entrance may have been cut short while the centre card was still growing, so its scale
    // is stopped and set to full size.
    if (m_Menu[0]) {
        StopAction(kTagBase + 10, m_Menu[0]);
        m_Menu[0]->transform().SetLocalScale({1, 1, 1});
    }
    static constexpr float kDelays[3][3] = {{0.1f, 0.2f, 0.3f}, {0.2f, 0.3f, 0.1f}, {0.2f, 0.1f, 0.3f}};
    // Row t - 1 holds the delays for centre, left and right. Back from missions (t = 2) gives 0.2,
    // 0.3 and 0.1, so the right card, last to leave in Hide(1), is first to return.
    const float* d = kDelays[std::clamp(t, 1, 3) - 1];
    Move(0, 0, kY, 0.5f, d[0]);
    Move(1, -kSide, kY, 0.5f, d[1]);
    Move(2, kSide, kY, 0.5f, d[2]);
}

void MainMenuAction::Hide(int i, bool bFast) {
    struct Target {
        float x, y, delay;
    };
    // Choice 0 drops the cards below the screen, 1 sends them left, and any other value sends them
    // right. The delays stagger them: for 1 the left card leads at 0.1 s and the right one follows
    // last at 0.3 s.
    std::array<Target, 3> to{};
    if (i == 0)
        to = {{{0, -2000, 0.1f}, {-kSide, -2000, 0.3f}, {kSide, -2000, 0.2f}}};
    else if (i == 1)
        to = {{{-2000, kY, 0.2f}, {-2000, kY, 0.1f}, {-2000, kY, 0.3f}}};
    else
        to = {{{2000, kY, 0.2f}, {2000, kY, 0.3f}, {2000, kY, 0.1f}}};
    for (int k = 0; k < 3; ++k) {
        const Target& t = to[static_cast<size_t>(k)];
        if (bFast)
            Place(k, t.x, t.y);
        else
            Move(k, t.x, t.y, 0.5f, t.delay);
    }
}

void MainMenuAction::HideNow() {
    for (int k = 0; k < 3; ++k) Place(k, 0, -2000);
}

// Online rule choice.

void MenuModeAction::Show(float d) {
    for (int k = 0; k < 2; ++k) {
        GameObject* g = m_mode[static_cast<size_t>(k)];
        if (!g) continue;
        g->SetActive(true);
        StopAction(kTagBase + 20 + k, g);
        // Put back outside first, so the halves enter from opposite sides even if an earlier Hide
        // was interrupted.
        menumotion::Place(g, k == 0 ? -2000.0f : 2000.0f, -30);
        MoveTo(g, k == 0 ? -650.0f : 650.0f, -30, 0, 0.5f, d, kTagBase + 20 + k, EaseAct::EaseBackOut);
    }
}

void MenuModeAction::Hide() {
    for (int k = 0; k < 2; ++k) {
        GameObject* g = m_mode[static_cast<size_t>(k)];
        if (!g) continue;
        StopAction(kTagBase + 20 + k, g);
        GameObject* panel = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr;
        onCompleteDele done = nullptr;
        // Both halves take 0.3 s without delay, so one callback on the second is enough to switch
        // off their shared parent. The completed check keeps the panel active if the move did not
        // run to its end, as when Show takes over.
        if (k == 1 && panel)
            done = [panel](float, int, GameObject*, bool completed) {
                if (completed) panel->SetActive(false);
            };
        MoveTo(g, k == 0 ? -2000.0f : 2000.0f, -30, 0, 0.3f, 0, kTagBase + 20 + k, EaseAct::EaseBackOut,
               done);
    }
}

// Room levels.

void MenuLevelAction::ScrollToStart() {
    if (!m_contents) return;
    // Leftover scrolling speed would otherwise carry the list away from the start again.
    m_contents->StopMovement();
    m_contents->SetHorizontalNormalizedPosition(0);
}

void MenuLevelAction::Show(float d) {
    if (!m_mode) return;
    GameObject* panel = m_mode->transform().parent() ? &m_mode->transform().parent()->gameObject() : nullptr;
    // Hide switches this parent off, so it has to be active again before the content can be seen
    // moving.
    if (panel) panel->SetActive(true);
    m_mode->SetActive(true);
    StopAction(kTagBase + 30, m_mode);
    menumotion::Place(m_mode, kAway, 0);
    ScrollToStart();
    MoveTo(m_mode, 0, 0, 0, 0.4f, d, kTagBase + 30, EaseAct::EaseExponentialOut);
}

void MenuLevelAction::Hide() {
    if (!m_mode) return;
    ScrollToStart();
    StopAction(kTagBase + 30, m_mode);
    GameObject* panel = m_mode->transform().parent() ? &m_mode->transform().parent()->gameObject() : nullptr;
    MoveTo(m_mode, kAway, 0, 0, 0.2f, 0, kTagBase + 30, EaseAct::EaseSineOut,
           [panel](float, int, GameObject*, bool completed) {
               if (completed && panel) panel->SetActive(false);
           });
}

// Practice choice.

void MenuPracticeAction::Show(float d, bool bFast) {
    // Both halves come from the left and cover the same distance, -3300 to -650 and -2000 to 650,
    // each 2650 units, so they keep their spacing on the way.
    static constexpr float kFrom[2] = {-3300, -2000};
    for (int k = 0; k < 2; ++k) {
        GameObject* g = m_mode[static_cast<size_t>(k)];
        if (!g) continue;
        g->SetActive(true);
        StopAction(kTagBase + 40 + k, g);
        const float to = k == 0 ? -650.0f : 650.0f;
        if (bFast) {
            menumotion::Place(g, to, -30);
            continue;
        }
        menumotion::Place(g, kFrom[k], -30);
        MoveTo(g, to, -30, 0, 0.5f, d, kTagBase + 40 + k, EaseAct::EaseBackOut);
    }
}
