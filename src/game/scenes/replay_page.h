// The menu's "Replays" page: the player's saved and recent replays, newest first; a tap plays one in the
// Replay scene, and a file that cannot be read says so in its row.
#pragma once

#include <vector>

#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/replay/replay_list.h"

class ReplayListPage : public engine::Single<ReplayListPage> {
public:
    engine::RectTransform* m_content = nullptr;  // the rows go here
    engine::GameObject* m_empty = nullptr;       // shown when there is no replay
    std::vector<replay_list::Entry> m_entries;
    std::vector<engine::Button*> m_rows;  // one per entry, in the same order

    // Lists the player's folders again whenever the page opens.
    void OnEnable() override;
    // Closing the page under it (the menu's own Back) closes this one too, so it does not come back
    // with the profile.
    void OnDisable() override;
    // Shows these entries (the player's, or a test's).
    void Show(std::vector<replay_list::Entry> entries);
    // Loads the entry's file and goes to the Replay scene.
    static void Play(const replay_list::Entry& e);
};

namespace sidepages {

// The page's root, dormant, built over `parent`; activating it opens the page.
engine::GameObject* BuildReplays(engine::Transform* parent);

}  // namespace sidepages
