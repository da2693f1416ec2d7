/*
 * Finds a call's entry by a linear search of kCalls and compares argument kinds by number: a
 * value's variant index must equal its Arg.
 */
#include "game/multiplayer/rpc_catalogue.h"

namespace rpc_catalogue {

const Entry* Find(std::string_view name) {
    for (const Entry& e : kCalls)
        if (e.name == name) return &e;
    return nullptr;
}

bool Matches(const engine::net::NetValues& values, const Arg* kinds, size_t count) {
    if (values.size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (values[i].index() != static_cast<size_t>(kinds[i])) return false;
    return true;
}

bool Accepts(const engine::net::RpcCall& call) {
    const Entry* e = Find(call.method);
    // An unknown name is refused before its arguments are looked at.
    return e && Matches(call.args, e->args.data(), e->argCount);
}

}  // namespace rpc_catalogue
