// The mailer (module 78, "Mail"): the hand-over of a mail to be sent. So far
// nothing is sent: each accepted mail is recorded whole, its body read out
// and its buffers given back, and the record can be taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utlpkt.h"

inline constexpr uint32_t MAIL_MODULE_ID = 78;
// The longest recipient address and subject a mail keeps.
inline constexpr uint32_t MAIL_ADDRESS_MAX = 131;
inline constexpr uint32_t MAIL_SUBJECT_MAX = 131;

// What a mail's body is.
inline constexpr uint16_t MAIL_CONTENT_MESSAGE = 0;  // a one-line text
inline constexpr uint16_t MAIL_CONTENT_FILE = 1;     // a file of the file system
inline constexpr uint16_t MAIL_CONTENT_BUFFERS = 2;  // a chain of pool buffers (log output)

// Hands a mail over: to `to` (1 to MAIL_ADDRESS_MAX characters), through
// `serverAddress` (0 lets the mailer choose), with `subject` (cut to
// MAIL_SUBJECT_MAX characters; nullptr for none) and exactly one body:
// the name of a file, a chain of pool buffers, or a one-line message.
// The chain is a packet: pool buffers linked through nextBuffer, each
// holding `length` bytes of text at `data` inside that same buffer. The
// mailer takes the chain over whatever the outcome and gives it back to
// the pool. 1 taken, 0 refused: no or too long an address, not exactly one
// body, or a buffer whose text does not lie inside it.
uint32_t mailSubmit(const char *to, uint32_t serverAddress, const char *subject,
                    const char *fileName, switchPktT *bodyBuffers, const char *message);

// One mail as the hand-over took it: a file body is kept as its name.
struct mailHandedOverT {
    std::string to;
    uint32_t serverAddress;
    std::string subject;
    uint16_t content;  // MAIL_CONTENT_*
    std::string body;
};
// The mails handed over since the last take, in order; taking empties the record.
std::vector<mailHandedOverT> mailHandedOverTake();
