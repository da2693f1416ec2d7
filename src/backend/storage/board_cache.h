#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backend/storage/storage.h"

namespace backend {

// Whole ranking boards kept in this process, each stamped with the database's board version (bumped
// by every write that moves a board). A board is built once per version and then answers both the
// top rows and anyone's own rank; servers sharing a database each see the same counter, so none
// serves a board older than the last committed result.
class BoardCache {
public:
    struct Board {
        int64_t version = 0;
        std::vector<RankRow> rows;                     // in board order, rank filled in
        std::unordered_map<int64_t, size_t> position;  // idx -> row
    };
    using Build = std::function<std::vector<RankRow>()>;

    // The kept board of (mode, period) if it is at `version` (or newer), else null.
    std::shared_ptr<const Board> Current(int mode, const BoardPeriod& period, int64_t version);
    // The board of (mode, period) at `version`, built with `build` when the kept one is older.
    std::shared_ptr<const Board> Get(int mode, const BoardPeriod& period, int64_t version,
                                     const Build& build);

private:
    using Key = std::tuple<int, int, int64_t>;
    std::mutex m_mutex;       // guards m_boards
    std::mutex m_buildMutex;  // one build at a time; readers of a current board never wait on it
    std::map<Key, std::shared_ptr<const Board>> m_boards;
};

}  // namespace backend
