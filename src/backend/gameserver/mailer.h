// Delivery of the e-mail codes: into an outbox folder (one .eml file per mail, for local play and
// tests) or through an SMTP server.
#pragma once

#include <memory>
#include <string>

namespace backend {

struct Mail {
    std::string to;  // an address that passed the server's address check (no line breaks)
    std::string subject;
    std::string body;
};

class Mailer {
public:
    virtual ~Mailer() = default;
    virtual bool Send(const Mail& mail) = 0;
};

// "outbox:DIR" or "smtp://host[:port]" / "smtps://...". SMTP credentials come from the environment
// (BILLIARDS_SMTP_USER, BILLIARDS_SMTP_PASSWORD), never from the command line.
std::unique_ptr<Mailer> MakeMailer(const std::string& setting, const std::string& from);

std::string FormatMessage(const Mail& mail, const std::string& from);

}  // namespace backend
