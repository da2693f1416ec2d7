/*
 * Converts strokes and their results between text, JSON and the table's structs, and plays streams
 * of them. A line read by RunBatch goes through ShotSpecFromJson, which lays its keys over a copy
 * of the defaults, then through TableSim::Play and ShotJson to one line of output. Bad input is
 * signalled by std::invalid_argument, which RunBatch catches for each line, so one bad line does
 * not end the run. The string forms of positions and spin use the same parsers as the command
 * line.
 */
#include "sim_batch.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

using nlohmann::json;

namespace {

json Vec(engine::Vector3 v) {
    return json::array({v.x, v.y, v.z});
}

// The range is tested on the double, before narrowing to float: 1e6 itself passes and 1000001
// throws. A quoted "0.8" throws too, since JSON strings are not numbers.
float Number(const json& v, const std::string& key) {
    if (!v.is_number()) throw std::invalid_argument("\"" + key + "\" must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6)
        throw std::invalid_argument("\"" + key + "\" is out of range");
    return static_cast<float>(d);
}

// The test is on the JSON type, so 50 passes but 50.0 is refused.
int Integer(const json& v, const std::string& key) {
    if (!v.is_number_integer()) throw std::invalid_argument("\"" + key + "\" must be a whole number");
    const long long n = v.get<long long>();
    if (n < -1000000 || n > 1000000) throw std::invalid_argument("\"" + key + "\" is out of range");
    return static_cast<int>(n);
}

engine::Vector2 Pair(const json& v, const std::string& key) {
    if (v.is_string()) return ParsePair(v.get<std::string>(), key);
    if (!v.is_array() || v.size() != 2)
        throw std::invalid_argument("\"" + key + "\" must be two numbers [x, y]");
    return {Number(v[0], key), Number(v[1], key)};
}

// Each element goes through Pair, so the two forms may be mixed: ["1,2", [3, 4]] gives two pairs.
// An empty array gives an empty list.
std::vector<engine::Vector2> Pairs(const json& v, const std::string& key) {
    if (v.is_string()) return ParsePairs(v.get<std::string>(), key);
    if (!v.is_array()) throw std::invalid_argument("\"" + key + "\" must be a list of [x, z] pairs");
    std::vector<engine::Vector2> out;
    for (const json& p : v) out.push_back(Pair(p, key));
    return out;
}

}  // namespace

std::vector<engine::Vector2> ParsePairs(const std::string& text, const std::string& what) {
    std::vector<engine::Vector2> out;
    std::stringstream all(text);
    std::string item;
    // A closing semicolon adds no item, so "1,2;3,4;" gives two pairs, but "1,2;;3,4" throws
    // because its middle item has no comma.
    while (std::getline(all, item, ';')) {
        const auto comma = item.find(',');
        if (comma == std::string::npos)
            throw std::invalid_argument(what + ": \"" + item + "\" is not two numbers x,y");
        try {
            std::size_t a = 0, b = 0;
            const std::string xs = item.substr(0, comma), zs = item.substr(comma + 1);
            const float x = std::stof(xs, &a), z = std::stof(zs, &b);
            // stof stops at the first character it cannot use, so the counts must equal the
            // lengths: "1.5x" reads 3 of 4 characters and is refused, and "1,2,3" fails because
            // its second half is "2,3". The catch below gives this the same message as a failed
            // stof.
            if (a != xs.size() || b != zs.size()) throw std::invalid_argument("");
            out.push_back({x, z});
        } catch (const std::exception&) {
            throw std::invalid_argument(what + ": \"" + item + "\" is not two numbers x,y");
        }
    }
    return out;
}

engine::Vector2 ParsePair(const std::string& text, const std::string& what) {
    std::vector<engine::Vector2> v = ParsePairs(text, what);
    if (v.size() != 1) throw std::invalid_argument(what + " must be two numbers X,Y");
    return v[0];
}

const char* MissionWord(int mission) {
    return mission == 1 ? "cleared" : mission == 0 ? "failed" : "undecided";
}

json ShotJson(const ShotSpec& spec, const ShotResult& r) {
    json out;
    out["layout"] = spec.layout;
    json contacts = json::array();
    for (const ShotContact& c : r.contacts) {
        json e{{"ball", c.ball}, {"time", c.time}, {"point", Vec(c.point)}};
        // The "cushion" key is written only when the contact's ball value is 10.
        if (c.ball == 10) e["cushion"] = c.cushion;
        contacts.push_back(e);
    }
    out["contacts"] = contacts;
    out["kisses"] = r.kisses;
    json balls = json::array();
    // Balls out of play are listed as well, marked by inPlay, so an entry's place in the array
    // equals its ball index.
    for (std::size_t i = 0; i < r.finalPosition.size(); ++i)
        balls.push_back({{"ball", i},
                         {"inPlay", static_cast<bool>(r.inPlay[i])},
                         {"position", Vec(r.finalPosition[i])},
                         {"path", r.pathLength[i]},
                         {"stopTime", r.stopTime[i]}});
    out["balls"] = balls;
    out["simSeconds"] = r.simSeconds;
    out["settled"] = r.settled;
    out["steps"] = r.steps;
    out["wallMs"] = r.wallMs;
    out["launchSpeed"] = r.launchSpeed;
    const StrokeVerdict& v = r.verdict;
    out["verdict"] = {{"points", v.points},
                      {"bank", v.bank},
                      {"extra", v.extra},
                      {"m_iSuccess", r.success},
                      {"turnPasses", r.turnPasses},
                      {"caption", v.caption},
                      {"bannerTitle", v.bannerTitle},
                      {"bannerSub", v.bannerSub}};
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (spec.layout.rfind("stage:", 0) == 0) out["mission"] = MissionWord(v.mission);
    if (!r.trace.empty()) {
        json trace = json::array();
        for (const TraceSample& s : r.trace) {
            json b = json::array();
            // inPlay holds one flag per ball for the whole stroke, so a ball is in every sample or
            // in none; "ball" keeps the index when others are skipped.
            for (std::size_t i = 0; i < s.balls.size(); ++i)
                if (r.inPlay[i])
                    b.push_back({{"ball", i},
                                 {"p", Vec(s.balls[i].position)},
                                 {"v", Vec(s.balls[i].velocity)},
                                 {"w", Vec(s.balls[i].angularVelocity)}});
            trace.push_back({{"time", s.time}, {"balls", b}});
        }
        out["trace"] = trace;
    }
    return out;
}

ShotSpec ShotSpecFromJson(const json& line, const ShotSpec& defaults) {
    if (!line.is_object()) throw std::invalid_argument("a stroke must be a JSON object");
    ShotSpec s = defaults;
    for (const auto& [key, v] : line.items()) {
        if (key == "layout") {
            if (!v.is_string()) throw std::invalid_argument("\"layout\" must be a string");
            s.layout = v.get<std::string>();
        } else if (key == "balls") {
            s.balls = Pairs(v, key);
        } else if (key == "aim") {
            s.aimDeg = Number(v, key);
        } else if (key == "power") {
            s.power = Number(v, key);
        } else if (key == "elevation") {
            s.elevationDeg = Number(v, key);
        } else if (key == "spin") {
            s.spin = Pair(v, key);
        } else if (key == "push") {
            s.push = Integer(v, key);
        } else if (key == "cue") {
            s.cue = Integer(v, key);
        } else if (key == "trace") {
            s.traceMs = Number(v, key);
        } else {
            throw std::invalid_argument("unknown key \"" + key + "\"");
        }
    }
    // Checked after the last key, so the defaults and the line's values are judged together and
    // the order of keys does not matter.
    TableSim::Validate(s);
    return s;
}

int RunBatch(TableSim& sim, std::istream& in, std::ostream& out, const ShotSpec& defaults) {
    int bad = 0, number = 0;
    std::string text;
    while (std::getline(in, text)) {
        // Counted before blank lines are skipped, so "line" matches the line's place in the input.
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        json answer;
        try {
            const json line = json::parse(text, nullptr, /*allow_exceptions=*/false);
            if (line.is_discarded()) throw std::invalid_argument("not valid JSON");
            const ShotSpec spec = ShotSpecFromJson(line, defaults);
            answer = ShotJson(spec, sim.Play(spec));
            answer["line"] = number;
        } catch (const std::exception& e) {
            answer = {{"line", number}, {"error", e.what()}};
            ++bad;
        }
        // Without the flush, a caller that waits for each answer before sending its next stroke
        // would hang on a buffered line.
        out << answer.dump() << "\n" << std::flush;
    }
    return bad;
}
