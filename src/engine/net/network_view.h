// The component side of the realtime client: a networked object is a GameObject with a NetworkView.
//
//   auto* view = go->AddComponent<net::NetworkView>();
//   view->SetViewId(3);                                   // scene objects: the same fixed id everywhere
//   view->OnRpc("SendEmoticon", [this](const net::RpcCall& c) { ... c.args ... });
//   view->Rpc("SendEmoticon", net::RpcTarget::AllViaServer, {seat, n});
//   GameObject* p = net::Network::Instantiate("prefab/MultiPlayer", {seat, name});  // on every member
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/net/net_client.h"

namespace engine::net {

class NetworkView : public Component, public NetViewHandler {
public:
    using RpcHandler = std::function<void(const RpcCall&)>;

    ~NetworkView() override;

    // Registers this view under the id; an id already taken by another view moves to this one.
    void SetViewId(uint32_t viewId);
    uint32_t ViewId() const { return m_viewId; }
    // The creation values of an object made at run time; empty for scene objects.
    const NetValues& InstantiationData() const { return m_instantiationData; }

    bool IsMine() const;
    int Owner() const;
    bool TransferOwnership(int actor);

    // Remote calls on this object, routed by method name to the handler registered here.
    void OnRpc(const std::string& method, RpcHandler handler) { m_rpcs[method] = std::move(handler); }
    bool Rpc(std::string_view method, RpcTarget target, NetValues args = {});

    // Per-tick state: written while this client controls the object, read on the others.
    std::function<bool(std::vector<uint8_t>&)> onSerialize;
    std::function<void(int sender, std::span<const uint8_t>)> onStream;
    Event<int, int> onOwnerChanged;  // (owner, previous)

    void OnDestroy() override;

private:
    friend class Network;
    void OnNetRpc(const RpcCall& call) override;
    bool OnNetSerialize(std::vector<uint8_t>& out) override;
    void OnNetStream(int sender, std::span<const uint8_t> data) override;
    void OnNetOwnerChanged(int owner, int previous) override { onOwnerChanged.Invoke(owner, previous); }
    void Unregister();

    uint32_t m_viewId = 0;
    NetValues m_instantiationData;
    std::map<std::string, RpcHandler> m_rpcs;
};

// The game's one realtime client and the objects it creates on every member.
class Network {
public:
    static NetClient& Client();
    // Services the client at the start of every frame of the application.
    static Subscription AttachTo(Application& app);

    // Builds the prefab here at once (with a NetworkView holding the new id and the values) and on
    // every other member, now or when it joins. Null when not in a room or the prefab is unknown.
    static GameObject* Instantiate(const std::string& prefab, NetValues values, Transform* parent = nullptr);
    static NetworkView* FindView(uint32_t viewId);

    // Drops the client and every record of objects: for tests and shutdown.
    static void Reset();

private:
    friend class NetworkView;
    class Spawner;
    static Spawner& Objects();
};

}  // namespace engine::net
