/*
 * Turns the bytes of a language file into key and text pairs. A fault in the outer shape ends the
 * parse with no result, while a faulty item is reported and skipped so the rest still loads. A
 * caller can therefore get data and problems together.
 */
#include "game/localization/localization_data.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

std::optional<LocalizationData> LocalizationData::Parse(std::string_view json,
                                                        std::vector<std::string>& problems) {
    // With exceptions off, bad input comes back as a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        problems.push_back("not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problems.push_back("the file is not a JSON object");
        return std::nullopt;
    }
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) {
        problems.push_back("no \"items\" array");
        return std::nullopt;
    }
    LocalizationData data;
    data.items.reserve(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
        const nlohmann::json& item = (*items)[i];
        if (!item.is_object()) {
            problems.push_back(fmt::format("item {} is not an object", i));
            continue;
        }
        auto key = item.find("key");
        auto value = item.find("value");
        // The order matters: the string is read only once its presence and type are established.
        // {"value": "no key"} at index 3 gives "item 3 has no key".
        if (key == item.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
            problems.push_back(fmt::format("item {} has no key", i));
            continue;
        }
        // An empty text is accepted; it is the key that must not be empty.
        if (value == item.end() || !value->is_string()) {
            problems.push_back(
                fmt::format("item {} (\"{}\") has no text", i, key->get_ref<const std::string&>()));
            continue;
        }
        data.items.push_back({key->get<std::string>(), value->get<std::string>()});
    }
    return data;
}
