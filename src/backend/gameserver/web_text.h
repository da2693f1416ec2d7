// The texts of the web pages in English and Korean: the game's own localisation files where they
// hold the words, a few of the pages' own otherwise.
#pragma once

#include <string>
#include <unordered_map>

namespace backend {

enum class WebLang { En = 0, Kr = 1 };

class WebText {
public:
    // Reads localizedText_en.json and localizedText_kr.json from dir; missing files leave the
    // pages' own English and Korean words.
    explicit WebText(const std::string& dir);
    // The text of key, or the key itself when neither table has it.
    const std::string& Get(WebLang lang, const std::string& key) const;

private:
    std::unordered_map<std::string, std::string> m_text[2];
};

// Escapes text for HTML element content and quoted attribute values.
std::string Html(const std::string& text);

}  // namespace backend
