/*
 * Turns a Mail into message text and delivers it either as a file in a folder or over SMTP with
 * libcurl. MakeMailer picks the delivery from the prefix of the setting, and both kinds of mailer
 * build their text with FormatMessage. Send blocks until the delivery is done and reports failure
 * as false.
 */
#include "backend/gameserver/mailer.h"

#include <curl/curl.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "backend/gameserver/secrets.h"

namespace backend {

namespace {

// Taken in UTC, which is what makes the fixed +0000 true: time 0 gives "Thu, 01 Jan 1970 00:00:00
// +0000".
std::string DateHeader() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buf;
}

class OutboxMailer : public Mailer {
public:
    OutboxMailer(std::filesystem::path dir, std::string from)
        : m_dir(std::move(dir)), m_from(std::move(from)) {
        std::filesystem::create_directories(m_dir);
    }
    bool Send(const Mail& mail) override {
        // The random part keeps mails of the same second from sharing a name.
        const std::string name = std::to_string(std::time(nullptr)) + "-" + RandomHex(6);
        const auto tmp = m_dir / (name + ".tmp");
        {
            // The inner block closes the stream before the rename below.
            std::ofstream out(tmp, std::ios::binary);
            out << FormatMessage(mail, m_from);
            if (!out.flush()) return false;
        }
        // Written whole under a temporary name first, so a reader never sees half a mail.
        std::error_code ec;
        // Both names lie in one folder, so the rename need not cross file systems. With the error
        // code a failure becomes a false return, not an exception.
        std::filesystem::rename(tmp, m_dir / (name + ".eml"), ec);
        return !ec;
    }

private:
    std::filesystem::path m_dir;
    std::string m_from;
};

class SmtpMailer : public Mailer {
public:
    SmtpMailer(std::string url, std::string from) : m_url(std::move(url)), m_from(std::move(from)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // An unset user leaves m_user empty, and Send then neither logs in nor insists on
        // encryption.
        if (const char* u = std::getenv("BILLIARDS_SMTP_USER")) m_user = u;
        if (const char* p = std::getenv("BILLIARDS_SMTP_PASSWORD")) m_password = p;
    }
    bool Send(const Mail& mail) override {
        struct Payload {
            std::string text;
            size_t at = 0;
        } payload{FormatMessage(mail, m_from)};
        CURL* curl = curl_easy_init();
        if (!curl) return false;
        curl_slist* rcpt = curl_slist_append(nullptr, ("<" + mail.to + ">").c_str());
        curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + m_from + ">").c_str());
        // libcurl copies string options but not this list, so it is freed only after the transfer.
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        // With a password the link must be encrypted; without one, encryption is used when offered.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, m_user.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL);
        if (!m_user.empty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // The unary plus turns the lambda into a plain function pointer, which a variadic call
        // needs. Each call hands over the next piece, and 0 ends the mail: 100 bytes through a
        // 64-byte buffer go as 64, 36, 0.
        curl_easy_setopt(
            curl, CURLOPT_READFUNCTION, +[](char* buf, size_t size, size_t n, void* user) -> size_t {
                auto* p = static_cast<Payload*>(user);
                size_t len = std::min(size * n, p->text.size() - p->at);
                p->text.copy(buf, len, p->at);
                p->at += len;
                return len;
            });
        curl_easy_setopt(curl, CURLOPT_READDATA, &payload);
        CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(curl);
        return rc == CURLE_OK;
    }

private:
    std::string m_url, m_from, m_user, m_password;
};

}  // namespace

// The empty line after the last header separates it from the body. Address and subject go in as
// they are, so neither may hold a line break.
std::string FormatMessage(const Mail& mail, const std::string& from) {
    return "From: " + from + "\r\nTo: " + mail.to + "\r\nSubject: " + mail.subject +
           "\r\nDate: " + DateHeader() + "\r\nMessage-ID: <" + RandomHex(12) +
           "@billiards-server>\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           mail.body + "\r\n";
}

std::unique_ptr<Mailer> MakeMailer(const std::string& setting, const std::string& from) {
    // The size check demands a folder after the prefix; a bare "outbox:" ends in the exception.
    if (setting.rfind("outbox:", 0) == 0 && setting.size() > 7)
        return std::make_unique<OutboxMailer>(setting.substr(7), from);
    if (setting.rfind("smtp://", 0) == 0 || setting.rfind("smtps://", 0) == 0)
        return std::make_unique<SmtpMailer>(setting, from);
    throw std::invalid_argument("unknown mail setting (expected outbox:DIR or smtp://host:port)");
}

}  // namespace backend
