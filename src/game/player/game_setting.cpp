/*
 * Turns the settings into bytes and back. Encode appends the fields in a fixed order and Decode
 * takes them out in the same order through Reader, a cursor over the input whose reads return
 * false once the bytes run out. A field added or moved in one of the two must change in the other,
 * or stored settings are refused.
 */
#include "game/player/game_setting.h"

#include "engine/core/system_language.h"

// Built during static initialisation, so its language default calls engine::SystemLanguage() that
// early.
GameSetting GameSetting::current;

namespace {
constexpr uint8_t kMagic0 = 'G', kMagic1 = 'S', kVersion = 1;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : m_bytes(b) {}
    bool Byte(uint8_t& v) {
        if (m_pos >= m_bytes.size()) return false;
        v = m_bytes[m_pos++];
        return true;
    }
    // A byte above 1 is refused because it would be encoded again as 1, and the bytes would no
    // longer match their source.
    bool Bool(bool& v) {
        uint8_t b;
        if (!Byte(b) || b > 1) return false;
        v = b == 1;
        return true;
    }
    bool U32(uint32_t& v) {
        // m_pos never passes the size, so the subtraction cannot wrap.
        if (m_bytes.size() - m_pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{m_bytes[m_pos++]} << (8 * i);
        return true;
    }
    bool String(std::string& s) {
        uint32_t n;
        // The length is checked against the bytes left before anything is copied: 0xFFFFFFFF with
        // three bytes left simply fails.
        if (!U32(n) || m_bytes.size() - m_pos < n) return false;
        s.assign(m_bytes.begin() + m_pos, m_bytes.begin() + m_pos + n);
        m_pos += n;
        return true;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
};
}  // namespace

int GameSetting::DefaultLanguage() {
    return engine::SystemLanguage() == "Korean" ? 1 : 0;
}

std::vector<uint8_t> GameSetting::Encode() const {
    std::vector<uint8_t> out = {kMagic0, kMagic1, kVersion};
    PutU32(out, static_cast<uint32_t>(iLanguage));
    for (bool b : {bSound, bVoice, bVivration, bLogin}) out.push_back(b);
    PutU32(out, static_cast<uint32_t>(id.size()));
    out.insert(out.end(), id.begin(), id.end());
    out.push_back(bAds);
    out.push_back(bFirst);
    return out;
}

std::optional<GameSetting> GameSetting::Decode(const std::vector<uint8_t>& bytes) {
    Reader r(bytes);
    uint8_t m0, m1, version;
    if (!r.Byte(m0) || !r.Byte(m1) || !r.Byte(version) || m0 != kMagic0 || m1 != kMagic1 ||
        version != kVersion)
        return std::nullopt;
    GameSetting s;
    uint32_t language;
    if (!r.U32(language)) return std::nullopt;
    // The cast undoes the one in Encode: -1 is stored as four 0xFF bytes and comes back as -1.
    s.iLanguage = static_cast<int32_t>(language);
    if (!r.Bool(s.bSound) || !r.Bool(s.bVoice) || !r.Bool(s.bVivration) || !r.Bool(s.bLogin) ||
        !r.String(s.id) || !r.Bool(s.bAds) || !r.Bool(s.bFirst) || !r.AtEnd())
        return std::nullopt;
    return s;
}
