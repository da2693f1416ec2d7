/*
 * Turns a Replay into the bytes of a replay file and back, and moves those bytes to and from disk.
 * Writing runs from Body through Pack to Save; reading runs from Load through Read, which checks
 * the 14 byte head, inflates the body and parses it with a Reader. Nothing in the body is tagged,
 * so Body and Read must visit the fields in exactly the same order and widths. Reading gives
 * either a whole Replay or an error text, since a partly filled one is dropped at the end of Read.
 */
#include "game/replay/replay_file.h"

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "game/multiplayer/action_codec.h"

namespace replay_file {
namespace {

class Writer {
public:
    Bytes out;
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void I32(int32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void F(float v) { Raw(&v, 4); }
    void V(engine::Vector3 v) { F(v.x), F(v.y), F(v.z); }
    // The length takes one byte and is clipped to kMaxName, the same limit Reader::Str enforces. A
    // name of 70 bytes is stored as the length 64 and its first 64 bytes.
    void Str(const std::string& s) {
        const size_t n = std::min(s.size(), kMaxName);
        U8(static_cast<uint8_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void Blob(const Bytes& b) {
        U32(static_cast<uint32_t>(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    }

private:
    // The machines the game runs on are little endian, as the file is.
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
};

// Every read checks the bytes left; the first shortfall or bad value is kept and the rest reads zero.
class Reader {
public:
    // Only the pointer is kept, so the buffer must outlive the Reader.
    Reader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    void Fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
    }
    size_t Left() const { return m_n - m_at; }

    uint8_t U8() { return Get<uint8_t>(); }
    uint16_t U16() { return Get<uint16_t>(); }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t I32() { return Get<int32_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    float F() {
        const float v = Get<float>();
        // The bad value is still returned, so callers must look at ok() before they use what they
        // read.
        if (!std::isfinite(v)) Fail("a number in the file is not finite");
        return v;
    }
    engine::Vector3 V() {
        // Declarators are evaluated from left to right, so x, y and z follow the file. As
        // arguments of a function call their order would be unspecified.
        const float x = F(), y = F(), z = F();
        return {x, y, z};
    }
    std::string Str() {
        const size_t n = U8();
        if (n > kMaxName) Fail("a player name is longer than " + std::to_string(kMaxName) + " bytes");
        // After the Fail above, Need sees the stored error and returns false, so an overlong name
        // is never copied out.
        if (!Need(n)) return {};
        std::string s(reinterpret_cast<const char*>(m_p + m_at), n);
        m_at += n;
        return s;
    }
    // The length is checked against the limit and then against the bytes left before b is
    // assigned, so a false length cannot cause a large allocation. On false, b is left as it was.
    bool Blob(Bytes& b, const std::string& what) {
        const uint32_t n = U32();
        if (n > kMaxRecordBytes)
            Fail(what + " is " + std::to_string(n) + " bytes, more than a record can be");
        if (!Need(n)) return false;
        b.assign(m_p + m_at, m_p + m_at + n);
        m_at += n;
        return true;
    }

private:
    bool Need(size_t n) {
        if (!ok()) return false;
        // m_at moves only after Need has agreed, so it never passes m_n and Left cannot wrap.
        // Comparing with Left also avoids a sum m_at + n that could overflow.
        if (Left() < n) {
            Fail("the file is cut short");
            return false;
        }
        return true;
    }
    template <class T>
    T Get() {
        T v{};
        if (!Need(sizeof(T))) return v;
        // The fields are packed without padding and may be unaligned, which memcpy allows and a
        // cast pointer would not.
        std::memcpy(&v, m_p + m_at, sizeof(T));
        m_at += sizeof(T);
        return v;
    }

    const uint8_t* m_p;
    size_t m_n, m_at = 0;
    std::string m_error;
};

uint32_t Crc(const uint8_t* p, size_t n) {
    // The inner call with Z_NULL returns zlib's starting value for a checksum.
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), p, static_cast<uInt>(n)));
}

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

}  // namespace

// Takes the stream's encoding through Decode, while Body and Read use Serialise and Deserialise
// for the records in a file. The record is appended only after decoding worked, and s.raw is not
// touched.
bool AddRecord(Stroke& s, const Bytes& encoded, std::string* error) {
    action_codec::Decoded d = action_codec::Decode(encoded);
    if (!d.data) {
        if (error) *error = d.error;
        return false;
    }
    s.records.push_back(*d.data);
    return true;
}

Bytes Write(const Replay& r) {
    return Pack(Body(r));
}

Bytes Pack(const Bytes& body) {
    Writer w;
    w.out.insert(w.out.end(), kMagic, kMagic + 4);
    w.U16(kVersion);
    // Size and checksum describe the body before compression. Read can then allocate the output up
    // front and check the content after inflating it.
    w.U32(static_cast<uint32_t>(body.size()));
    w.U32(Crc(body.data(), body.size()));
    z_stream z{};
    // Negative window bits ask zlib for a raw stream without its own header and trailer, which is
    // why the checksum is stored separately. InflateBody must pass the same -15.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const size_t at = w.out.size();
    // deflateBound gives the worst case size, so the single Z_FINISH call below has room for the
    // whole stream.
    w.out.resize(at + deflateBound(&z, static_cast<uLong>(body.size())));
    z.next_in = const_cast<Bytef*>(body.data());
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = w.out.data() + at;
    z.avail_out = static_cast<uInt>(w.out.size() - at);
    deflate(&z, Z_FINISH);
    // avail_out is the part of the bound left unused. With a bound of 1000 and 300 left over, 14 +
    // 1000 shrinks to 714 bytes.
    w.out.resize(w.out.size() - z.avail_out);
    deflateEnd(&z);
    // The result is a member of w and not a local variable, so without std::move it would be
    // copied.
    return std::move(w.out);
}

// Writes the fields in the order Read takes them; the comma operator keeps each line running from
// left to right. Any change here needs the same change in Read, and would make files written
// earlier unreadable under the same kVersion.
Bytes Body(const Replay& r) {
    Writer w;
    const Header& h = r.header;
    w.I32(h.menu), w.I32(h.mode), w.I32(h.type), w.I32(h.stage), w.I32(h.recorderSeat);
    w.U64(h.seed);
    w.U64(static_cast<uint64_t>(h.date));
    w.Str(h.players[0]), w.Str(h.players[1]);
    w.I32(h.finalScore[0]), w.I32(h.finalScore[1]);
    w.U8(static_cast<uint8_t>(h.ballCount));
    // Only the balls in play are stored, 12 bytes each, so three balls take 36 bytes after the
    // count. The bound of 4 keeps the index inside startLayout.
    for (int i = 0; i < h.ballCount && i < 4; ++i) w.V(h.startLayout[static_cast<size_t>(i)]);
    w.U32(static_cast<uint32_t>(r.strokes.size()));
    for (const Stroke& s : r.strokes) {
        w.U8(static_cast<uint8_t>(s.seat));
        w.I32(s.push), w.I32(s.skill), w.I32(s.scoreBefore[0]), w.I32(s.scoreBefore[1]);
        // The flag tells the reader whether 28 bytes of input, seven floats, follow or none.
        w.U8(s.input ? 1 : 0);
        if (s.input) w.V(s.input->force), w.V(s.input->offset), w.F(s.input->cueforce);
        w.U32(static_cast<uint32_t>(s.records.size()));
        // The decoded records are what gets stored; s.raw is not written.
        for (const stActionData& d : s.records) w.Blob(action_codec::Serialise(d));
    }
    return std::move(w.out);
}

namespace {

// The body back from its DEFLATE stream, never more than the size the file gives.
std::optional<Bytes> InflateBody(const uint8_t* p, size_t n, uint32_t size, std::string& error) {
    // The whole claimed size is allocated here, so the caller must have held it against kMaxBody
    // first.
    Bytes out(size);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        error = "cannot inflate";
        return std::nullopt;
    }
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const size_t got = z.total_out, leftIn = z.avail_in;
    inflateEnd(&z);
    // All three must hold: the stream reached its end, it gave exactly the promised size, and no
    // input is left. One extra byte at the end of the file leaves leftIn at 1 and is refused.
    if (rc == Z_STREAM_END && got == size && leftIn == 0) return out;
    // Input used up while there was still room for output means that the stream wanted more bytes.
    // Other failures count as damage.
    if (rc == Z_BUF_ERROR && leftIn == 0 && got < size)
        error = "the file is cut short";
    else
        error = "the file is damaged (its compressed body does not read back)";
    return std::nullopt;
}

}  // namespace

Loaded Read(const uint8_t* p, size_t n) {
    Loaded l;
    // The length test comes first, so memcmp never looks at fewer than four bytes.
    if (n < 4 || std::memcmp(p, kMagic, 4) != 0) {
        l.error = "not a replay file (wrong magic)";
        return l;
    }
    Reader head(p + 4, n - 4);
    const uint16_t version = head.U16();
    const uint32_t size = head.U32(), crc = head.U32();
    // This has to come before the version tests, because a shortfall reads as zero and would be
    // reported as version 0.
    if (!head.ok()) {
        l.error = head.error();
        return l;
    }
    if (version > kVersion) {
        l.error = "replay version " + std::to_string(version) + " is newer than this game reads (" +
                  std::to_string(kVersion) + ")";
        return l;
    }
    if (version == 0) {
        l.error = "replay version 0 is not a version";
        return l;
    }
    // Checked before InflateBody, which allocates this many bytes.
    if (size > kMaxBody) {
        l.error = "the body is said to be " + std::to_string(size) + " bytes, more than a replay can be";
        return l;
    }
    // Magic 4, version 2, size 4 and checksum 4. head.ok() has shown that all 14 are there, so n -
    // kHead cannot wrap.
    constexpr size_t kHead = 14;
    std::optional<Bytes> bodyBytes = InflateBody(p + kHead, n - kHead, size, l.error);
    if (!bodyBytes) return l;
    if (Crc(bodyBytes->data(), bodyBytes->size()) != crc) {
        l.error = "the file is damaged (checksum does not match)";
        return l;
    }
    Reader body(bodyBytes->data(), bodyBytes->size());

    Replay r;
    Header& h = r.header;
    h.menu = body.I32(), h.mode = body.I32(), h.type = body.I32(), h.stage = body.I32();
    h.recorderSeat = body.I32();
    h.seed = body.U64();
    h.date = static_cast<int64_t>(body.U64());
    h.players[0] = body.Str(), h.players[1] = body.Str();
    h.finalScore[0] = body.I32(), h.finalScore[1] = body.I32();
    h.ballCount = body.U8();
    // A failure here also stops the layout loop below, which keeps its index within the four
    // places of startLayout.
    if (body.ok() && !InRange(h.ballCount, 3, 4))
        body.Fail("ball count " + std::to_string(h.ballCount) + " is not 3 or 4");
    if (body.ok() && (!InRange(h.mode, 0, 1) || !InRange(h.menu, -1, 2) || !InRange(h.type, 0, 4) ||
                      !InRange(h.recorderSeat, -1, 1)))
        body.Fail("the rule set (" + std::to_string(h.menu) + ", " + std::to_string(h.mode) + ", " +
                  std::to_string(h.type) + ") or the recording seat is not one the game has");
    for (int i = 0; i < h.ballCount && body.ok(); ++i) h.startLayout[static_cast<size_t>(i)] = body.V();
    const uint32_t strokes = body.U32();
    // After an error every read gives zero and ok() is false, so the stroke loop does not run on a
    // bad count.
    if (body.ok() && strokes > kMaxStrokes)
        body.Fail(std::to_string(strokes) + " strokes is more than a match has (" +
                  std::to_string(kMaxStrokes) + ")");
    for (uint32_t i = 0; i < strokes && body.ok(); ++i) {
        const std::string at = "stroke " + std::to_string(i + 1);
        Stroke s;
        s.seat = body.U8();
        s.push = body.I32(), s.skill = body.I32();
        s.scoreBefore[0] = body.I32(), s.scoreBefore[1] = body.I32();
        // -1 is a legal value for push (unknown) and skill (none), but not for the seat.
        if (body.ok() && (!InRange(s.seat, 0, 1) || !InRange(s.push, -1, 100) || !InRange(s.skill, -1, 3))) {
            body.Fail(at + ": seat, push or skill out of range");
            break;
        }
        const uint8_t hasInput = body.U8();
        if (body.ok() && hasInput > 1) body.Fail(at + ": bad cue input flag");
        if (hasInput == 1) {
            ShotInput in;
            in.force = body.V(), in.offset = body.V(), in.cueforce = body.F();
            s.input = in;
        }
        const uint32_t records = body.U32();
        // ReplayPlayer takes front() and back() of a stroke's records, so a stroke without records
        // must not get through.
        if (body.ok() && (records == 0 || records > kMaxRecords)) {
            body.Fail(at + ": " + std::to_string(records) + " records is out of range (1.." +
                      std::to_string(kMaxRecords) + ")");
            break;
        }
        for (uint32_t k = 0; k < records && body.ok(); ++k) {
            const std::string rec = at + ", record " + std::to_string(k + 1);
            Bytes b;
            if (!body.Blob(b, rec)) break;
            action_codec::Decoded d = action_codec::Deserialise(b);
            if (!d.data) {
                body.Fail(rec + ": " + d.error);
                break;
            }
            s.records.push_back(*d.data);
        }
        // A stroke whose records failed also lands here, but the ok() test after the loop then
        // drops r as a whole.
        r.strokes.push_back(std::move(s));
    }
    // Bytes left over mean that the counts and the content disagree, even though the checksum
    // matched.
    if (body.ok() && body.Left() != 0)
        body.Fail("the file has " + std::to_string(body.Left()) + " bytes after its last stroke");
    if (!body.ok()) {
        l.error = body.error();
        return l;
    }
    l.replay = std::move(r);
    return l;
}

// Writes a temporary file in the target's own folder, so that the rename stays within one file
// system. The process id in its name keeps two processes saving the same path from sharing it. An
// error from create_directories is not reported by itself; it shows when the file cannot be
// opened.
bool Save(const std::string& path, const Replay& r, std::string& error) {
    namespace fs = std::filesystem;
    const Bytes bytes = Write(r);
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path tmp = target.string() + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // A failed open, write or flush each leaves the stream in a failed state, so this one test
        // covers them. The block then closes the file before it is renamed.
        if (!out) {
            error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        // The message is built before the remove below, which overwrites ec.
        error = "cannot rename " + tmp.string() + " to " + target.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

Loaded Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open " + path};
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Loaded l = Read(b);
    if (!l.replay) l.error = path + ": " + l.error;
    return l;
}

}  // namespace replay_file
