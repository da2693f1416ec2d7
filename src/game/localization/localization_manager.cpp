/*
 * Holds one table of texts and swaps it whole when a language loads. ServiceAwake fills the lookup
 * slot in global, Start settles the language and loads it through ReSetLocalized, and later
 * switches call ReSetLocalized directly. isReady turns true at the first good load and is not
 * reset here, so a later failure leaves the earlier table answering.
 */
#include "game/localization/localization_manager.h"

#include <spdlog/spdlog.h>

#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/system_language.h"
#include "game/core/global.h"
#include "game/localization/change_language.h"
#include "game/localization/localization_data.h"
#include "game/physics/cue_data_info.h"

using engine::Prefs;

LocalizationManager::~LocalizationManager() {
    // A duplicate being destroyed must not clear the slot the real service uses.
    if (Instance == this) global::valueLookup = nullptr;
}

void LocalizationManager::ServiceAwake() {
    global::valueLookup = [](const std::string& key) { return GetValue(key); };
}

void LocalizationManager::Start() {
    if (IsDuplicate()) return;
    int lang = Prefs::GetInt(kLanguagePref, -1);
    // -1 means nothing is stored, which is normal on a first start, so just other unknown values
    // such as 7 are logged.
    if (lang != kEnglish && lang != kKorean) {
        if (lang != -1) spdlog::warn("stored language {} is unknown; choosing again", lang);
        lang = IsKorean() ? kKorean : kEnglish;
        Prefs::SetInt(kLanguagePref, lang);
    }
    ReSetLocalized(lang);
    // Labels of the first scene were shown before the file was read.
    for (ChangeLanguage* label : ChangeLanguage::All())
        if (label->isActiveAndEnabled()) label->SetLanguage();
}

std::string LocalizationManager::GetValue(const std::string& key) {
    return Instance ? Instance->GetLocalizedValue(key) : key;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    if (!isReady) return "";
    auto it = localizedText.find(key);
    return it != localizedText.end() ? it->second : missingTextString;
}

bool LocalizationManager::LoadLocalizedText(const std::string& fileName) {
    std::optional<std::string> text = engine::Resources::LoadText(fileName);
    if (!text) {
        spdlog::error("language file {} cannot be read; the texts stay as they were", fileName);
        return false;
    }
    std::vector<std::string> problems;
    std::optional<LocalizationData> data = LocalizationData::Parse(*text, problems);
    for (const std::string& p : problems) spdlog::warn("language file {}: {}", fileName, p);
    if (!data) {
        spdlog::error("language file {} is not a language file; the texts stay as they were", fileName);
        return false;
    }
    // Built aside and moved in once complete, so localizedText is not left half filled.
    std::unordered_map<std::string, std::string> texts;
    texts.reserve(data->items.size());
    // When the key already exists, try_emplace changes nothing and does not move from the value.
    for (LocalizationItem& item : data->items)
        if (!texts.try_emplace(item.key, std::move(item.value)).second)
            spdlog::warn("language file {}: key {} appears again; the first text stands", fileName, item.key);
    localizedText = std::move(texts);
    isReady = true;
    return true;
}

void LocalizationManager::ReSetLocalized(int iLang) {
    // iLang indexes m_language below, so it must be 0 or 1.
    if (iLang != kEnglish && iLang != kKorean) {
        spdlog::error("no language {}", iLang);
        return;
    }
    // If Korean is unreadable at the first load, English is loaded and m_iLoaded becomes 0 while
    // the preference stays 1. With texts already read, a failure changes neither the table nor
    // m_iLoaded.
    if (LoadLocalizedText(m_language[iLang])) {
        m_iLoaded = iLang;
    } else if (!isReady && iLang != kEnglish && LoadLocalizedText(m_language[kEnglish])) {
        // Nothing readable yet: English beats empty labels.
        m_iLoaded = kEnglish;
    }
    // Renaming from an unread file would blank every cue and skill name.
    if (!isReady) return;
    CueDataInfo::SetName();
    global::SetSkillName();
}

bool LocalizationManager::IsKorean() {
    return engine::SystemLanguage() == "Korean";
}
