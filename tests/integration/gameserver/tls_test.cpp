// HTTPS for deployments: the same operations over TLS with --tls-cert/--tls-key.
#include <gtest/gtest.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdlib>
#include <filesystem>

#include "harness.h"

namespace it {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;

// Makes one request on a new connection and returns status and body as one string, such as "200
// 0", so a test can compare both at once. The calls take no error code, so a failed connect or
// handshake throws and fails the test.
std::string PostTls(uint16_t port, const std::string& path, const std::string& body) {
    net::io_context ioc;
    ssl::context ctx(ssl::context::tls_client);
    ctx.set_verify_mode(ssl::verify_none);  // a throwaway self-signed certificate
    beast::ssl_stream<beast::tcp_stream> s(ioc, ctx);
    beast::get_lowest_layer(s).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(s).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    // Runs on the connected socket and must finish before the request is written, as HTTP travels
    // inside the TLS session.
    s.handshake(ssl::stream_base::client);
    http::request<http::string_body> req{http::verb::post, path, 11};
    req.set(http::field::host, "localhost");
    req.set(http::field::content_type, "application/x-www-form-urlencoded");
    req.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    req.prepare_payload();
    http::write(s, req);
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    http::read(s, buf, res);
    return std::to_string(res.result_int()) + " " + res.body();
}

TEST(Tls, ServesTheGameOverHttps) {
    const std::string dir = TempDir() + "/tls";
    std::filesystem::create_directories(dir);
    // The -nodes option leaves the key without a passphrase, so the server can load it unattended.
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " +
                            dir + "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
    // A non-zero result skips the test, so a machine without the tool does not report a failure.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl command not available";
    ServerProcess server({"--tls-cert", dir + "/cert.pem", "--tls-key", dir + "/key.pem"});
    EXPECT_EQ(PostTls(server.port(), "/check_server", "version=1"), "200 0");
    std::string signup = PostTls(server.port(), "/signup", "device=Android&region=KR&stats=100");
    // Eleven characters are the status, a space and {"idx": up to its colon; the number after it
    // differs by account.
    EXPECT_EQ(signup.substr(0, 11), "200 {\"idx\":");
    // Plain HTTP on the TLS port gets no game reply.
    Client plain(server.port());
    EXPECT_EQ(plain.Post("/check_server", {{"version", "1"}}).status, 0);
}

}  // namespace
}  // namespace it
