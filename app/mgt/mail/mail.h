// The mailer (module 78, "Mail"): short e-mail messages sent with SMTP. A
// mail comes from the MAIL command (a one-line text or a text file) or from
// the log's EMAIL output (a chain of pool buffers) and becomes a queued
// entry that runs its own SMTP session to the mail server (the configured
// one, or an address in brackets in the recipient): HELO, MAIL FROM, RCPT
// TO, DATA, the header and body, the end-of-data dot and QUIT. An entry can
// carry an ETRN request instead. The module has its commands, a SHOW
// display, a configuration line, a GUI page and a debug switch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utlcmd.h"
#include "utlpkt.h"

inline constexpr uint32_t MAIL_MODULE_ID = 78;
// The longest recipient address and subject a mail keeps.
inline constexpr uint32_t MAIL_ADDRESS_MAX = 131;
inline constexpr uint32_t MAIL_SUBJECT_MAX = 131;

// What a mail's body is.
inline constexpr uint16_t MAIL_CONTENT_MESSAGE = 0;  // a one-line text
inline constexpr uint16_t MAIL_CONTENT_FILE = 1;     // a text file of the file system
inline constexpr uint16_t MAIL_CONTENT_BUFFERS = 2;  // a chain of pool buffers (log output)

// Queues a mail to `to` (1 to MAIL_ADDRESS_MAX characters; "<address>" is
// taken without its brackets), through `serverAddress` (0 lets the mailer
// choose), with `subject` (cut to MAIL_SUBJECT_MAX characters; nullptr for
// none) and exactly one body: the name of a text file, a chain of pool
// buffers (linked through nextBuffer, each holding `length` octets at
// `data`), or a one-line message. The mailer takes the chain over whatever
// the outcome. 1 queued, 0 refused (the reason goes to the debug lines and,
// at most once a minute, the log).
uint32_t mailSubmit(const char *to, uint32_t serverAddress, const char *subject, const char *fileName,
                    switchPktT *bodyBuffers, const char *message);
// Queues an ETRN request for the domain (RFC 1985) to the server of `to`:
// EHLO, "ETRN domain", QUIT. 1 queued, 0 refused.
uint32_t mailEtrnSubmit(const char *to, uint32_t serverAddress, const char *domain);

// For tests of the mailer's callers: while recording is on, a mail that
// passes the input checks (an address, exactly one body, every buffer's
// text inside its pool buffer) is recorded whole in place of being queued,
// its buffers given back. A file body is kept as its name.
struct mailHandedOverT {
    std::string to;
    uint32_t serverAddress;
    std::string subject;
    uint16_t content;  // MAIL_CONTENT_*
    std::string body;
};
void mailHandOverRecordSet(bool on);
// The mails recorded since the last take, in order; taking empties the record.
std::vector<mailHandedOverT> mailHandedOverTake();

void mailModuleInit();
void mailConfigWrite(uint16_t handle, uint8_t pass);
uint32_t mailGuiPage(uint8_t page);

extern const utlCmdRecordT mailMailRecord_g;
extern const utlCmdRecordT mailSetRecord_g;
extern const utlCmdRecordT mailShowRecord_g;
extern const utlCmdRecordT mailDeleteRecord_g;
extern const utlCmdRecordT mailResetRecord_g;
extern const utlCmdRecordT mailEnableRecord_g;
extern const utlCmdRecordT mailDisableRecord_g;
