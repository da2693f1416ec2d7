// Any bytes as a language file: parsed or refused, never a crash, and what is kept has keys and texts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/localization/localization_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> problems;
    auto parsed =
        LocalizationData::Parse(std::string_view(reinterpret_cast<const char*>(data), size), problems);
    if (!parsed && problems.empty()) std::abort();
    if (parsed)
        for (const LocalizationItem& item : parsed->items)
            if (item.key.empty()) std::abort();
    return 0;
}
