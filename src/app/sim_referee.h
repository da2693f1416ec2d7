// billiards-sim's referee tools on the real match controller:
//   referee: one stroke's contact reports fed into the referee, its verdict as one JSON line;
//   match:   random strokes played headless through the real turn flow and shot clock.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

class RefereeCommands {
public:
    explicit RefereeCommands(CLI::App& cli);
    bool Chosen() const;
    // Returns the exit code; throws std::invalid_argument for input it cannot use.
    int Run();

private:
    int RunReferee();
    int RunMatch();

    CLI::App* m_referee = nullptr;
    CLI::App* m_match = nullptr;
    std::string m_mode = "threeball";
    int m_turn = 0;
    bool m_last = false;
    bool m_fight = false;
    std::string m_log;

    std::string m_play = "practice:threeball:double";
    unsigned long long m_seed = 1;
    int m_strokes = 100;
    bool m_json = false;
    bool m_quiet = false;
    bool m_again = false;
    std::string m_replayOut;
};
