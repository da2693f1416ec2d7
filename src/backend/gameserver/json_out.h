#pragma once

#include <nlohmann/json.hpp>

#include "backend/gameserver/game_api.h"

namespace backend {

// Members keep the order they are written in: the client reads some replies by position.
using Json = nlohmann::ordered_json;

inline Reply Answer(const Json& j) {
    return JsonReply(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace backend
