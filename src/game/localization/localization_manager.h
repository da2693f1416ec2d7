// The text lookup of the whole run: loads the language file of the chosen language and answers keys.
//
//   LocalizationManager::GetValue("MY_TURN");       // "YOUR TURN", or the key itself before the service
//   global::GetValue("MY_TURN");                    // the same, for code that does not know this service
//
// The choice lives in the preference "language" (0 English, 1 Korean); the first start picks Korean
// when the device's language is Korean. A file that is missing or broken is logged and the texts read
// before stay in use, so lookups keep answering.
#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "engine/core/singleton.h"

class LocalizationManager : public engine::PersistentService<LocalizationManager> {
public:
    static constexpr int kEnglish = 0;
    static constexpr int kKorean = 1;
    static constexpr const char* kLanguagePref = "language";
    static inline const std::array<std::string, 2> m_language = {"localizedText_en.json",
                                                                 "localizedText_kr.json"};

    std::unordered_map<std::string, std::string> localizedText;
    bool isReady = false;
    const std::string missingTextString = "Localized text not found";

    ~LocalizationManager() override;

    // The service's text, or the key unchanged while no service exists.
    static std::string GetValue(const std::string& key);
    // Before any file was read: the empty string. A key the file lacks: missingTextString.
    std::string GetLocalizedValue(const std::string& key) const;
    bool GetIsReady() const { return isReady; }

    // Replaces the texts with the file's items (a repeated key keeps its first text). Returns false,
    // with a log line, when the file cannot be read or is not a language file; the old texts stay.
    bool LoadLocalizedText(const std::string& fileName);
    // Loads language iLang, then renames the cues and skills in it.
    void ReSetLocalized(int iLang);
    // The language whose file is loaded, -1 before any.
    int LoadedLanguage() const { return m_iLoaded; }

    static bool IsKorean();

protected:
    void ServiceAwake() override;
    void Start() override;

private:
    int m_iLoaded = -1;
};
