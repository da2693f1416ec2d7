// The pipelined PostgreSQL reads on a real server (BILLIARDS_TEST_PG names a scratch database): many
// statements in flight on one connection, a failure among them, and the connection cut off under them.
#include "backend/storage/pg_pipeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <cstdlib>
#include <map>

#include "backend/storage/pg_session.h"
#include "backend/storage/storage.h"

namespace backend {
namespace {

struct Answer {
    bool done = false;
    SqlRows rows;
    std::string error;  // empty: rows are the answer
};

class PgPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* pg = std::getenv("BILLIARDS_TEST_PG");
        if (!pg || !*pg) GTEST_SKIP() << "BILLIARDS_TEST_PG not set";
        m_url = pg;
        m_pipe = std::make_unique<PgPipeline>(m_loop, m_url);
    }

    // The answer lands in `out`, which must outlive the loop's run.
    void Ask(const std::string& sql, std::vector<SqlValue> params, Answer* out) {
        m_pipe->Exec(sql, params, [out](SqlRows rows, std::exception_ptr error) {
            EXPECT_FALSE(out->done) << "answered twice";
            out->done = true;
            out->rows = std::move(rows);
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    out->error = e.what();
                    if (out->error.empty()) out->error = "?";
                }
            }
        });
    }

    // Runs the loop until every answer is in; a hang fails the test instead of blocking it.
    void RunUntil(const std::vector<Answer>& answers) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto allDone = [&] {
            for (const Answer& a : answers)
                if (!a.done) return false;
            return true;
        };
        while (!allDone() && std::chrono::steady_clock::now() < deadline) {
            m_loop.restart();
            m_loop.run_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(allDone()) << "answers still missing after 20 s";
        EXPECT_EQ(m_pipe->InFlight(), 0u);
    }

    std::string m_url;
    boost::asio::io_context m_loop{1};
    std::unique_ptr<PgPipeline> m_pipe;
};

TEST_F(PgPipelineTest, ManyStatementsInFlightAnswerTheirOwnCallers) {
    std::vector<Answer> answers(600);
    // Three texts interleaved, each prepared on first use while the others are in flight; sent over
    // several turns of the loop.
    for (size_t i = 0; i < answers.size(); ++i) {
        const int64_t v = static_cast<int64_t>(i);
        if (i % 3 == 0) Ask("SELECT $1::bigint * 2", {v}, &answers[i]);
        if (i % 3 == 1) Ask("SELECT $1::text || '!'", {std::to_string(v)}, &answers[i]);
        if (i % 3 == 2) Ask("SELECT g FROM generate_series(1, $1::int) g", {v % 7}, &answers[i]);
        if (i % 100 == 99) m_loop.poll();
    }
    RunUntil(answers);
    for (size_t i = 0; i < answers.size(); ++i) {
        const Answer& a = answers[i];
        ASSERT_EQ(a.error, "") << i;
        if (i % 3 == 0) {
            EXPECT_EQ(a.rows.at(0).Int(0), static_cast<int64_t>(2 * i));
        } else if (i % 3 == 1) {
            EXPECT_EQ(a.rows.at(0).Text(0), std::to_string(i) + "!");
        } else {
            EXPECT_EQ(a.rows.size(), i % 7);
        }
    }
}

TEST_F(PgPipelineTest, AFailedStatementFailsAloneAndTheOthersOfItsTurnStillRun) {
    std::vector<Answer> a(6);
    Ask("SELECT $1::bigint + 1", {int64_t{41}}, &a[0]);
    Ask("SELECT 1 / $1::int", {int64_t{0}}, &a[1]);  // fails while it runs
    Ask("SELECT $1::bigint + 2", {int64_t{40}}, &a[2]);
    Ask("SELEKT nonsense", {}, &a[3]);  // fails to prepare
    Ask("SELECT $1::bigint + 3", {int64_t{39}}, &a[4]);
    Ask("SELECT $1::bigint + 1", {int64_t{1}}, &a[5]);  // a kept statement after the failures
    RunUntil(a);
    EXPECT_EQ(a[0].error, "");
    EXPECT_EQ(a[0].rows.at(0).Int(0), 42);
    EXPECT_NE(a[1].error.find("division by zero"), std::string::npos) << a[1].error;
    EXPECT_EQ(a[2].rows.at(0).Int(0), 42);
    EXPECT_NE(a[3].error.find("syntax error"), std::string::npos) << a[3].error;
    EXPECT_EQ(a[4].rows.at(0).Int(0), 42);
    EXPECT_EQ(a[5].rows.at(0).Int(0), 2);
    for (int i : {0, 2, 4, 5}) EXPECT_EQ(a[static_cast<size_t>(i)].error, "") << i;

    // The statement that failed to prepare fails the same way again, and nothing else is disturbed.
    std::vector<Answer> b(2);
    Ask("SELEKT nonsense", {}, &b[0]);
    Ask("SELECT $1::bigint * 3", {int64_t{14}}, &b[1]);
    RunUntil(b);
    EXPECT_NE(b[0].error.find("syntax error"), std::string::npos);
    EXPECT_EQ(b[1].rows.at(0).Int(0), 42);
}

TEST_F(PgPipelineTest, ALostConnectionFailsEveryWaitingStatementAndTheNextOneReconnects) {
    std::vector<Answer> first(1);
    Ask("SELECT pg_backend_pid()", {}, &first[0]);
    RunUntil(first);
    const int64_t pid = first[0].rows.at(0).Int(0);
    ASSERT_EQ(pid, m_pipe->BackendPid());

    // A slow statement with others queued behind it, then the server ends the connection.
    std::vector<Answer> waiting(20);
    Ask("SELECT pg_sleep(10)", {}, &waiting[0]);
    for (size_t i = 1; i < waiting.size(); ++i) Ask("SELECT $1::bigint", {int64_t(i)}, &waiting[i]);
    m_loop.restart();
    m_loop.run_for(std::chrono::milliseconds(200));  // sent, and the sleep under way
    PgSession admin(m_url);
    ASSERT_EQ(admin.Exec("SELECT pg_terminate_backend($1::int)", {pid}).at(0).Text(0), "t");
    const auto cut = std::chrono::steady_clock::now();
    RunUntil(waiting);
    EXPECT_LT(std::chrono::steady_clock::now() - cut, std::chrono::seconds(5)) << "waited out the sleep";
    for (const Answer& a : waiting) EXPECT_EQ(a.error.rfind("connection lost", 0), 0u) << a.error;

    std::vector<Answer> again(2);
    Ask("SELECT pg_backend_pid()", {}, &again[0]);
    Ask("SELECT $1::bigint", {int64_t{7}}, &again[1]);
    RunUntil(again);
    ASSERT_EQ(again[0].error, "");
    EXPECT_NE(again[0].rows.at(0).Int(0), pid);
    EXPECT_EQ(again[1].rows.at(0).Int(0), 7);
}

// The storage's start-up read through the pipeline: gathered from one turn into one statement, each
// caller gets what the blocking read gives it, refused and missing accounts included.
TEST_F(PgPipelineTest, SummariesReadTogetherMatchTheBlockingRead) {
    auto storage = OpenStorage(m_url, 2);
    std::vector<int64_t> ids;
    for (int i = 0; i < 5; ++i) {
        NewAccount n;
        n.memberId =
            "pipe" + std::to_string(::getpid()) + "-" + std::to_string(i) + "-" + std::to_string(rand());
        ids.push_back(storage->CreateAccount(n, 1000));
    }
    PgSession direct(m_url);
    // The other tests' boards on this database start empty: the rows go again, pass or fail.
    struct Forget {
        PgSession& s;
        const std::vector<int64_t>& ids;
        ~Forget() {
            for (int64_t idx : ids) s.Exec("DELETE FROM game_stats WHERE idx = $1", {idx});
        }
    } forget{direct, ids};
    for (size_t i = 0; i < 3; ++i)  // statistics, so that ranks are counted
        direct.Exec(
            "INSERT INTO game_stats (idx, mode, total, win, score, inning) VALUES ($1, $2, 3, 1, $3, 9)",
            {ids[i], int64_t(i % 2), int64_t(100 + i)});
    const int64_t missing = ids.back() + 1000000;
    auto admitAll = [](const Account&) { return true; };
    auto reads = storage->OpenAsyncReads(m_loop);
    ASSERT_TRUE(reads);

    struct Got {
        bool done = false;
        std::optional<AccountSummary> summary;
    };
    std::map<int, Got> got;
    std::vector<std::pair<int64_t, bool>> asks;  // idx, admitted
    for (int64_t idx : ids) asks.emplace_back(idx, true);
    asks.emplace_back(ids[0], true);   // one account asked for twice
    asks.emplace_back(ids[1], false);  // a wrong credential
    asks.emplace_back(missing, true);
    for (size_t k = 0; k < asks.size(); ++k) {
        const bool admit = asks[k].second;
        storage->GetAccountSummaryAsync(
            *reads, asks[k].first, [admit](const Account&) { return admit; },
            [&got, k](std::optional<AccountSummary> s, std::exception_ptr error) {
                EXPECT_FALSE(error);
                got[static_cast<int>(k)] = Got{true, std::move(s)};
            });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < asks.size() && std::chrono::steady_clock::now() < deadline) {
        m_loop.restart();
        m_loop.run_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(got.size(), asks.size());
    for (size_t k = 0; k < asks.size(); ++k) {
        const auto& [idx, admit] = asks[k];
        const auto expected = admit ? storage->GetAccountSummary(idx, admitAll) : std::nullopt;
        const auto& s = got[static_cast<int>(k)].summary;
        ASSERT_EQ(s.has_value(), expected.has_value()) << k;
        if (!s) continue;
        EXPECT_EQ(s->account.idx, idx);
        EXPECT_EQ(s->account.memberId, expected->account.memberId);
        EXPECT_EQ(s->ranks, expected->ranks) << k;
        ASSERT_EQ(s->stats.size(), expected->stats.size());
        for (size_t m = 0; m < s->stats.size(); ++m) {
            EXPECT_EQ(s->stats[m].total, expected->stats[m].total);
            EXPECT_EQ(s->stats[m].score, expected->stats[m].score);
        }
    }
    EXPECT_GE(got[0].summary->ranks[0], 0) << "a rank was counted";
}

}  // namespace
}  // namespace backend
