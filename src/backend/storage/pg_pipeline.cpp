#include "backend/storage/pg_pipeline.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "backend/storage/pg_result.h"

namespace backend {

namespace net = boost::asio;

namespace {

// As on the blocking connection: past this many texts the rest run unnamed.
constexpr size_t kMaxPrepared = 1024;
// A statement undone only because another one of its turn failed is sent again this often.
constexpr int kResends = 3;

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

struct Request {
    std::string sql;
    pg::Params params;
    PgPipeline::Done done;
    int attempts = 0;
    std::exception_ptr prepareError;  // its own PREPARE failed: the statement after it was never run
};

// What the connection will answer, in the order it answers: a PREPARE, a statement, or the end of a
// turn (a sync point, which also commits the turn's implicit transaction).
struct Item {
    enum class Kind { Prepare, Statement, Sync } kind;
    std::shared_ptr<Request> req;
    std::string name;  // the prepared statement's name; empty when sent unnamed
    Result result;
    bool got = false;
};

void Deliver(Request& req, SqlRows rows, std::exception_ptr error) {
    auto done = std::move(req.done);
    if (!done) return;
    try {
        done(std::move(rows), error);
    } catch (...) {
        // A caller's failure is its own: the other callers' answers still go out.
    }
}

}  // namespace

struct PgPipeline::Impl : std::enable_shared_from_this<Impl> {
    net::io_context& loop;
    std::string url;
    PGconn* conn = nullptr;
    net::posix::stream_descriptor socket;
    unsigned generation = 0;  // of the connection: waits begun on an older one are stale
    bool reading = false, writing = false, syncPosted = false, unsynced = false;
    std::deque<Item> items;
    std::unordered_map<std::string, std::string> prepared;  // SQL text -> statement name
    size_t named = 0;

    Impl(net::io_context& l, std::string u) : loop(l), url(std::move(u)), socket(l) {}
    ~Impl() { Close(); }  // statements still in flight are dropped with their callers

    void Connect() {
        PGconn* c = PQconnectdb(url.c_str());
        if (!c) throw SqlError(SqlError::Kind::Other, "connection lost: out of memory");
        // Its statements look accounts up by key, many in one array: a plan made once for any values is as
        // good as one made for each call's values, and planning every call cost twice the lookup.
        bool ready = PQstatus(c) == CONNECTION_OK;
        if (ready) {
            PGresult* set = PQexec(c, "SET plan_cache_mode = force_generic_plan");
            ready = PQresultStatus(set) == PGRES_COMMAND_OK;
            PQclear(set);
        }
        if (!ready || PQsetnonblocking(c, 1) != 0 || PQenterPipelineMode(c) != 1) {
            std::string what = "connection lost: " + pg::FirstLine(PQerrorMessage(c));
            PQfinish(c);
            throw SqlError(SqlError::Kind::Other, what);
        }
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        boost::system::error_code ec;
        socket.assign(PQsocket(c), ec);
        if (ec) {
            PQfinish(c);
            throw SqlError(SqlError::Kind::Other, "connection lost: " + ec.message());
        }
        conn = c;
    }

    void Close() {
        ++generation;
        reading = writing = unsynced = false;
        // The descriptor is libpq's: the loop lets go of it, PQfinish closes it.
        if (socket.is_open()) socket.release();
        if (conn) PQfinish(conn);
        conn = nullptr;
        prepared.clear();
    }

    // Every statement in flight fails as the blocking session's would, and the next one reconnects.
    void Broken(const char* why = nullptr) {
        if (!why) why = conn ? PQerrorMessage(conn) : "";
        auto error = std::make_exception_ptr(
            SqlError(SqlError::Kind::Other, "connection lost: " + pg::FirstLine(why)));
        std::deque<Item> lost;
        lost.swap(items);
        Close();
        for (Item& it : lost)
            if (it.kind == Item::Kind::Statement) Deliver(*it.req, {}, error);
    }

    void Later(std::shared_ptr<Request> req, std::exception_ptr error) {
        net::post(loop, [req = std::move(req), error] { Deliver(*req, {}, error); });
    }

    void Forget(const std::string& sql, const std::string& name) {
        auto it = prepared.find(sql);
        if (it != prepared.end() && it->second == name) prepared.erase(it);
    }

    void Send(std::shared_ptr<Request> req) {
        if (!conn) {
            try {
                Connect();
            } catch (...) {
                return Later(std::move(req), std::current_exception());
            }
        }
        req->prepareError = nullptr;
        std::string name;
        if (auto it = prepared.find(req->sql); it != prepared.end()) {
            name = it->second;
        } else if (prepared.size() < kMaxPrepared) {
            name = "p" + std::to_string(named++);
            if (PQsendPrepare(conn, name.c_str(), req->sql.c_str(), req->params.count(), nullptr) != 1)
                return Lost(std::move(req));
            prepared.emplace(req->sql, name);
            items.push_back(Item{Item::Kind::Prepare, req, name, nullptr, false});
        }
        const char* const* values = req->params.values.data();
        const int sent = name.empty() ? PQsendQueryParams(conn, req->sql.c_str(), req->params.count(),
                                                          nullptr, values, nullptr, nullptr, 0)
                                      : PQsendQueryPrepared(conn, name.c_str(), req->params.count(), values,
                                                            nullptr, nullptr, 0);
        if (sent != 1) return Lost(std::move(req));
        items.push_back(Item{Item::Kind::Statement, std::move(req), std::move(name), nullptr, false});
        unsynced = true;
        if (!syncPosted) {
            // The turn's other statements join this one before the sync point goes out.
            syncPosted = true;
            net::post(loop, [w = weak_from_this()] {
                if (auto self = w.lock()) self->EndTurn();
            });
        }
    }

    void Lost(std::shared_ptr<Request> req) {
        const SqlError error = pg::ErrorOf(conn, nullptr);
        Broken();
        Later(std::move(req), std::make_exception_ptr(error));
    }

    void EndTurn() {
        syncPosted = false;
        if (!conn || !unsynced) return;
        unsynced = false;
        if (PQpipelineSync(conn) != 1) return Broken();
        items.push_back(Item{Item::Kind::Sync, nullptr, {}, nullptr, false});
        Flush();
        Watch();
    }

    void Flush() {
        if (!conn) return;
        const int left = PQflush(conn);
        if (left < 0) return Broken();
        if (left == 0 || writing) return;
        Await(net::posix::descriptor_base::wait_write, &Impl::writing, &Impl::Flush);
    }

    void Watch() {
        if (reading || !conn || items.empty()) return;
        Await(net::posix::descriptor_base::wait_read, &Impl::reading, &Impl::Readable);
    }

    // One wait on the socket at a time per direction (`pending` says one is out); a wait from before a
    // reconnect finds another generation and does nothing.
    void Await(net::posix::descriptor_base::wait_type what, bool Impl::*pending, void (Impl::*then)()) {
        this->*pending = true;
        socket.async_wait(what, [w = weak_from_this(), gen = generation, pending,
                                 then](const boost::system::error_code& ec) {
            auto self = w.lock();
            if (!self || gen != self->generation) return;
            (*self).*pending = false;
            if (!ec) ((*self).*then)();
        });
    }

    void Readable() {
        if (PQconsumeInput(conn) != 1) return Broken();
        Drain();
        Flush();  // libpq may have held back output until the server read some
        Watch();
    }

    // Hands out every answer libpq holds complete, without ever letting it block.
    void Drain() {
        int nulls = 0;
        while (conn && !items.empty() && PQisBusy(conn) == 0) {
            PGresult* r = PQgetResult(conn);
            Item& front = items.front();
            if (r) {
                nulls = 0;
                if (front.kind == Item::Kind::Sync) {
                    const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
                    PQclear(r);
                    if (synced) items.pop_front();
                    continue;
                }
                front.result.reset(r);
                front.got = true;
                continue;
            }
            // A null ends one statement's results.
            if (front.kind != Item::Kind::Sync && front.got) {
                Item done = std::move(front);
                items.pop_front();
                Finish(done);
                continue;
            }
            if (++nulls >= 2) break;
        }
    }

    void Finish(Item& it) {
        Request& req = *it.req;
        PGresult* r = it.result.get();
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (it.kind == Item::Kind::Prepare) {
            if (st != PGRES_COMMAND_OK) {
                Forget(req.sql, it.name);
                if (st != PGRES_PIPELINE_ABORTED)
                    req.prepareError = std::make_exception_ptr(pg::ErrorOf(conn, r));
            }
            return;
        }
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) return Deliver(req, pg::Convert(r), nullptr);
        if (st == PGRES_PIPELINE_ABORTED) {
            if (req.prepareError) return Deliver(req, {}, req.prepareError);
            // Another statement of its turn failed; this one never ran.
            if (++req.attempts <= kResends) return Send(it.req);
            return Deliver(req, {},
                           std::make_exception_ptr(
                               SqlError(SqlError::Kind::Other, "statement abandoned after others failed")));
        }
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        // The server ending the connection (a shutdown, an administrator): this statement and every
        // one behind it fail as lost, as on the blocking connection, which sees the end at once.
        if (PQstatus(conn) != CONNECTION_OK || (state && std::strncmp(state, "57P", 3) == 0)) {
            const std::string why = r ? PQresultErrorMessage(r) : "";
            items.push_front(std::move(it));
            return Broken(why.empty() ? nullptr : why.c_str());
        }
        // Another server changed a table under a kept statement, or its PREPARE was undone with the
        // turn it went in: prepare it afresh, once.
        if (!it.name.empty() && state &&
            (std::strcmp(state, "0A000") == 0 || std::strcmp(state, "26000") == 0)) {
            Forget(req.sql, it.name);
            if (req.attempts++ == 0) return Send(it.req);
        }
        Deliver(req, {}, std::make_exception_ptr(pg::ErrorOf(conn, r)));
    }
};

PgPipeline::PgPipeline(net::io_context& loop, std::string url)
    : m_impl(std::make_shared<Impl>(loop, std::move(url))) {}

PgPipeline::~PgPipeline() = default;

void PgPipeline::Exec(const std::string& sql, const std::vector<SqlValue>& params, Done done) {
    m_impl->Send(std::make_shared<Request>(Request{sql, pg::Params(params), std::move(done), 0, nullptr}));
}

void PgPipeline::Defer(std::function<void()> fn) {
    net::post(m_impl->loop, [w = std::weak_ptr<Impl>(m_impl), fn = std::move(fn)] {
        if (w.lock()) fn();
    });
}

size_t PgPipeline::InFlight() const {
    size_t n = 0;
    for (const Item& it : m_impl->items) n += it.kind == Item::Kind::Statement ? 1 : 0;
    return n;
}

int PgPipeline::BackendPid() const {
    return m_impl->conn ? PQbackendPID(m_impl->conn) : 0;
}

}  // namespace backend
