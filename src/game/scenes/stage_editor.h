// The stage editor ("StageEditor" scene, `billiards --stage-editor`): the table seen from above with the
// three balls of a mission stage, dragged with the mouse on the cloth, and a panel on the left with the
// stage number, the hint shown to the player ("decs"), Save, Previous, Next and Try, and where the files
// go.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/scenes/stage_editor_model.h"

class StageEditor : public engine::Component {
public:
    std::unique_ptr<StageEditorModel> model;
    std::array<engine::Transform*, 3> ballObjects{};
    std::array<engine::Transform*, 3> shadows{};
    engine::InputField* numberField = nullptr;
    engine::InputField* decsField = nullptr;
    engine::Text* messageText = nullptr;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The buttons' work: the fields into the model, the step, the model back onto the screen.
    void ClickSave();
    void ClickPrevious();
    void ClickNext();
    // Plays the stage's known clearing stroke on the saved file, in a second window.
    void ClickTry();
    // The ball being dragged (0 to 2), or -1.
    int dragging() const { return m_dragging; }

private:
    void TakeFields();
    void Show();
    int m_dragging = -1;
    float m_baseHeight = -1;   // the camera's height as the scene set it
    std::vector<int> m_tries;  // processes of the tries started
};

// Builds the editor into the scene being built.
StageEditor* BuildStageEditor(engine::Scene& scene, StageEditorFolder folder);
// Registers it as the scene "StageEditor", writing where StageEditorFolder::Choose says.
void RegisterStageEditorScene();
