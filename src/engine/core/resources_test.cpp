/*
 * Checks asset lookup and prefab creation against a small temporary asset folder. The fixture
 * writes one stage file and points the resource root at its folder, then resets the root before
 * deleting the folder, so later lookups do not use a path that is gone.
 */
#include "engine/core/resources.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/test_support.h"

using namespace engine;

class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        // One folder per process: the cases run in parallel, each in its own process.
        dir = std::filesystem::temp_directory_path() / ("resources-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "stage_1.json") << "{\"ok\":1}";
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        // An empty root makes the next lookup search for the asset folder afresh, and the call
        // also clears the cache.
        Resources::SetRoot({});
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(ResourcesTest, TextByPathWithOrWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("data/stage_1").value_or(""), "{\"ok\":1}");
    EXPECT_EQ(Resources::LoadText("data/stage_1.json").value_or(""), "{\"ok\":1}");
    EXPECT_FALSE(Resources::LoadText("data/stage_2"));
    // This path leads back to the stage file that does exist, so the lookup can fail only because
    // of the ".." part.
    EXPECT_FALSE(Resources::LoadText("../" + dir.filename().string() + "/data/stage_1"))
        << "paths may not leave the assets";
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
}

TEST_F(ResourcesTest, PrefabsAwakeAfterTheirWholeTreeExists) {
    struct Looker : Component {
        bool sawChild = false;
        void Awake() override { sawChild = transform().Find("tip") != nullptr; }
    };
    Resources::RegisterPrefab("prefab/Cue/Cue_0", [](Transform* parent) {
        GameObject* root = GameObject::Create("Cue_0", parent);
        // Looker is added before the child on purpose: an Awake run straight from AddComponent
        // would not find "tip" and the test would fail.
        root->AddComponent<Looker>();
        GameObject::Create("tip", &root->transform());
        return root;
    });
    GameObject* cue = Resources::Instantiate("prefab/Cue/Cue_0");
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(cue->GetComponent<Looker>()->sawChild);
    EXPECT_EQ(Resources::Instantiate("prefab/Cue/Cue_99"), nullptr);
}
