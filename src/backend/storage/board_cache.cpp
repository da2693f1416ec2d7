/*
 * Serves ranking boards from memory and builds one only when the kept board is missing or too old.
 * Get holds m_buildMutex through the build but takes m_mutex only for lookups and the final store,
 * so current boards stay readable meanwhile. Callers share ownership, so a board dropped here
 * lives on until its last reader lets go.
 */
#include "backend/storage/board_cache.h"

#include <utility>

namespace backend {

std::shared_ptr<const BoardCache::Board> BoardCache::Current(int mode, const BoardPeriod& period,
                                                             int64_t version) {
    std::lock_guard lock(m_mutex);
    auto it = m_boards.find({mode, period.kind, period.start});
    return it != m_boards.end() && it->second->version >= version ? it->second : nullptr;
}

std::shared_ptr<const BoardCache::Board> BoardCache::Get(int mode, const BoardPeriod& period, int64_t version,
                                                         const Build& build) {
    if (auto board = Current(mode, period, version)) return board;
    std::lock_guard building(m_buildMutex);
    if (auto board = Current(mode, period, version)) return board;  // built while this request waited
    auto board = std::make_shared<Board>();
    board->version = version;
    // If this throws, nothing is stored and the next request builds again.
    board->rows = build();
    board->position.reserve(board->rows.size());
    for (size_t i = 0; i < board->rows.size(); ++i) {
        // Ranks count from 0, so the top row has rank 0.
        board->rows[i].rank = static_cast<int64_t>(i);
        board->position.emplace(board->rows[i].idx, i);
    }
    // The sweep below covers every mode and period: storing version 5 drops each board at 4 and
    // keeps one at 6.
    const Key key{mode, period.kind, period.start};
    std::lock_guard lock(m_mutex);
    // Boards of an older version are stale for good: dropping them keeps only what was asked since.
    for (auto it = m_boards.begin(); it != m_boards.end();)
        it = it->second->version < version ? m_boards.erase(it) : std::next(it);
    m_boards[key] = board;
    return board;
}

}  // namespace backend
