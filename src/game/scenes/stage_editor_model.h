// What the stage editor edits, apart from its screen: the stage number being typed, the hint ("decs")
// and the three balls' spots on the cloth, and the folder the stage files go to. Save writes the stage
// file of the typed number and moves on to the next number; Previous and Next show the neighbouring
// stage files. Every step leaves a message saying what it did or why it did nothing.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "game/match/mission_stage_data.h"

struct StageEditorFolder {
    std::filesystem::path path;
    // The packaged data folder itself (a developer's checkout); otherwise an editor folder of the user's,
    // which shows the packaged stages where it has no file of its own.
    bool packaged = false;

    // The packaged data folder when it can be written, else "stage_editor" in the user data folder.
    static StageEditorFolder Choose();
};

class StageEditorModel {
public:
    static constexpr int kMaxStage = 140;
    // Ball centres rest here; a stage file keeps it for every ball.
    static constexpr float kBallY = 0.7572526f;
    // How far out a ball centre may lie: the stage reader refuses balls beyond a (four-ball) ball radius
    // from the cushion noses.
    static constexpr float kMaxX = 10.0f - 0.02706f * 9;
    static constexpr float kMaxZ = 5.0f - 0.02706f * 9;
    // Two three-ball balls touching, and a hair more so a stage never starts with balls in contact.
    static constexpr float kMinGap = 2 * 0.02706f * 8 + 0.01f;

    explicit StageEditorModel(StageEditorFolder folder);

    // The typed stage number as a stage, or nothing (with the reason) when it is not one from 1 to
    // kMaxStage.
    static std::optional<int> ParseStageNumber(const std::string& text, std::string* why = nullptr);
    // Where ball `index` ends up when dragged towards `target` (x, z): kept on the cloth and clear of the
    // other two balls; where no such spot is near, it stays where it was.
    static engine::Vector2 Place(const std::array<engine::Vector2, 3>& balls, int index,
                                 engine::Vector2 target);

    void Move(int index, engine::Vector2 target) { balls[index] = Place(balls, index, target); }
    bool Save();
    bool Previous() { return Step(-1); }
    bool Next() { return Step(+1); }
    // Shows stage n: its file from the folder (or the packaged one), or the warning when there is none.
    bool Load(int stage);

    std::filesystem::path FileOf(int stage) const;
    const StageEditorFolder& folder() const { return m_folder; }

    std::string numberText = "1";
    std::string decs;
    std::array<engine::Vector2, 3> balls{{{-5, -1.25f}, {-5, 0}, {5, 0}}};
    std::string message;  // the last step's outcome, for the screen
    bool messageIsError = false;

private:
    bool Step(int delta);
    bool Fail(std::string why);
    StageEditorFolder m_folder;
};

// The stage file's text, pretty-printed, keys in the order the format lists them.
std::string WriteMissionStage(const MissionStageData& stage);
