// stage_editor_screenshot_check FILE.png: checks a 1600x720 picture of the stage editor as it opens: the
// panel on the left with its Save button, the table on the right, and stage 1's three balls in their
// colours where the editor's camera puts them (the editor built here the same way, without drawing).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/table_geometry.h"
#include "game/match/mission_stage_data.h"
#include "game/scenes/stage_editor.h"
#include "picture_check.h"

using namespace engine;

namespace {

constexpr int kW = 1600, kH = 720;

using screens::Check;
using screens::Median;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stage_editor_screenshot_check FILE.png\n");
        return 2;
    }
    Bitmap img;
    if (!screens::LoadPicture("stage_editor_screenshot_check", argv[1], kW, kH, img)) return 1;
    StageReadResult stage = LoadMissionStage(1);
    if (!stage.data) {
        std::fprintf(stderr, "stage_editor_screenshot_check: %s\n", stage.error.c_str());
        return 1;
    }
    Application app;
    Screen::SetSize(kW, kH);
    SceneManager::Register("StageEditor", [](Scene& s) { BuildStageEditor(s, StageEditorFolder::Choose()); });
    SceneManager::LoadScene("StageEditor");
    app.RunFrames(3);
    Canvas::ForceUpdateCanvases();
    Camera* cam = Camera::main();
    // Picture rows run from the top; screen y from the bottom.
    auto at = [&](const Vector3& w) {
        Vector3 s = cam->WorldToScreenPoint({w.x, TableGeometry::kBallY, w.z});
        return Vector2{s.x, kH - 1 - s.y};
    };
    auto centreOf = [&](const char* name) {
        auto c = GameObject::Find(name)->GetComponent<RectTransform>()->GetWorldCorners();
        return Vector2{(c[0].x + c[2].x) / 2, kH - 1 - (c[0].y + c[2].y) / 2};
    };

    Color cloth = Median(img, at({0, 0, -3}), 6);
    Check(cloth.b > cloth.r + 0.2f, "cloth is blue", cloth);
    Color panel = Median(img, {60, kH / 2.0f + 150}, 4);
    Check(panel.r < 0.25f && panel.b < 0.3f && panel.b >= panel.r, "the panel on the left", panel);
    Color save = Median(img, centreOf("Save"), 4);
    Check(save.r > 0.7f && save.g > 0.4f && save.b < 0.3f, "the Save button", save);
    Color field = Median(img, centreOf("StageNumber") + Vector2{60, 0}, 3);
    Check(field.r > 0.85f && field.g > 0.85f && field.b > 0.85f, "the stage number field", field);

    const float r = TableGeometry::kBallRadius * 8 * 0.5f;          // half a ball radius in world units...
    const float px = std::fabs(at({r, 0, 0}).x - at({0, 0, 0}).x);  // ...in pixels
    Color white = Median(img, at(stage.data->ball1), px);
    Check(white.r > 0.7f && white.g > 0.7f && white.b > 0.7f, "ball1 white", white);
    Color yellow = Median(img, at(stage.data->ball2), px);
    Check(yellow.r > 0.6f && yellow.g > 0.5f && yellow.b < 0.4f, "ball2 yellow", yellow);
    Color red = Median(img, at(stage.data->ball3), px);
    Check(red.r > 0.5f && red.g < 0.3f && red.b < 0.3f, "ball3 red", red);
    return screens::Failures() == 0 ? 0 : 1;
}
