/*
 * Shows replay entries as a scrolling column of buttons and turns a tap into a running replay.
 * Activating the page runs OnEnable, which fetches the list afresh and hands it to Show; Show
 * replaces the old rows and entries and gives each new row a click handler that looks its entry up
 * by index. Play loads the file, registers the Replay scene with the result and then switches to
 * it. BuildReplays assembles the page while it is dormant, so the component has its content before
 * OnEnable first runs.
 */
#include "game/scenes/replay_page.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/game_mode.h"
#include "game/core/global.h"
#include "game/scenes/menu_ui.h"
#include "game/scenes/replay_scene.h"
#include "game/scenes/side_pages.h"

using namespace engine;
using namespace menuui;

namespace {

constexpr float kRowWidth = 2150;
constexpr float kRowHeight = 100;
constexpr float kRowPitch = 110;
constexpr float kListHeight = 560;
const Color kBad = Color::Bytes(230, 110, 100);

// Seats count from zero, so an empty name in seat 1 becomes "P2".
std::string Name(const std::string& n, int seat) {
    return n.empty() ? "P" + std::to_string(seat + 1) : n;
}

// Rows hang from the content's top left corner, each centred in its own pitch: row 0 lies at y =
// -55, row 2 at -275.
Button* Row(Transform* parent, const replay_list::Entry& e, int k) {
    Button* b =
        Btn("Row" + std::to_string(k), parent, {kRowWidth / 2, -kRowPitch * (static_cast<float>(k) + 0.5f)},
            {kRowWidth, kRowHeight}, "", "image/ui/panel", 40, {0, 1});
    Transform* t = &b->transform();
    Label("Date", t, {-830, 0}, {420, 80}, replay_list::DateText(e.date), 36, TextAnchor::MiddleLeft, kDim);
    // Without a header there is nothing to show but the file's name and an error, so the row is
    // made untappable and returns before the header is dereferenced.
    if (!e.header) {
        Label("Name", t, {-250, 0}, {700, 80}, e.path.filename().string(), 34, TextAnchor::MiddleLeft, kDim);
        Label("Error", t, {560, 0}, {900, 80}, global::GetValue("REPLAY_UNREADABLE"), 36,
              TextAnchor::MiddleRight, kBad);
        b->SetInteractable(false);
        return b;
    }
    const replay_file::Header& h = *e.header;
    Label("Rules", t, {-430, 0}, {340, 80},
          global::GetValue(h.mode == GameMode::FourBall ? "FOUR_BALL" : "THREE_BALL"), 36,
          TextAnchor::MiddleLeft, kGold);
    Label("Players", t, {170, 0}, {820, 80}, Name(h.players[0], 0) + "  vs  " + Name(h.players[1], 1), 38,
          TextAnchor::MiddleCenter);
    Label("Score", t, {700, 0}, {200, 80},
          std::to_string(h.finalScore[0]) + " : " + std::to_string(h.finalScore[1]), 40,
          TextAnchor::MiddleCenter, kGold);
    if (e.saved)
        Label("Saved", t, {950, 0}, {200, 80}, global::GetValue("REPLAY_SAVED_MARK"), 32,
              TextAnchor::MiddleCenter, kGold);
    return b;
}

}  // namespace

void ReplayListPage::OnEnable() {
    Show(replay_list::List());
}

void ReplayListPage::OnDisable() {
    // This also runs when only an ancestor was switched off. The page's own active flag is still
    // set then, and clearing it keeps the page shut when the ancestor comes back.
    gameObject().SetActive(false);
}

void ReplayListPage::Show(std::vector<replay_list::Entry> entries) {
    for (Button* b : m_rows) {
        // Switched off first, so the old rows are hidden at once, whenever the destruction itself
        // takes effect.
        b->gameObject().SetActive(false);
        Destroy(&b->gameObject());
    }
    m_rows.clear();
    m_entries = std::move(entries);
    Transform* t = &m_content->transform();
    for (size_t k = 0; k < m_entries.size(); ++k) {
        Button* b = Row(t, m_entries[k], static_cast<int>(k));
        // Captures the index, not a reference to the entry. It stays valid because m_entries is
        // replaced only in Show, after the rows that use the old indices are gone.
        b->onClick.Subscribe([this, k] { Play(m_entries[k]); });
        m_rows.push_back(b);
    }
    // Eight entries give a height of 880, which scrolls inside the 560-unit viewport; five give
    // 550 and fit.
    m_content->sizeDelta = {kRowWidth, kRowPitch * static_cast<float>(m_entries.size())};
    m_content->anchoredPosition = {0, 0};
    if (m_empty) m_empty->SetActive(m_entries.empty());
}

void ReplayListPage::Play(const replay_list::Entry& e) {
    // A failed load is not handled here: the result goes along as it is, and the Replay scene
    // shows the error instead of a table.
    RegisterReplayScene(replay_file::Load(e.path.string()));
    SceneManager::LoadScene("Replay");
}

namespace sidepages {

GameObject* BuildReplays(Transform* parent) {
    RectTransform* page = Dormant("PageReplays", parent, {}, {2400, 1080});
    Transform* p = &page->transform();
    Image* shade = Picture("Shade", p, {}, {4000, 2000}, "", Color{0, 0, 0, 0.55f});
    // Takes the taps that miss the page's own controls, so they do not reach the menu underneath.
    shade->raycastTarget = true;
    Frame(p, "REPLAYS");

    Image* view = Picture("Viewport", p, {0, -40}, {kRowWidth + 10, kListHeight}, "", Color{0, 0, 0, 0.001f});
    view->raycastTarget = true;
    view->gameObject().AddComponent<RectMask2D>();
    RectTransform* content =
        RectTransform::Create("Content", &view->transform(), {0, 0}, {kRowWidth, 0}, {0, 1}, {0, 1});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    Text* none = Caption("None", p, {0, 0}, {1600, 80}, "REPLAYS_NONE", 44, TextAnchor::MiddleCenter, kDim);

    Button* back = Btn("Close", p, {880, 290}, {300, 100}, "BACK", "image/ui/button_blue", 40);
    GameObject* go = &page->gameObject();
    // Only deactivates the page; the next activation lists the folders again.
    back->onClick.Subscribe([go] { go->SetActive(false); });

    auto* list = go->AddComponent<ReplayListPage>();
    list->m_content = content;
    list->m_empty = &none->gameObject();
    return go;
}

}  // namespace sidepages
