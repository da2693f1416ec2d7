#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/test_support.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ":Awake"); }
    void OnEnable() override { g_log.push_back(id + ":OnEnable"); }
    void Start() override { g_log.push_back(id + ":Start"); }
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    void OnDisable() override { g_log.push_back(id + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ":OnDestroy"); }
    int fixed = 0, updates = 0;
};

struct Service : PersistentService<Service> {
    void ServiceAwake() override { ++created; }
    static inline int created = 0;
};
}  // namespace

class ComponentLifecycle : public EngineTest {
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(ComponentLifecycle, CallsArriveInOrder) {
    GameObject* go = GameObject::Create("a");
    Probe* p = go->AddComponent<Probe>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    app.RunFrames(1);
    EXPECT_EQ(g_log.back(), "p:Start");
    EXPECT_EQ(p->updates, 1);
    go->SetActive(false);
    app.RunFrames(2);
    EXPECT_EQ(p->updates, 1) << "inactive objects are not updated";
    go->SetActive(true);
    Destroy(go);
    EXPECT_NE(g_log.back(), "p:OnDestroy") << "destruction waits for the end of the frame";
    Ref<GameObject> ref = go;
    app.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_log.back(), "p:OnDestroy");
}

TEST_F(ComponentLifecycle, InactiveParentDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_log.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

TEST_F(ComponentLifecycle, DestroyTakesChildrenAlong) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Probe>("c");
    Ref<GameObject> c = child;
    Destroy(parent);
    app.RunFrames(1);
    EXPECT_FALSE(c);
    EXPECT_EQ(g_log.back(), "c:OnDestroy");
}

TEST_F(ComponentLifecycle, FixedStepsFollowGameTimeAtAnyScale) {
    GameObject* go = GameObject::Create("a");
    Probe* p = go->AddComponent<Probe>();
    // 0.001 s steps scaled with the time scale keep 1000 steps per real second.
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        Time::SetTimeScale(scale);
        Time::SetFixedDeltaTime(0.001f * scale);
        app.RunFrames(1);  // settle onto the new step
        int before = p->fixed;
        app.RunFrames(60, 1.0f / 60.0f);
        EXPECT_NEAR(p->fixed - before, 1000, 2) << "scale " << scale;
    }
    // A stalled frame is capped so it cannot run thousands of steps.
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.001f);
    app.RunFrames(1);
    int before = p->fixed;
    app.Frame(5.0f);
    EXPECT_LE(p->fixed - before, 334);
}

TEST_F(ComponentLifecycle, ServiceDuplicateRemovesItselfAndSurvivesLoads) {
    Service::created = 0;
    SceneManager::Register("A", [](Scene& s) { s.CreateObject("svc")->AddComponent<Service>(); });
    SceneManager::LoadScene("A");
    app.RunFrames(1);
    Service* first = Service::Instance;
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("A");  // a second scene load creates a duplicate
    app.RunFrames(2);
    EXPECT_EQ(Service::Instance, first);
    EXPECT_EQ(Service::created, 1);
    int live = 0;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& o : s->objects()) live += o->GetComponent<Service>() != nullptr;
    EXPECT_EQ(live, 1);
}

TEST_F(ComponentLifecycle, SceneBuildAwakesAfterEverythingExists) {
    struct Finder : Component {
        bool found = false;
        void Awake() override { found = GameObject::Find("later") != nullptr; }
    };
    Finder* f = nullptr;
    SceneManager::Register("B", [&](Scene& s) {
        f = s.CreateObject("first")->AddComponent<Finder>();
        s.CreateObject("later");
    });
    SceneManager::LoadScene("B");
    app.RunFrames(1);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->found);
}

TEST_F(ComponentLifecycle, AsyncLoadHoldsUntilActivationAllowed) {
    SceneManager::Register("C", [](Scene& s) { s.CreateObject("c-root"); });
    auto op = SceneManager::LoadSceneAsync("C");
    op->allowSceneActivation = false;
    app.RunFrames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("c-root"), nullptr);
    op->allowSceneActivation = true;
    app.RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(GameObject::Find("c-root"), nullptr);
    auto un = SceneManager::UnloadSceneAsync("C");
    app.RunFrames(1);
    EXPECT_TRUE(un->isDone);
    EXPECT_EQ(GameObject::Find("c-root"), nullptr);
}

TEST_F(ComponentLifecycle, FramesStepExactlyTheScenesLoadedNow) {
    // The frame keeps its list of scenes between frames: every load, unload and reset must reach it.
    std::map<std::string, Probe*> probes;
    for (const char* name : {"A", "B", "C"})
        SceneManager::Register(name, [&probes, name](Scene& s) {
            probes[name] = s.CreateObject(name)->AddComponent<Probe>(name);
        });
    auto steps = [&](const char* name) { return probes.count(name) ? probes[name]->fixed : -1; };
    Time::SetFixedDeltaTime(0.01f);
    SceneManager::LoadScene("A");
    app.RunFrames(2, 0.05f);  // built at the end of the first frame, stepped in the second
    EXPECT_EQ(steps("A"), 5);
    SceneManager::LoadScene("B");
    app.RunFrames(2, 0.05f);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(steps("B"), 5);
    SceneManager::LoadScene("C", LoadSceneMode::Additive);
    app.RunFrames(2, 0.05f);
    EXPECT_EQ(steps("B"), 15);
    EXPECT_EQ(steps("C"), 5);
    SceneManager::UnloadSceneAsync("B");
    app.RunFrames(2, 0.05f);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(steps("C"), 15);
    SceneManager::Reset();
    probes.clear();
    Probe* fresh = GameObject::Create("fresh")->AddComponent<Probe>("fresh");  // in a new untitled scene
    app.RunFrames(1, 0.05f);
    EXPECT_EQ(fresh->fixed, 5);
}

TEST_F(ComponentLifecycle, UnknownSceneIsReportedNotLoaded) {
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone);
    app.RunFrames(1);
    EXPECT_EQ(SceneManager::GetSceneByName("Nowhere"), nullptr);
}

TEST_F(ComponentLifecycle, FixedStepsReachExactlyTheLiveReceivers) {
    struct Fixed : Component {
        int n = 0;
        Fixed* other = nullptr;
        void FixedUpdate() override {
            ++n;
            // Turning a neighbour off mid-step must not step it, nor skip anyone else.
            if (other) other->gameObject().SetActive(false);
        }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    Fixed* fa = a->AddComponent<Fixed>();
    Fixed* fb = b->AddComponent<Fixed>();
    Fixed* fc = c->AddComponent<Fixed>();
    Time::SetFixedDeltaTime(0.01f);
    app.RunFrames(1, 0.05f);  // Start, then 5 steps
    EXPECT_EQ(fa->n, 5);
    EXPECT_EQ(fb->n, 5);
    EXPECT_EQ(fc->n, 5);
    fa->other = fb;
    app.RunFrames(1, 0.05f);
    EXPECT_EQ(fa->n, 10);
    EXPECT_EQ(fb->n, 5) << "switched off by the first receiver in the first step";
    EXPECT_EQ(fc->n, 10);
    GameObject* d = GameObject::Create("d");
    Fixed* fd = d->AddComponent<Fixed>();
    Destroy(c);
    app.RunFrames(1, 0.05f);  // c goes at the end of this frame; d starts this frame
    app.RunFrames(1, 0.05f);
    EXPECT_EQ(fd->n, 10);
    EXPECT_EQ(fa->n, 20);
}

TEST_F(ComponentLifecycle, ComponentsWithoutFixedStepsLeaveTheStepsAndTheRestKeepTheirOrder) {
    std::vector<std::string> order;
    struct Stepper : Component {
        std::string id;
        std::vector<std::string>* order = nullptr;
        void FixedUpdate() override { order->push_back(id); }
    };
    // Stands for a component that does not override FixedUpdate; counts how often the base is reached.
    struct Idle : Component {
        int calls = 0;
        void FixedUpdate() override {
            ++calls;
            Component::FixedUpdate();
        }
    };
    auto stepper = [&](GameObject* go, const std::string& id) {
        Stepper* s = go->AddComponent<Stepper>();
        s->id = id;
        s->order = &order;
        return s;
    };
    GameObject* a = GameObject::Create("a");
    Idle* idleA = a->AddComponent<Idle>();
    Stepper* sa = stepper(a, "a");
    GameObject* b = GameObject::Create("b");
    Idle* idleB = b->AddComponent<Idle>();
    stepper(b, "b");
    Time::SetFixedDeltaTime(0.01f);
    app.RunFrames(1, 0.03f);
    EXPECT_EQ(idleA->calls, 1);
    EXPECT_EQ(idleB->calls, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));

    // Switched off and on again (the list is rebuilt), a stepper steps again and idle ones stay out.
    order.clear();
    sa->SetEnabled(false);
    app.RunFrames(1, 0.01f);
    sa->SetEnabled(true);
    app.RunFrames(1, 0.01f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(idleA->calls, 1);

    // A stepper that takes an idle one's place, on the same object, steps from its first frame on.
    order.clear();
    Destroy(idleA);
    app.RunFrames(1, 0.01f);
    stepper(a, "a2");
    app.RunFrames(1, 0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "a2", "b", "a", "a2", "b"}));
    EXPECT_EQ(idleB->calls, 1);
}

TEST_F(ComponentLifecycle, UpdatesReachExactlyTheLiveComponentsWhateverAnUpdateChanges) {
    std::vector<std::string> log;
    struct Actor : Component {
        std::string id;
        std::vector<std::string>* log = nullptr;
        std::function<void()> onUpdate;
        void Start() override { log->push_back(id + ":Start"); }
        void Update() override {
            log->push_back(id);
            if (auto f = std::exchange(onUpdate, nullptr)) f();
        }
        void LateUpdate() override { log->push_back(id + ":Late"); }
    };
    struct Quiet : Component {};  // takes no per-frame calls
    auto actor = [&](const std::string& id) {
        GameObject* go = GameObject::Create(id);
        go->AddComponent<Quiet>();
        Actor* a = go->AddComponent<Actor>();
        a->id = id;
        a->log = &log;
        return a;
    };
    Actor* a = actor("a");
    Actor* b = actor("b");
    Actor* c = actor("c");
    Time::SetFixedDeltaTime(1);  // no fixed steps in these frames
    app.RunFrames(2);
    log.clear();

    // a switches b off and adds d: b is not called, c still is, once; d starts next frame.
    a->onUpdate = [&] {
        b->gameObject().SetActive(false);
        actor("d");
    };
    app.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a:Late", "c:Late"}));
    log.clear();
    app.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"d:Start", "a", "c", "d", "a:Late", "c:Late", "d:Late"}));

    // c switches b on again, behind itself: b, started long ago, waits for the next frame's Update but
    // takes this frame's LateUpdate, as a walk over the scene does.
    log.clear();
    c->onUpdate = [&] { b->gameObject().SetActive(true); };
    app.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d", "a:Late", "b:Late", "c:Late", "d:Late"}));
    log.clear();
    app.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "a:Late", "b:Late", "c:Late", "d:Late"}));

    // A component added in LateUpdate starts at the next frame, before anything else of it.
    log.clear();
    struct LateAdder : Component {
        std::function<void()> f;
        void LateUpdate() override {
            if (auto g = std::exchange(f, nullptr)) g();
        }
    };
    a->gameObject().AddComponent<LateAdder>()->f = [&] { actor("e"); };
    app.RunFrames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "e:Start"), 1);
    EXPECT_LT(std::find(log.begin(), log.end(), "e:Start"), std::find(log.begin(), log.end(), "e"));
}
