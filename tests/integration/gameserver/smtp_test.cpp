// Code mails through SMTP: a minimal SMTP listener in the test receives what the server sends.
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <regex>
#include <thread>

#include "harness.h"

namespace it {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// Accepts one connection at a time and speaks just enough SMTP to take mails; keeps their text.
class FakeSmtp {
public:
    // Port 0 lets the system pick a free port, and the acceptor listens from here on, so port() is
    // right before the thread runs. The thread starts in the body because m_stop, m_mutex and
    // m_mails are declared after m_thread and must exist before Serve touches them.
    FakeSmtp() : m_acceptor(m_ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeSmtp() {
        // Serve waits in a blocking accept and cannot see the flag there, so the flag is set first
        // and a connection then wakes it. In the other order Serve could take the poke for a
        // client.
        m_stop = true;
        boost::system::error_code ec;
        tcp::socket poke(m_ioc);
        poke.connect(m_acceptor.local_endpoint(), ec);  // wake the accept
        m_thread.join();
    }
    uint16_t port() const { return m_acceptor.local_endpoint().port(); }
    std::vector<std::string> Mails() {
        std::lock_guard l(m_mutex);
        return m_mails;
    }

private:
    void Serve() {
        while (!m_stop) {
            boost::system::error_code ec;
            tcp::socket s(m_ioc);
            m_acceptor.accept(s, ec);
            if (ec || m_stop) return;
            Session(s);
        }
    }
    void Session(tcp::socket& s) {
        boost::system::error_code ec;
        // Kept for the whole session, since read_until may fetch bytes past the line end; getline
        // takes one line out and leaves the rest for the next round.
        net::streambuf buf;
        auto say = [&](const std::string& line) { net::write(s, net::buffer(line + "\r\n"), ec); };
        say("220 fake ESMTP");
        for (;;) {
            net::read_until(s, buf, "\r\n", ec);
            if (ec) return;
            std::istream in(&buf);
            std::string line;
            std::getline(in, line);
            std::string verb = line.substr(0, 4);
            for (char& c : verb) c = static_cast<char>(std::toupper(c));
            if (verb == "EHLO" || verb == "HELO") {
                say("250 fake");
            } else if (verb == "DATA") {
                say("354 go on");
                net::read_until(s, buf, "\r\n.\r\n", ec);
                if (ec) return;
                std::string all(net::buffers_begin(buf.data()), net::buffers_end(buf.data()));
                size_t end = all.find("\r\n.\r\n");
                {
                    std::lock_guard l(m_mutex);
                    // Stored before the 250 reply goes out, so a sender that waits for the reply
                    // finds its mail in Mails() at once.
                    m_mails.push_back(all.substr(0, end));
                }
                // The 5 is the length of the end mark: for a mail of 200 characters end is 200 and
                // 205 are dropped, leaving later commands in the buffer.
                buf.consume(end + 5);
                say("250 queued");
            } else if (verb == "QUIT") {
                say("221 bye");
                return;
            } else {
                // MAIL and RCPT land here, accepted without a look at their addresses.
                say("250 ok");
            }
        }
    }

    net::io_context m_ioc;
    tcp::acceptor m_acceptor;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_mails;
};

TEST(Smtp, CodeMailsGoThroughTheConfiguredServer) {
    FakeSmtp smtp;
    ServerProcess server(
        {"--mail", "smtp://127.0.0.1:" + std::to_string(smtp.port()), "--mail-from", "codes@billiards.test"});
    Client c(server.port());
    auto s = c.Post("/signup", {{"device", "Android"}, {"region", "KR"}, {"stats", "1"}}).Json();
    Player p{s["idx"].get<int64_t>(), s["member_id"].get<std::string>()};
    const std::string email = "smtp" + std::to_string(::getpid()) + "@example.com";
    ASSERT_EQ(c.Post("/send_email", p.With({{"email", email}})).Json()["stat"], 1);
    auto mails = smtp.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: " + email), std::string::npos);
    EXPECT_NE(mails[0].find("From: codes@billiards.test"), std::string::npos);
    // Holds iterators into mails[0], so mails must stay unchanged until m[1] has been used.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(mails[0], m, std::regex("code is ([0-9]{6})")));
    EXPECT_EQ(c.Post("/check_code", p.With({{"email", email}, {"code", m[1]}})).Json()["status"], 1);
}

}  // namespace
}  // namespace it
