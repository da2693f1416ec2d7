// libFuzzer target: any body must parse or be refused, and what parses must read back consistently.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backend/gameserver/form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto form = backend::Form::Parse(body, 32);
    if (form) {
        if (form->fields().size() > 32) __builtin_trap();
        for (const auto& [name, value] : form->fields()) {
            if (name.empty() || form->Find(name) != &value) __builtin_trap();
            (void)form->Int(name);
            (void)form->Real(name);
        }
    }
    return 0;
}
