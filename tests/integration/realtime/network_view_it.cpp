// The component layer against a running server: this process is one member (engine objects with
// NetworkViews, serviced by the frame loop), a plain NetClient in the same process is the other.
#include <cstring>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/net/network_view.h"
#include "realtime_fixture.h"

using namespace engine;
using namespace engine::net;

namespace {

class Recorder : public NetListener {
public:
    void OnJoinedRoom() override { joined = true; }
    void OnInstantiate(const NetObject& o) override { created.push_back(o); }
    void OnRpc(const RpcCall& c) override { calls.push_back(c); }
    void OnStream(uint32_t, int, std::span<const uint8_t> d) override { streamed.assign(d.begin(), d.end()); }
    bool joined = false;
    std::vector<NetObject> created;
    std::vector<RpcCall> calls;
    std::vector<uint8_t> streamed;
};

// Holds a seat number received through a remote call, like a game component would.
class SeatHolder : public Component {
public:
    void Awake() override {
        auto* view = GetComponent<NetworkView>();
        view->OnRpc("OnBetChipAni", [this](const RpcCall& c) { seat = std::get<int32_t>(c.args.at(0)); });
    }
    int seat = -1;
};

struct NetworkViewTest : ::testing::Test {
    void SetUp() override {
        Resources::RegisterPrefab("prefab/MultiPlayer", [](Transform* parent) {
            GameObject* go = GameObject::Create("MultiPlayer", parent);
            go->AddComponent<NetworkView>();
            go->AddComponent<SeatHolder>();
            return go;
        });
        Network::AttachTo(app);
        for (auto* c : {&Network::Client(), &other}) c->Regions().Set("local", {"127.0.0.1", server.Port()});
        other.AddListener(&seen);
    }
    void TearDown() override {
        Network::Reset();
        SceneManager::Reset();
    }
    // Frames here, service there, until pred holds.
    bool Until(const std::function<bool()>& pred) {
        return app.RunUntil(
            [&] {
                other.Service();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return pred();
            },
            5000);
    }
    void Meet() {
        NetClient& mine = Network::Client();
        ConnectSettings settings;
        settings.appVersion = "Mode-Multi-1-ThreeBall-FightMode-0";
        ASSERT_TRUE(mine.Connect(settings));
        ASSERT_TRUE(Until([&] { return mine.IsConnected(); }));
        ASSERT_TRUE(mine.CreateRoom({}));
        ASSERT_TRUE(Until([&] { return mine.InRoom(); }));
        ASSERT_TRUE(other.Connect(settings));
        ASSERT_TRUE(Until([&] { return other.IsConnected(); }));
        ASSERT_TRUE(other.JoinRandomRoom());
        ASSERT_TRUE(Until([&] { return mine.Room().players.size() == 2 && seen.joined; }));
    }

    ServerProcess server;
    Application app;
    NetClient other;
    Recorder seen;
};

TEST_F(NetworkViewTest, SceneViewRoutesCallsAndStreamsWhileMine) {
    GameObject* manager = GameObject::Create("GameManager");
    auto* view = manager->AddComponent<NetworkView>();
    view->SetViewId(2);
    std::vector<int> emoticons;
    view->OnRpc("SendEmoticon",
                [&](const RpcCall& c) { emoticons.push_back(std::get<int32_t>(c.args.at(1))); });
    int32_t clock = 41;
    view->onSerialize = [&](std::vector<uint8_t>& out) {
        out.assign(reinterpret_cast<uint8_t*>(&clock), reinterpret_cast<uint8_t*>(&clock) + 4);
        return true;
    };
    Meet();

    EXPECT_TRUE(view->IsMine());  // nobody owns it, this side is master
    ASSERT_TRUE(other.Rpc(2, "SendEmoticon", RpcTarget::AllViaServer, {int32_t(1), int32_t(4)}));
    ASSERT_TRUE(other.Rpc(2, "NoSuchCall", RpcTarget::Others));  // dropped with a log line
    ASSERT_TRUE(view->Rpc("SendEmoticon", RpcTarget::AllViaServer, {int32_t(0), int32_t(2)}));
    // Both calls went through the server, so both sides see both, in one order.
    ASSERT_TRUE(Until([&] { return emoticons.size() == 2 && seen.calls.size() == 2; }));
    std::vector<int> there;
    for (const auto& c : seen.calls) there.push_back(std::get<int32_t>(c.args.at(1)));
    EXPECT_EQ(emoticons, there);

    ASSERT_TRUE(Until([&] { return seen.streamed.size() == 4; }));
    int32_t got;
    std::memcpy(&got, seen.streamed.data(), 4);
    EXPECT_EQ(got, 41);

    int changes = 0;
    view->onOwnerChanged += [&](int, int) { ++changes; };
    ASSERT_TRUE(other.TransferOwnership(2, 2));
    ASSERT_TRUE(Until([&] { return !view->IsMine(); }));
    EXPECT_EQ(changes, 1);
}

TEST_F(NetworkViewTest, InstantiatedPrefabsExistOnBothSides) {
    Meet();
    GameObject* mine = Network::Instantiate("prefab/MultiPlayer", {int32_t(0), std::string("Kim")});
    ASSERT_NE(mine, nullptr);
    auto* view = mine->GetComponent<NetworkView>();
    EXPECT_EQ(view->ViewId(), 1001u);
    EXPECT_TRUE(view->IsMine());
    ASSERT_TRUE(Until([&] { return seen.created.size() == 1; }));
    EXPECT_EQ(std::get<std::string>(seen.created[0].values.at(1)), "Kim");

    // The other member's object is built here from the prefab, with its creation values.
    ASSERT_NE(other.Instantiate("prefab/MultiPlayer", {int32_t(1), std::string("Lee")}), 0u);
    ASSERT_TRUE(Until([&] { return Network::FindView(2001) != nullptr; }));
    NetworkView* theirs = Network::FindView(2001);
    EXPECT_EQ(std::get<std::string>(theirs->InstantiationData().at(1)), "Lee");
    EXPECT_FALSE(theirs->IsMine());
    ASSERT_TRUE(other.Rpc(2001, "OnBetChipAni", RpcTarget::AllViaServer, {int32_t(1)}));
    auto* holder = theirs->GetComponent<SeatHolder>();
    ASSERT_TRUE(Until([&] { return holder->seat == 1; }));

    // The master destroys all: the built objects go at the end of the frame.
    Ref<GameObject> gone(&theirs->gameObject());
    ASSERT_TRUE(Network::Client().DestroyAll());
    ASSERT_TRUE(Until([&] { return !gone; }));
    EXPECT_EQ(Network::FindView(2001), nullptr);
}

// A prefab nobody registered gives a log line and no object, here or there.
TEST_F(NetworkViewTest, UnknownPrefabIsNotCreated) {
    Meet();
    EXPECT_EQ(Network::Instantiate("prefab/Nothing", {}), nullptr);
    ASSERT_NE(other.Instantiate("prefab/Nothing", {}), 0u);
    app.RunFrames(30);
    EXPECT_EQ(Network::FindView(2001), nullptr);
}

}  // namespace
