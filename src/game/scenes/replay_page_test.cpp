// The menu's replay list over a fixture folder: saved and recent together, newest first, the saved mark,
// an unreadable file shown as such; a tap plays the replay, and Leave goes back to the menu.
#include "game/scenes/replay_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_store.h"
#include "game/scenes/menu_scene.h"
#include "match_test_support.h"

namespace fs = std::filesystem;

namespace {

// The smallest replay these tests need: a header and one stroke holding a single shoot record. The
// date is on the same scale as the file time given to the unreadable file below, so the two can be
// compared.
replay_file::Replay Match(int64_t date, const std::string& a, const std::string& b, int sa, int sb) {
    replay_file::Replay r;
    r.header.date = date;
    r.header.players = {a, b};
    r.header.finalScore = {sa, sb};
    replay_file::Stroke s;
    stActionData d;
    d.iAction = action_code::kShoot;
    s.records = {d};
    r.strokes = {s};
    return r;
}

// A missing child and an empty label both give "", which lets the unreadable row share the table
// of expected texts. Where presence itself matters, the test calls Find directly.
std::string TextOf(engine::Button* row, const char* child) {
    engine::Transform* t = row->transform().Find(child);
    return t ? t->gameObject().GetComponent<engine::Text>()->text : "";
}

class ReplayPageTest : public MatchTest {
protected:
    // Returns void because ASSERT_TRUE can only be used in functions that do. The folder is
    // created first, since a test may be the first to write there.
    void Write(const fs::path& folder, const std::string& name, const replay_file::Replay& r) {
        fs::create_directories(folder);
        std::string error;
        ASSERT_TRUE(replay_file::Save((folder / name).string(), r, error)) << error;
    }
};

// The expected order is c (3000), d (2500, from its file time), a (2000), b (1000), so saved and
// recent files have to be merged by date rather than listed folder by folder.
TEST_F(ReplayPageTest, ListsNewestFirstMarksTheBadOneAndATapPlaysIt) {
    // File names in the reverse of the matches' order, so the dates, not the names, must sort them.
    Write(replay_store::RecentFolder(), "match-a.replay", Match(2000, "Ann", "Bob", 3, 1));
    Write(replay_store::RecentFolder(), "match-b.replay", Match(1000, "Cy", "Dee", 0, 2));
    // The second name is left empty so that the row has to fall back to "P2".
    Write(replay_store::SavedFolder(), "match-c.replay", Match(3000, "Eve", "", 5, 4));
    const fs::path bad = replay_store::RecentFolder() / "match-d.replay";
    { std::ofstream(bad) << "BRPL and then nothing a replay holds"; }
    // With no readable header the file's modification time has to supply the date, and 2500 puts
    // it between c and a. The braces above close the stream first; a later flush would overwrite
    // this time.
    fs::last_write_time(
        bad, std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{2500}}));
    { std::ofstream(replay_store::RecentFolder() / "notes.txt") << "not a replay"; }

    // Registered as a builder because the scene is built twice: by the load below, and again when
    // Leave loads "Menu" from the replay.
    engine::SceneManager::Register("Menu", [](engine::Scene& s) {
        engine::GameObject* go = s.CreateObject("MenuCanvas");
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasScaler>()->referenceResolution = {kReferenceWidth, kReferenceHeight};
        sidepages::BuildReplays(&go->transform())->SetActive(true);
    });
    engine::SceneManager::LoadScene("Menu");
    app.RunFrames(2);
    ReplayListPage* page = ReplayListPage::Instance;
    ASSERT_NE(page, nullptr);

    // Five files were written but only four are expected: notes.txt must not be listed.
    ASSERT_EQ(page->m_rows.size(), 4u);
    struct Want {
        const char* file;
        bool saved, readable;
        const char* players;
        const char* score;
    };
    const Want want[] = {{"match-c.replay", true, true, "Eve  vs  P2", "5 : 4"},
                         {"match-d.replay", false, false, "", ""},
                         {"match-a.replay", false, true, "Ann  vs  Bob", "3 : 1"},
                         {"match-b.replay", false, true, "Cy  vs  Dee", "0 : 2"}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(want[k].file);
        const replay_list::Entry& e = page->m_entries[k];
        // Rows and entries share an index, so each entry is checked together with the button made
        // from it.
        engine::Button* row = page->m_rows[k];
        EXPECT_EQ(e.path.filename(), want[k].file);
        EXPECT_EQ(e.saved, want[k].saved);
        EXPECT_EQ(e.header.has_value(), want[k].readable);
        EXPECT_EQ(row->interactable(), want[k].readable);
        EXPECT_EQ(TextOf(row, "Players"), want[k].players);
        EXPECT_EQ(TextOf(row, "Score"), want[k].score);
        EXPECT_EQ(row->transform().Find("Saved") != nullptr, want[k].saved);
        EXPECT_EQ(row->transform().Find("Error") != nullptr, !want[k].readable);
        EXPECT_EQ(e.error.empty(), want[k].readable);
    }
    EXPECT_FALSE(page->m_empty->activeSelf());

    // Tapping the third row plays Ann and Bob's match.
    const engine::Vector2 at = ScreenOf(page->m_rows[2]->gameObject().GetComponent<engine::RectTransform>());
    Press(at);
    Release(at);
    // The scene changes some frames after the tap. A ReplayPlayer exists only if the file loaded,
    // because the refusal board is built without one.
    ASSERT_TRUE(app.RunUntil([] { return ReplayPlayer::Instance != nullptr; }, 10));
    EXPECT_EQ(ReplayPlayer::Instance->Replay().header.players[0], "Ann");

    // Escape leaves for the menu, whose page lists the folder again.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    // One frame with the key held is enough for LeaveButton's Update to see it go down. From here
    // on the old page pointer must not be used, as its scene is being replaced.
    app.RunFrames(1);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    // A non-null instance now belongs to the newly built menu, and the null player shows that the
    // replay scene was torn down.
    ASSERT_TRUE(app.RunUntil([] { return ReplayListPage::Instance != nullptr; }, 10));
    EXPECT_EQ(ReplayPlayer::Instance, nullptr);
    OpenMenuPage("menu");  // no page left pending for a later menu
}

// Covers the empty list and OnDisable. Nothing is written beforehand, so it relies on the replay
// folders being empty when the test starts.
TEST_F(ReplayPageTest, AnEmptyFolderSaysSoAndThePageClosesWithTheOneUnderIt) {
    engine::SceneManager::Register("Menu", [](engine::Scene& s) {
        engine::GameObject* go = s.CreateObject("MenuCanvas");
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>();
        sidepages::BuildReplays(&go->transform())->SetActive(true);
    });
    engine::SceneManager::LoadScene("Menu");
    app.RunFrames(2);
    ASSERT_NE(ReplayListPage::Instance, nullptr);
    EXPECT_TRUE(ReplayListPage::Instance->m_rows.empty());
    EXPECT_TRUE(ReplayListPage::Instance->m_empty->activeSelf());

    engine::GameObject* under = engine::GameObject::Find("MenuCanvas");
    // Only the canvas is toggled, never the page itself. Without the page clearing its own active
    // flag in OnDisable, it would be showing again after the second call.
    under->SetActive(false);
    under->SetActive(true);
    app.RunFrames(1);
    EXPECT_FALSE(ReplayListPage::Instance->gameObject().activeSelf());
}

}  // namespace
