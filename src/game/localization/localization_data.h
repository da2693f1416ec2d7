// The language file: one JSON object {"items": [{"key": "MY_TURN", "value": "YOUR TURN"}, ...]}.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LocalizationItem {
    std::string key;
    std::string value;
};

struct LocalizationData {
    std::vector<LocalizationItem> items;

    // The items in file order. A file that is not such an object gives nothing; an item without a
    // string key and a string value is skipped. Each problem is added to `problems` as one line.
    static std::optional<LocalizationData> Parse(std::string_view json, std::vector<std::string>& problems);
};
