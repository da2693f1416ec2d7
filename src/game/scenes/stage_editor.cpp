/*
 * Builds the stage editing screen and keeps it in step with a StageEditorModel, which holds the
 * stage being edited. BuildStageEditor creates the table, panel, fields and buttons, hands the
 * component its pointers and loads stage 1; Start then shows the result. A button click copies the
 * fields into the model, does its work and writes number, hint, message and balls back through
 * Show, in that order. Update turns a press near a ball into a drag, with the model deciding where
 * the ball may go, and LateUpdate places the camera so that the table clears the panel.
 */
#include "game/scenes/stage_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/table_geometry.h"
#include "game/scenes/match_screen.h"
#include "game/scenes/menu_ui.h"
#include "game/scenes/stage_editor_try.h"
#include "game/scenes/table_builder.h"

using namespace engine;
using namespace menuui;

namespace {

// A press this close to a ball's centre (world units, about two ball radii) picks it up.
constexpr float kPickRadius = 0.5f;
// The table's half width across the rails, and a little air at the screen's right edge.
constexpr float kTableHalfLength = 10.0f + 0.45f + 1.15f + 0.2f;
// The panel's right edge in canvas units (its left edge at 20, 680 wide), and a little room.
constexpr float kPanelRight = 20 + 680 + 10;

const Color kPanel = Color::Bytes(28, 34, 44);
const Color kFieldBack = Color::Bytes(245, 247, 250);
const Color kFieldInk = Color::Bytes(30, 34, 40);
const Color kWarn = Color::Bytes(255, 150, 110);

// Where the pointer's ray meets the plane of the ball centres.
bool OnCloth(Vector2 screen, Vector2& at) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    // A ray almost parallel to the cloth has no usable meeting point, and the division below would
    // blow up.
    if (std::fabs(ray.direction.y) < 1e-6f) return false;
    // With the ray's origin at height 20 and a direction straight down (y = -1), t = (0.757 - 20)
    // / -1, about 19.24 units along the ray.
    const float t = (TableGeometry::kBallY - ray.origin.y) / ray.direction.y;
    if (t <= 0) return false;
    Vector3 p = ray.GetPoint(t);
    // World z goes into the vector's y, the same convention as the model's balls; Show turns it
    // back.
    at = {p.x, p.z};
    return true;
}

InputField* Field(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                  InputField::ContentType type, int limit, TextAnchor align = TextAnchor::MiddleLeft) {
    Image* back = Picture(name, parent, pos, size, "", kFieldBack);
    back->raycastTarget = true;
    auto* field = back->gameObject().AddComponent<InputField>();
    field->contentType = type;
    field->characterLimit = limit;
    RectTransform* textRt = Node("Text", &back->transform(), {}, {});
    textRt->Stretch();
    // Insets the text by 16 units left and right and 8 above and below, so a 300 by 80 field
    // leaves 268 by 64 for its text.
    textRt->SetOffsets({16, 8}, {-16, -8});
    field->textComponent = textRt->gameObject().AddComponent<Text>();
    field->textComponent->fontSize = 30;
    field->textComponent->alignment = align;
    field->textComponent->color = kFieldInk;
    return field;
}

// The button gets an empty caption of its own and a separate label as its child, so the text can
// have its own size and sit 4 units above the middle.
Button* Action(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
               const std::string& caption, const char* sprite) {
    Button* b = Btn(name, parent, pos, size, "", sprite);
    Label("Caption", &b->transform(), {0, 4}, size, caption, 34);
    return b;
}

std::string FolderNote(const StageEditorFolder& folder) {
    if (folder.packaged) return "Files are written to the packaged data folder:\n" + folder.path.string();
    return "The packaged data folder cannot be written; files go to the editor folder:\n" +
           folder.path.string() + "\n(stages it lacks are shown from the packaged data)";
}

}  // namespace

// BuildStageEditor loads a stage but does not call Show, so the first stage reaches the screen
// here.
void StageEditor::Start() {
    Show();
}

// Has to run before the model acts in a click: Show writes the model's texts into the fields, so
// typing not taken over first would be replaced by the old values.
void StageEditor::TakeFields() {
    if (numberField) model->numberText = numberField->text();
    if (decsField) model->decs = decsField->text();
}

void StageEditor::Show() {
    // Set without notifying, so that filling a field from the model does not count as the user
    // editing it.
    if (numberField) numberField->SetTextWithoutNotify(model->numberText);
    if (decsField) decsField->SetTextWithoutNotify(model->decs);
    if (messageText) {
        messageText->text = model->message;
        messageText->color = model->messageIsError ? kWarn : kInk;
    }
    for (int i = 0; i < 3; ++i) {
        const Vector2 p = model->balls[i];
        if (ballObjects[i]) ballObjects[i]->SetPosition({p.x, TableGeometry::kBallY, p.y});
        if (shadows[i]) shadows[i]->SetPosition({p.x, TableGeometry::kShadowY, p.y + 0.04f});
    }
}

// Show runs whether the save worked or not: after a success the number field moves to the next
// stage, after a failure it keeps the typed number beside the error.
void StageEditor::ClickSave() {
    TakeFields();
    model->Save();
    Show();
}

void StageEditor::ClickPrevious() {
    TakeFields();
    model->Previous();
    Show();
}

void StageEditor::ClickNext() {
    TakeFields();
    model->Next();
    Show();
}

// Tries what is on disk: nothing is saved here, so ball moves and hint changes since the last save
// are not part of the try. Each step that can fail leaves its reason as the message and ends the
// click.
void StageEditor::ClickTry() {
    TakeFields();
    std::string why;
    std::optional<int> stage = StageEditorModel::ParseStageNumber(model->numberText, &why);
    auto fail = [this](std::string text) {
        model->message = std::move(text);
        model->messageIsError = true;
        Show();
    };
    // Drops the parser's closing sentence, which fits a save but not a try. Were it absent, find
    // would give npos and substr would keep the whole text.
    if (!stage) return fail(why.substr(0, why.find(" Nothing was saved.")));
    // The try opens the stage as the game does, from the packaged data.
    if (model->folder().packaged && !std::filesystem::exists(model->FileOf(*stage)))
        return fail("Save stage " + std::to_string(*stage) + " before trying it.");
    std::optional<std::string> stroke = PackagedSolutionStroke(*stage, &why);
    if (!stroke) return fail(why);
    // A pid of 0 stands for a launch that failed, with the reason in why.
    const int pid = LaunchTry(*stage, *stroke, &why);
    if (pid == 0) return fail(why);
    m_tries.push_back(pid);
    model->message = "Trying stage " + std::to_string(*stage) + " as saved" +
                     (model->folder().packaged ? "" : " in the packaged data") + " with its solution (" +
                     *stroke + ") in a second window.";
    model->messageIsError = false;
    Show();
}

void StageEditor::Update() {
    // Forgets tries whose process has ended, so the list holds just those still running.
    std::erase_if(m_tries, [](int pid) { return !TryRunning(pid); });
    const Vector2 pointer = Input::pointerPosition();
    // The UI is checked at the press alone, so a drag begun on the cloth goes on when the pointer
    // crosses the panel.
    if (Input::GetPointerDown() && !Input::IsPointerOverUI()) {
        Vector2 at;
        m_dragging = -1;
        if (OnCloth(pointer, at)) {
            // Starting from the pick radius makes one comparison do both jobs: a ball must be
            // nearer than 0.5 and nearer than the best so far. With ball 0 at 0.3 and ball 2 at
            // 0.2 from the press, ball 2 is taken; on a tie the lower index stays.
            float best = kPickRadius;
            for (int i = 0; i < 3; ++i)
                if (float d = Vector2::Distance(at, model->balls[i]); d < best) {
                    best = d;
                    m_dragging = i;
                }
        }
    }
    if (m_dragging >= 0 && Input::GetPointer()) {
        Vector2 at;
        if (OnCloth(pointer, at)) {
            model->Move(m_dragging, at);
            Show();
        }
    }
    // The second test also ends a drag when the pointer is no longer held but no release was seen
    // in this frame.
    if (Input::GetPointerUp() || !Input::GetPointer()) m_dragging = -1;
}

void StageEditor::LateUpdate() {
    // The table against the screen's right edge whatever its shape, leaving the left for the panel;
    // on a narrower screen the camera rises until the whole table fits beside the panel.
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 p = cam->transform().position();
    // Remembered once, before the camera is first moved. Reading it every frame would turn each
    // raised height into the new minimum, and the camera could not come down again when the screen
    // gets wider.
    if (m_baseHeight < 0) m_baseHeight = p.y;
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float w = static_cast<float>(std::max(1, Screen::width()));
    const float h = static_cast<float>(std::max(1, Screen::height()));
    const float panel = kPanelRight * h / kReferenceHeight;  // the canvas follows the height
    // Never below a fifth, so a screen hardly wider than the panel cannot lead to a division by
    // zero or a negative height.
    const float share = std::fmax(0.2f, 1 - panel / w);      // of the width left for the table
    // The view's half width is height above the cloth times tanHalf times aspect, solved here for
    // the height. With a share of 0.6, the table's 11.8 needs a view half width of about 19.67.
    const float needed = TableGeometry::kBallY + kTableHalfLength / share / (tanHalf * cam->aspect());
    p.y = std::fmax(m_baseHeight, needed);
    const float halfWidth = (p.y - TableGeometry::kBallY) * tanHalf * cam->aspect();
    // Puts the view's right edge at the table's right edge. For a half width of 19.67, x is -7.87
    // and the view runs from -27.53 to 11.8, so the table's left end at -11.8 falls 40% across,
    // just where the panel's share ends.
    p.x = std::fmin(0.0f, kTableHalfLength - halfWidth);
    cam->transform().SetPosition(p);
}

StageEditor* BuildStageEditor(Scene& scene, StageEditorFolder folder) {
    BuildTableLook(scene, {});
    GameObject* canvasGo = scene.CreateObject("EditorCanvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>()->sortingOrder = 20;
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    // Scales the canvas by screen height alone; LateUpdate relies on this when it turns the
    // panel's width into pixels.
    scaler->matchWidthOrHeight = 1;
    Transform* root = &canvasGo->transform();

    // Centred 360 units from the left edge and 680 wide, so it spans 20 to 700. kPanelRight
    // repeats these numbers and has to change with them.
    RectTransform* panelRt = Node("EditorPanel", root, {360, 0}, {680, 1040}, {0, 0.5f});
    Image* panel = panelRt->gameObject().AddComponent<Image>();
    panel->color = kPanel;
    panel->raycastTarget = true;  // presses on the panel never reach the table
    Transform* p = &panelRt->transform();

    Label("Title", p, {0, 470}, {620, 70}, "Mission stage editor", 44, TextAnchor::MiddleLeft, kGold);
    Label("StageTag", p, {-170, 380}, {280, 70}, "Stage number", 32, TextAnchor::MiddleLeft, kDim);
    auto* editor = canvasGo->AddComponent<StageEditor>();
    // The model must exist before the folder note and the first load below, which both read it.
    editor->model = std::make_unique<StageEditorModel>(std::move(folder));
    // Takes free text, not just digits, so a wrong entry reaches ParseStageNumber and is answered
    // with a message.
    editor->numberField =
        Field("StageNumber", p, {150, 380}, {300, 80}, InputField::ContentType::Standard, 6);
    Label("DecsTag", p, {0, 300}, {620, 60}, "Hint for the player (decs)", 32, TextAnchor::MiddleLeft, kDim);
    editor->decsField =
        Field("Decs", p, {0, 195}, {620, 150}, InputField::ContentType::Standard, 200, TextAnchor::UpperLeft);

    Button* prev = Action("Previous", p, {-210, 50}, {200, 100}, "Previous", "image/ui/button_gray");
    Button* save = Action("Save", p, {0, 50}, {200, 100}, "Save", "image/ui/button");
    Button* next = Action("Next", p, {210, 50}, {200, 100}, "Next", "image/ui/button_gray");
    prev->onClick.Subscribe([editor] { editor->ClickPrevious(); });
    save->onClick.Subscribe([editor] { editor->ClickSave(); });
    next->onClick.Subscribe([editor] { editor->ClickNext(); });
    Button* play = Action("Try", p, {0, -60}, {620, 90}, "Try the solution", "image/ui/button_blue");
    play->onClick.Subscribe([editor] { editor->ClickTry(); });

    editor->messageText = Label("Message", p, {0, -185}, {620, 140}, "", 28, TextAnchor::UpperLeft);
    editor->messageText->bold = false;
    Text* help =
        Label("Help", p, {0, -330}, {620, 120},
              "Drag a ball on the cloth to place it: white is the cue ball (ball1), yellow ball2, "
              "red ball3. Save writes the stage and moves to the next number; Try plays the stage's known "
              "solution on the saved file.",
              24, TextAnchor::UpperLeft, kDim);
    help->bold = false;
    Text* where = Label("Folder", p, {0, -435}, {620, 160}, FolderNote(editor->model->folder()), 24,
                        TextAnchor::LowerLeft, kDim);
    where->bold = false;

    const char* names[3] = {"Ball0", "Ball1", "Ball2"};
    const char* shadowNames[3] = {"Shadow0", "Shadow1", "Shadow2"};
    for (int i = 0; i < 3; ++i) {
        // Objects are matched by name; one that is not found leaves a null pointer, which Show
        // skips.
        if (GameObject* b = scene.Find(names[i])) editor->ballObjects[i] = &b->transform();
        if (GameObject* s = scene.Find(shadowNames[i])) editor->shadows[i] = &s->transform();
    }
    // The first stage, when there is one, so the editor opens on something to look at.
    editor->model->Load(1);
    return editor;
}

void RegisterStageEditorScene() {
    // The folder is chosen each time the scene is built, not once at registration.
    SceneManager::Register("StageEditor", [](Scene& s) { BuildStageEditor(s, StageEditorFolder::Choose()); });
}
