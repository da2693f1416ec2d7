// One PostgreSQL connection driven by an event loop: statements are sent without waiting for the ones
// before them, the connection's socket is watched by the loop, and each answer goes to its own caller
// on the loop's thread. The statements asked for in one turn of the loop travel together.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/storage/sql_session.h"

namespace boost::asio {
class io_context;
}

namespace backend {

class PgPipeline {
public:
    // error is null when rows are the answer; else it holds the SqlError the blocking session would
    // have thrown ("connection lost: ..." for a connection that went away).
    using Done = std::function<void(SqlRows rows, std::exception_ptr error)>;

    // Connects on the first statement (and again after a lost connection), not here.
    PgPipeline(boost::asio::io_context& loop, std::string url);
    ~PgPipeline();
    PgPipeline(const PgPipeline&) = delete;
    PgPipeline& operator=(const PgPipeline&) = delete;

    // A lone statement in its own implicit transaction, prepared once per connection. Must be called
    // on the loop's thread; done never runs inside this call.
    void Exec(const std::string& sql, const std::vector<SqlValue>& params, Done done);
    // Runs fn on the loop's thread after what is ready to run now; dropped with the connection.
    void Defer(std::function<void()> fn);
    // Statements sent and not yet answered.
    size_t InFlight() const;
    // The server process of the current connection (0 without one): for tests that cut it off.
    int BackendPid() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}  // namespace backend
