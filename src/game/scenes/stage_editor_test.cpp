// The stage editor: stage files written in the stage format and read back by the game's own reader,
// the number moving on, neighbours shown or warned about, bad numbers refused without a file, and the
// balls kept on the cloth and apart, by hand on the real screen.
#include "game/scenes/stage_editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/resources.h"
#include "engine/core/test_support.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/scripted_stroke.h"
#include "game/scenes/stage_editor_try.h"

using namespace engine;

namespace {

// Gives each test a temporary folder of its own with an empty "data" folder in it, and removes it
// afterwards, so stages saved by a test never reach the shipped ones.
class StageEditorTest : public EngineTest {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        m_dir = std::filesystem::temp_directory_path() / ("stage-editor-test-" + std::to_string(getpid()));
        // Clears what an earlier run that ended before TearDown may have left under the same
        // process id.
        std::filesystem::remove_all(m_dir);
        // Named "data" because Choose looks for that folder under the resource root, and one test
        // below makes m_dir the root.
        std::filesystem::create_directories(m_dir / "data");
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(m_dir);
    }
    // Marked as packaged, which turns off the fallback to the shipped stages: a stage not saved by
    // the test is reported as not found.
    StageEditorFolder Folder() const { return {m_dir / "data", true}; }
    // A file that cannot be opened reads as an empty string, so the failure shows in the caller's
    // check of the text.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Counts every directory entry, so a leftover temporary file would be noticed as well as a
    // stage file.
    size_t FilesIn(const std::filesystem::path& dir) const {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
        return n;
    }
    std::filesystem::path m_dir;
};

TEST_F(StageEditorTest, SaveWritesTheStageFileTheGameReadsAndMovesToTheNextNumber) {
    StageEditorModel m(Folder());
    EXPECT_EQ(m.numberText, "1") << "a fresh editor starts at stage 1";
    m.numberText = "7";
    // Quotes and non-ASCII letters in the hint check that JSON escaping and encoding survive the
    // way to the file and back.
    m.decs = "Bank off the \"long\" cushion, 천천히.";
    m.balls = {{{-1.04f, 0.46f}, {9.14f, -4.29f}, {8.19f, -3.79f}}};
    ASSERT_TRUE(m.Save()) << m.message;
    EXPECT_EQ(m.numberText, "8");
    EXPECT_FALSE(m.messageIsError);

    const std::string text = Read(m.FileOf(7));
    // Pretty-printed, keys in the format's order, tidy numbers.
    EXPECT_NE(text.find("{\n    \"iStage\": 7,\n    \"name\": \"7\",\n    \"decs\": "), std::string::npos)
        << text;
    // Compares positions in the text, since a parsed object would not show the order in which the
    // keys were written.
    EXPECT_LT(text.find("\"decs\""), text.find("\"ball1\""));
    EXPECT_LT(text.find("\"ball2\""), text.find("\"ball3\""));
    // The comma matters: a float widened without tidying would print as 9.140000343322754 and not
    // match.
    EXPECT_NE(text.find("\"x\": 9.14,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"y\": 0.7572526"), std::string::npos) << text;

    StageReadResult r = ParseMissionStage(text);
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(r.data->iStage, 7);
    EXPECT_EQ(r.data->name, "7");
    EXPECT_EQ(r.data->decs, m.decs);
    EXPECT_FLOAT_EQ(r.data->ball1.x, -1.04f);
    EXPECT_FLOAT_EQ(r.data->ball2.z, -4.29f);
    EXPECT_FLOAT_EQ(r.data->ball3.x, 8.19f);
    for (float y : {r.data->ball1.y, r.data->ball2.y, r.data->ball3.y}) EXPECT_FLOAT_EQ(y, 0.7572526f);

    // A second editor shows what the first saved.
    StageEditorModel other(Folder());
    ASSERT_TRUE(other.Load(7)) << other.message;
    EXPECT_EQ(other.decs, m.decs);
    // Exact equality is intended: the shortest decimal written for a float reads back as that same
    // float.
    EXPECT_EQ(other.balls[1].x, 9.14f);
    EXPECT_EQ(other.balls[2].y, -3.79f);

    // The last stage is saved and stays the number shown: there is no stage after it.
    m.numberText = "140";
    ASSERT_TRUE(m.Save()) << m.message;
    EXPECT_EQ(m.numberText, "140");
    EXPECT_TRUE(std::filesystem::exists(m.FileOf(140)));
}

TEST_F(StageEditorTest, PreviousAndNextShowNeighboursOrWarnWhenAFileIsMissing) {
    StageEditorModel m(Folder());
    m.balls = {{{-5, 0}, {0, 0}, {5, 0}}};
    m.decs = "one";
    ASSERT_TRUE(m.Save());  // stage 1
    // Skips stage 2 on purpose, leaving a gap between the saved stages 1 and 3 for the steps
    // below.
    m.numberText = "3";
    m.balls = {{{-6, 1}, {1, 1}, {6, 1}}};
    m.decs = "three";
    ASSERT_TRUE(m.Save());

    m.numberText = "1";
    // The step counts as failed because no file was found, yet the number has moved to 2, which
    // lets the next call go on to stage 3.
    EXPECT_FALSE(m.Next());
    EXPECT_EQ(m.numberText, "2");
    EXPECT_EQ(m.message, "Mission stage data file not found.");
    EXPECT_TRUE(m.messageIsError);
    EXPECT_EQ(m.decs, "three") << "a missing file leaves the balls and hint to author stage 2 from";
    EXPECT_TRUE(m.Next());
    EXPECT_EQ(m.numberText, "3");
    EXPECT_EQ(m.decs, "three");
    // From 3 back to the gap at 2, which fails, then on to 1, which loads.
    EXPECT_FALSE(m.Previous());
    EXPECT_TRUE(m.Previous());
    EXPECT_EQ(m.numberText, "1");
    EXPECT_EQ(m.decs, "one");
    EXPECT_EQ(m.balls[0].x, -5);

    // Before the first stage there is nothing to step to; the screen stays as it was.
    EXPECT_FALSE(m.Previous());
    // Unlike a missing file, a number out of range does not move the field.
    EXPECT_EQ(m.numberText, "1");
    EXPECT_NE(m.message.find("no stage 0"), std::string::npos) << m.message;

    // A broken file says what is wrong with it instead of showing half a stage.
    std::ofstream(m.FileOf(2)) << "{\"ball1\": {\"x\": \"left\"}}";
    // The temporary stream that wrote the file was closed at the end of its statement, so the
    // broken text is on disk when Next reads it. The hint must still be the one from stage 1.
    EXPECT_FALSE(m.Next());
    EXPECT_NE(m.message.find("ball1.x is not a number"), std::string::npos) << m.message;
    EXPECT_EQ(m.decs, "one");
}

TEST_F(StageEditorTest, BadStageNumbersAreRefusedAndWriteNothing) {
    for (const char* text :
         {"", "0", "-3", "141", "1.5", " 2", "2 ", "2a", "abc", "007", "+5", "99999999999"}) {
        // Between them the texts cover an empty field, both ends of the range, signs, spaces,
        // trailing characters, leading zeros and a number too large for int.
        SCOPED_TRACE(std::string("\"") + text + "\"");
        // A new model per text, so an error left by one case cannot satisfy the checks of the
        // next.
        StageEditorModel m(Folder());
        m.numberText = text;
        EXPECT_FALSE(m.Save());
        EXPECT_TRUE(m.messageIsError);
        EXPECT_NE(m.message.find("from 1 to 140"), std::string::npos) << m.message;
        EXPECT_EQ(m.numberText, text) << "the typed text is kept to correct";
        // The stepping buttons parse the same text, so they must refuse it too.
        EXPECT_FALSE(m.Next());
    }
    // The number is checked before any file is opened, so not even a temporary file may have
    // appeared.
    EXPECT_EQ(FilesIn(m_dir / "data"), 0u);
    for (const char* text : {"1", "9", "10", "140"})
        EXPECT_TRUE(StageEditorModel::ParseStageNumber(text)) << text;

    // A folder that cannot take the file: an error, the number stays, no stray temporary file.
    std::ofstream(m_dir / "blocked") << "a file, not a folder";
    // The parent of this folder is a plain file, so the folder cannot be created and the write
    // cannot open its temporary file.
    StageEditorModel m({m_dir / "blocked" / "data", true});
    EXPECT_FALSE(m.Save());
    EXPECT_TRUE(m.messageIsError);
    EXPECT_EQ(m.numberText, "1");
}

TEST_F(StageEditorTest, AnEditorFolderShowsThePackagedStagesItLacks) {
    // This folder is never created: looking for a file in it simply finds none, and the packaged
    // stage is shown.
    StageEditorModel m({m_dir / "editor", false});
    ASSERT_TRUE(m.Load(1)) << m.message;  // the shipped stage 1
    EXPECT_NE(m.message.find("(packaged)"), std::string::npos) << m.message;
    EXPECT_FALSE(m.decs.empty());
    // Load has no range check of its own; 999 fails because neither the editor folder nor the
    // packaged data has such a file.
    EXPECT_FALSE(m.Load(999));
    EXPECT_EQ(m.message, "Mission stage data file not found.");

    // Where the files go: the packaged data folder when it takes files, else the editor folder.
    const std::filesystem::path root = Resources::Root();
    // Makes the fixture's folder the resource root, so its writable "data" folder is the one
    // Choose probes.
    Resources::SetRoot(m_dir);
    EXPECT_TRUE(StageEditorFolder::Choose().packaged);
    EXPECT_EQ(StageEditorFolder::Choose().path, m_dir / "data");
    Resources::SetRoot(m_dir / "nowhere");
    // There is no "data" folder under this root, so the probe fails and the choice falls to the
    // user's folder.
    EXPECT_FALSE(StageEditorFolder::Choose().packaged);
    EXPECT_EQ(StageEditorFolder::Choose().path.filename(), "stage_editor");
    // Puts the shared root back for tests that read shipped data. The checks since the change are
    // EXPECTs, which do not leave the test, so a failed one still gets here.
    Resources::SetRoot(root);
}

TEST_F(StageEditorTest, DraggedBallsStayOnTheClothAndApart) {
    using M = StageEditorModel;
    // Balls 1 and 2 are 1.5 gaps apart, about 0.664. A third ball between them would need two full
    // gaps, about 0.886, so the space there is too narrow.
    const std::array<Vector2, 3> balls{{{0, 0}, {3, 0}, {3, M::kMinGap * 1.5f}}};
    struct Case {
        const char* what;
        int index;
        Vector2 target;
        Vector2 expect;
    };
    const Case cases[] = {
        {"free spot", 0, {-4, 2}, {-4, 2}},
        {"past the corner", 0, {-30, 12}, {-M::kMaxX, M::kMaxZ}},
        {"onto a ball: pushed out along the drag", 0, {3 - M::kMinGap / 2, 0}, {3 - M::kMinGap, 0}},
        {"squeezed between two balls: stays", 0, {3, M::kMinGap * 0.75f}, {0, 0}},
    };
    // In the squeezed case the target is midway, 0.332 from either ball. Each push away from one
    // ball lands 0.221 from the other, so the rounds go back and forth on the same line until
    // Place gives up and returns the start, (0, 0).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 p = M::Place(balls, c.index, c.target);
        EXPECT_NEAR(p.x, c.expect.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expect.y, 1e-3f);
        // Ball 0 is the one moved in each case, so its distance to the other two is what counts.
        for (int j = 1; j < 3; ++j) EXPECT_GE(Vector2::Distance(p, balls[j]), M::kMinGap - 1e-3f);
    }
    // A ball in the far corner is still one the game's reader takes.
    StageEditorModel m(Folder());
    // Far outside in both directions, so the two balls land in opposite corners, exactly on the
    // limits.
    m.Move(0, {100, -100});
    m.Move(1, {-100, 100});
    ASSERT_TRUE(m.Save());
    StageReadResult r = ParseMissionStage(Read(m.FileOf(1)));
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_FLOAT_EQ(r.data->ball1.x, M::kMaxX);
    EXPECT_FLOAT_EQ(r.data->ball2.z, M::kMaxZ);
}

// The whole table, rails included, beside the panel on any screen shape; nothing under the panel.
TEST_F(StageEditorTest, TheWholeTableShowsBesideThePanel) {
    // The lambda uses the fixture's folder through this, so the scene must be loaded while the
    // test is running.
    SceneManager::Register("StageEditor", [this](Scene& s) { BuildStageEditor(s, Folder()); });
    // The sizes cover the shapes 20:9, 16:9 and 4:3. The first two share one shape at different
    // resolutions, which checks that the panel's width follows the screen's height.
    for (auto [w, h] : {std::pair{1600, 720}, {2400, 1080}, {1920, 1080}, {1280, 960}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        SceneManager::LoadScene("StageEditor");
        // Lets LateUpdate place the camera for this size before anything is projected.
        app.RunFrames(2);
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        Canvas::ForceUpdateCanvases();
        // Corner 2 is the top right one, so its x is the panel's right edge, compared below with
        // projected points in pixels.
        const float panelRight =
            GameObject::Find("EditorPanel")->GetComponent<RectTransform>()->GetWorldCorners()[2].x;
        for (float x : {-11.8f, 11.8f})  // the rails' outer ends
            for (float z : {-6.6f, 6.6f}) {
                const Vector3 p = cam->WorldToScreenPoint({x, 0.7572526f, z});
                // One pixel of slack in each direction allows for rounding.
                EXPECT_GE(p.x, panelRight - 1) << x << ", " << z;
                EXPECT_LE(p.x, static_cast<float>(w) + 1) << x << ", " << z;
                EXPECT_GE(p.y, -1) << x << ", " << z;
                EXPECT_LE(p.y, static_cast<float>(h) + 1) << x << ", " << z;
            }
        // Drops the scene so the next size builds a new editor, which takes its base camera height
        // afresh.
        SceneManager::Reset();
    }
}

TEST_F(StageEditorTest, OnScreenABallIsDraggedAndSaveWritesIt) {
    Screen::SetSize(1600, 720);
    Input::Reset();
    // The returned id is kept to detach the input again at the end of the test.
    const uint64_t input = Input::AttachTo(app);
    SceneManager::Register("StageEditor", [this](Scene& s) { BuildStageEditor(s, Folder()); });
    SceneManager::LoadScene("StageEditor");
    app.RunFrames(3);
    StageEditor* editor = GameObject::Find("EditorCanvas")->GetComponent<StageEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->model->message, "Mission stage data file not found.") << "an empty folder";
    // Fixes the positions the presses below aim at, independent of the model's defaults.
    editor->model->balls = {{{-5, -1.25f}, {-5, 0}, {5, 0}}};

    Camera* cam = Camera::main();
    auto screenOf = [cam](Vector2 at) {
        // Projects at the height of the ball centres, the plane OnCloth intersects, so a cloth
        // position turned into a pointer position comes back as the same spot.
        Vector3 s = cam->WorldToScreenPoint({at.x, 0.7572526f, at.y});
        return Vector2{s.x, s.y};
    };
    // The red ball from (5, 0) to (2, 3) and on, past the cushion: it stops on the cloth.
    Input::InjectPointerDown(screenOf({5, 0}));
    app.RunFrames(1);
    // Index 2 is ball3, the red one; the press hits its centre and the other balls are well beyond
    // the pick radius.
    EXPECT_EQ(editor->dragging(), 2);
    Input::InjectPointerMove(screenOf({2, 3}));
    app.RunFrames(1);
    EXPECT_NEAR(editor->model->balls[2].x, 2, 0.05f);
    EXPECT_NEAR(editor->model->balls[2].y, 3, 0.05f);
    // Checks the object as well as the model: the drag must also reach the scene, with the model's
    // y shown as world z.
    const Vector3 shown = GameObject::Find("Ball2")->transform().position();
    EXPECT_NEAR(shown.x, 2, 0.05f);
    EXPECT_NEAR(shown.z, 3, 0.05f);
    Input::InjectPointerMove(screenOf({2, 6.5f}));
    app.RunFrames(1);
    // The pointer is at z = 6.5, past the limit of about 4.756, so the ball stops at the limit
    // while the pointer goes on.
    EXPECT_FLOAT_EQ(editor->model->balls[2].y, StageEditorModel::kMaxZ);
    Input::InjectPointerUp(screenOf({2, 6.5f}));
    app.RunFrames(1);
    EXPECT_EQ(editor->dragging(), -1);

    // A press on the panel picks up no ball; Save through the button and the typed fields.
    editor->numberField->SetText("12");
    editor->decsField->SetText("Straight at the red.");
    Canvas::ForceUpdateCanvases();
    auto c = GameObject::Find("Save")->GetComponent<RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their mean is the button's centre.
    const Vector2 save{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    Input::InjectPointerDown(save);
    app.RunFrames(1);
    // The button is UI, so the press starts no drag even though the pointer's ray may also meet
    // the cloth's plane behind it.
    EXPECT_EQ(editor->dragging(), -1);
    Input::InjectPointerUp(save);
    app.RunFrames(1);
    // Reading stage 12 back proves that the typed number was used and not the one the editor
    // opened with.
    StageReadResult r = ParseMissionStage(Read(editor->model->FileOf(12)));
    ASSERT_TRUE(r.data) << editor->model->message;
    EXPECT_EQ(r.data->decs, "Straight at the red.");
    EXPECT_NEAR(r.data->ball3.x, 2, 0.05f);
    // The saved number advanced in the model, and Show carried it into the field.
    EXPECT_EQ(editor->numberField->text(), "13");
    // Detaches the input and clears its state, so later tests do not start with this one's
    // pointer.
    app.onInput.Unsubscribe(input);
    Input::Reset();
}

}  // namespace

namespace {

TEST(StageEditorTry, TakesTheStagesStrokeFromTheSolutions) {
    // Stage 1 is complete, stage 2 has an aim but no power or spin, and stage 3 has a word where
    // the two spin numbers belong.
    const std::string json = R"({"seed": 1, "stages": [
        {"stage": 1, "aim": 157.43, "power": 0.798, "elevation": 3.8, "spin": [0.89, -0.04], "push": 50},
        {"stage": 2, "aim": 14.66},
        {"stage": 3, "aim": 1, "power": 0.5, "spin": "none"}]})";
    std::string why;
    // The stroke lists aim, power, elevation and both spin values with four decimals, then push as
    // 50. On failure value_or puts the reason into the comparison, so the test output shows it.
    EXPECT_EQ(SolutionStroke(json, 1, &why).value_or(why), "157.4300,0.7980,3.8000,0.8900,-0.0400,50");
    struct Case {
        std::string text;
        int stage;
        const char* says;
    };
    const Case cases[] = {
        {json, 9, "no solution for stage 9"},
        {json, 2, "incomplete"},
        {json, 3, "incomplete"},
        {"not json", 1, "not readable"},
        {R"({"stages": 3})", 1, "not readable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Emptied so that each case has to supply its own reason.
        why.clear();
        EXPECT_FALSE(SolutionStroke(c.text, c.stage, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // The shipped solutions give every stage a stroke --stroke takes.
    for (int stage : {1, 70, 140}) {
        std::optional<std::string> stroke = PackagedSolutionStroke(stage, &why);
        ASSERT_TRUE(stroke) << why;
        std::string error;
        EXPECT_TRUE(ParseStroke(*stroke, error)) << *stroke << ": " << error;
    }
}

}  // namespace
