// A match kept as a file: a small header (rule set, players, date, seed, the starting layout) and each
// stroke's shot records, the same records the online stream carries, from the stroke to its end record.
//
//   Replay r = ...;                               // from a MatchTape
//   std::string error;
//   if (!replay_file::Save(path, r, error)) ...   // through a temporary file, then renamed
//   replay_file::Loaded l = replay_file::Load(path);
//   if (!l.replay) show(l.error);                 // every refusal says why; nothing is half read
//
// Layout (little endian): "BRPL", u16 version, u32 body size, u32 CRC-32 of the body, then the body as
// one raw DEFLATE stream (records of a stroke differ little, so this is about ten times smaller than
// the stream's own per-record compression). The body: the header, u32 stroke count, the strokes. Each
// stroke: seat, push, the score before it, its skill, the cue's input when the recording device made
// the stroke, then u32 record count and each record as u32 length + its object graph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/multiplayer/action_data.h"

namespace replay_file {

using Bytes = std::vector<uint8_t>;

inline constexpr char kMagic[4] = {'B', 'R', 'P', 'L'};
inline constexpr uint16_t kVersion = 1;
// Limits a real match stays far below; beyond them a file is refused rather than read into memory.
inline constexpr uint32_t kMaxStrokes = 5000;
inline constexpr uint32_t kMaxRecords = 20000;  // per stroke: 60 s of balls running at one per 11 ms
inline constexpr uint32_t kMaxRecordBytes = 64 * 1024;
inline constexpr size_t kMaxName = 64;
inline constexpr uint32_t kMaxBody = 256u << 20;

// The impulse the recording device gave the cue ball, when it made the stroke itself.
struct ShotInput {
    engine::Vector3 force;
    engine::Vector3 offset;  // where it was applied, from the cue ball's centre
    float cueforce = 0;
    bool operator==(const ShotInput&) const = default;
};

struct Stroke {
    int seat = 0;    // who played it
    int push = -1;   // the push gauge 0..100; -1 unknown (watched, not played here)
    int skill = -1;  // the skill armed for it, -1 none
    std::array<int, 2> scoreBefore{};
    std::optional<ShotInput> input;
    std::vector<Bytes> raw;             // the records as the stream carries them
    std::vector<stActionData> records;  // the same, decoded
};

struct Header {
    int menu = 0, mode = 0, type = 0;  // the rule set: GameModeData's iMenu, iMode, iType
    int stage = 0;                     // mission stage 1.., 0 outside missions
    int recorderSeat = -1;             // the seat of the recording device online, -1 for a local game
    uint64_t seed = 0;
    int64_t date = 0;  // seconds since 1970 (UTC) when the match started
    std::array<std::string, 2> players;
    std::array<int, 2> finalScore{};
    int ballCount = 3;
    std::array<engine::Vector3, 4> startLayout{};  // where the balls stood at the first stroke
};

struct Replay {
    Header header;
    std::vector<Stroke> strokes;
};

// Adds a record to a stroke from its encoded bytes; false (and the stroke unchanged) when they do
// not decode.
bool AddRecord(Stroke& s, const Bytes& encoded, std::string* error = nullptr);

Bytes Write(const Replay& r);
// The two layers of Write, apart: the body, and the file around a body.
Bytes Body(const Replay& r);
Bytes Pack(const Bytes& body);

struct Loaded {
    std::optional<Replay> replay;
    std::string error;  // why it was refused, when replay is empty
};
Loaded Read(const uint8_t* p, size_t n);
inline Loaded Read(const Bytes& b) {
    return Read(b.data(), b.size());
}

// The file is written beside its final name and renamed over it, so a crash leaves the old one.
bool Save(const std::string& path, const Replay& r, std::string& error);
Loaded Load(const std::string& path);

}  // namespace replay_file
