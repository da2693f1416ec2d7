/*
 * Ties game objects to the realtime client through one table of views by id and one client made on
 * first use. A view enters the table in SetViewId and is registered with the client then, or when
 * the client is created later. Objects made at run time, here or by another member, go through
 * Spawner::Build, which also records them so that they can be destroyed with the room.
 */
#include "engine/net/network_view.h"

#include <spdlog/spdlog.h>

#include <memory>

#include "engine/core/resources.h"

namespace engine::net {

namespace {

std::unique_ptr<NetClient>& ClientSlot() {
    static std::unique_ptr<NetClient> client;
    return client;
}

std::map<uint32_t, NetworkView*>& Views() {
    static std::map<uint32_t, NetworkView*> views;
    return views;
}

}  // namespace

// Builds the objects other members create, and removes run-time objects with the room.
class Network::Spawner : public NetListener {
public:
    GameObject* Build(const NetObject& o, Transform* parent) {
        GameObject* go = Resources::Instantiate(o.prefab, parent);
        if (!go) {
            spdlog::warn("realtime: no prefab {} for networked object {}", o.prefab, o.viewId);
            return nullptr;
        }
        auto* view = go->GetComponent<NetworkView>();
        if (!view) view = go->AddComponent<NetworkView>();
        // The values go in before SetViewId, since from then on the view can be found and receive
        // calls.
        view->m_instantiationData = o.values;
        view->SetViewId(o.viewId);
        m_spawned[o.viewId] = Ref<GameObject>(go);
        return go;
    }

    void OnInstantiate(const NetObject& o) override { Build(o, nullptr); }
    void OnDestroyedAll() override { DestroySpawned(); }
    void OnLeftRoom() override { DestroySpawned(); }

    // Runs both for a destroy-all and on leaving the room; if both happen, the second finds an
    // empty map and does nothing.
    void DestroySpawned() {
        for (auto& [id, ref] : m_spawned)
            if (GameObject* go = ref.Get()) Destroy(go);
        m_spawned.clear();
    }
    // Drops the records but leaves the game objects themselves alive.
    void Forget() { m_spawned.clear(); }

private:
    std::map<uint32_t, Ref<GameObject>> m_spawned;
};

Network::Spawner& Network::Objects() {
    static Spawner spawner;
    return spawner;
}

NetClient& Network::Client() {
    auto& slot = ClientSlot();
    if (!slot) {
        slot = std::make_unique<NetClient>();
        slot->AddListener(&Objects());
        // Views may have taken their ids before there was a client, so they are registered now.
        for (auto& [id, view] : Views()) slot->RegisterView(id, view);
    }
    return *slot;
}

Subscription Network::AttachTo(Application& app) {
    return app.onInput.Subscribe([] { Client().Service(); });
}

GameObject* Network::Instantiate(const std::string& prefab, NetValues values, Transform* parent) {
    NetClient& c = Client();
    // Checked before the client is asked, so that other members are not told of an object that
    // this side cannot build.
    if (!Resources::HasPrefab(prefab)) {
        spdlog::warn("realtime: no prefab {}", prefab);
        return nullptr;
    }
    uint32_t id = c.Instantiate(prefab, values);
    if (id == 0) return nullptr;
    return Objects().Build(NetObject{id, c.LocalActor(), prefab, std::move(values)}, parent);
}

NetworkView* Network::FindView(uint32_t viewId) {
    auto it = Views().find(viewId);
    return it == Views().end() ? nullptr : it->second;
}

void Network::Reset() {
    // The view table is kept, so the next Client() call registers the views still in it with the
    // new client.
    Objects().Forget();
    ClientSlot().reset();
}

NetworkView::~NetworkView() {
    Unregister();
}

void NetworkView::OnDestroy() {
    Unregister();
}

// Reached from both OnDestroy and the destructor; the id is 0 after the first run, which makes the
// second a no-op.
void NetworkView::Unregister() {
    if (m_viewId == 0) return;
    auto& views = Views();
    if (auto it = views.find(m_viewId); it != views.end() && it->second == this) {
        views.erase(it);
        // Looks at the slot instead of calling Client(), which would create a client just to
        // unregister from it.
        if (auto& c = ClientSlot()) c->UnregisterView(m_viewId, this);
    }
    m_viewId = 0;
}

void NetworkView::SetViewId(uint32_t viewId) {
    Unregister();
    m_viewId = viewId;
    if (viewId == 0) return;
    if (auto* old = Network::FindView(viewId); old && old != this) {
        spdlog::warn("realtime: view id {} moves from {} to {}", viewId, old->gameObject().name,
                     gameObject().name);
        // The old view loses its id without Unregister, as its table entry is overwritten below.
        old->m_viewId = 0;
    }
    Views()[viewId] = this;
    if (auto& c = ClientSlot()) c->RegisterView(viewId, this);
}

bool NetworkView::IsMine() const {
    return m_viewId != 0 && Network::Client().IsMine(m_viewId);
}

int NetworkView::Owner() const {
    return Network::Client().Owner(m_viewId);
}

bool NetworkView::TransferOwnership(int actor) {
    return m_viewId != 0 && Network::Client().TransferOwnership(m_viewId, actor);
}

bool NetworkView::Rpc(std::string_view method, RpcTarget target, NetValues args) {
    return m_viewId != 0 && Network::Client().Rpc(m_viewId, method, target, std::move(args));
}

void NetworkView::OnNetRpc(const RpcCall& call) {
    auto it = m_rpcs.find(call.method);
    if (it == m_rpcs.end()) {
        spdlog::warn("realtime: {} has no remote call {}", gameObject().name, call.method);
        return;
    }
    auto handler = it->second;  // the handler may replace itself
    handler(call);
}

bool NetworkView::OnNetSerialize(std::vector<uint8_t>& out) {
    // With no callback set the result is false, so nothing is sent for this view.
    return onSerialize && onSerialize(out);
}

void NetworkView::OnNetStream(int sender, std::span<const uint8_t> data) {
    if (onStream) onStream(sender, data);
}

}  // namespace engine::net
