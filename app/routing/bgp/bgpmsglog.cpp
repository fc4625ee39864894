// The names of NOTIFICATION error codes and subcodes, and the log of every
// NOTIFICATION BGP sends or receives, with the operator's text of a received
// shutdown communication.
#include "bgpint.h"
#include "log.h"

namespace {

constexpr uint32_t LOG_TYPE_f = 55;
constexpr uint32_t LOG_SEVERITY_f = 5;
constexpr uint32_t LOG_SUBTYPE_SENT_f = 3;
constexpr uint32_t LOG_SUBTYPE_RECEIVED_f = 4;
constexpr const char *REFERENCE_f = "BGP";
constexpr const char *UNKNOWN_f = "Unknown";

constexpr const char *CODE_NAMES_f[] = {"No Error Sub Code", "Message Header Error", "OPEN Message Error",
                                        "UPDATE Message Error", "Hold Timer Expired", "State Machine Error",
                                        "Cease"};
constexpr const char *HEADER_NAMES_f[] = {"Unrecognised Error Subcode", "Connection Not Synchronised",
                                          "Bad Message Length", "Bad Message Type"};
constexpr const char *OPEN_NAMES_f[] = {"Unrecognised Error Subcode", "Unsupported Version", "Bad Peer AS",
                                        "Bad BGP ID", "Unsupported Parameter", "Authentication Failure",
                                        "Unacceptable Hold Time", "Unsupported Capability"};
constexpr const char *UPDATE_NAMES_f[] = {"Unrecognised Error Subcode", "Malformed Attribute List",
                                          "Unrecognised Well-Known", "Missing Well-Known",
                                          "Attribute Flags Error", "Attribute Length Error",
                                          "Invalid ORIGIN Attribute", "AS Routing Loop",
                                          "Invalid NEXT_HOP Attribute", "Optional Attribute Error",
                                          "Invalid Network Field", "Malformed AS_PATH"};
// Cease without a subcode keeps the text of code 0; the others are the
// reasons a peer gives for ending a session.
constexpr const char *CEASE_NAMES_f[] = {"No Error Sub Code", "Maximum Number of Prefixes Reached",
                                         "Administrative Shutdown", "Peer De-configured",
                                         "Administrative Reset", "Connection Rejected",
                                         "Other Configuration Change", "Connection Collision Resolution",
                                         "Out of Resources"};
constexpr uint8_t CEASE_ADMIN_SHUTDOWN_f = 2;
constexpr uint8_t CEASE_ADMIN_RESET_f = 4;
// A shutdown communication: a length octet, then up to 255 octets of text.
// A log record keeps 150 characters, so a text longer than the first
// line's piece goes on in a second line ("Shutdown text, more: ...").
constexpr uint32_t SHUTDOWN_TEXT_MAX_f = UINT8_MAX;
constexpr uint32_t SHUTDOWN_PIECE_f = 128;

template <uint32_t N>
const char *nameOf_f(const char *const (&names)[N], uint32_t value)
{
    return value < N ? names[value] : UNKNOWN_f;
}

// The octets as text, each character that is not printable shown as ".".
void printableCopy_f(const uint8_t *from, uint32_t length, char *to)
{
    for (uint32_t i = 0; i < length; i++)
        to[i] = from[i] >= 0x20 && from[i] < 0x7F ? static_cast<char>(from[i]) : '.';
    to[length] = 0;
}

// The text of a shutdown communication (the data of a Cease 2 or 4), or a
// line saying why the data holds none: its length octet must fit the data.
void logShutdownText_f(const uint8_t *data, uint32_t length)
{
    if (length == 0 || data[0] == 0)
        return;
    const uint32_t textLength = data[0];
    if (textLength > length - 1) {
        logMessageGenerate("bgpmsg", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_RECEIVED_f, LOG_SEVERITY_f,
                           REFERENCE_f, 0, 0, "Bad shutdown communication of %u bytes in %u bytes of data",
                           textLength, length - 1);
        return;
    }
    const uint32_t firstLength = textLength < SHUTDOWN_PIECE_f ? textLength : SHUTDOWN_PIECE_f;
    char first[SHUTDOWN_PIECE_f + 1];
    printableCopy_f(data + 1, firstLength, first);
    logMessageGenerate("bgpmsg", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_RECEIVED_f, LOG_SEVERITY_f,
                       REFERENCE_f, 0, 0, "Shutdown text: \"%s\"", first);
    if (textLength == firstLength)
        return;
    char more[SHUTDOWN_TEXT_MAX_f - SHUTDOWN_PIECE_f + 1];
    printableCopy_f(data + 1 + firstLength, textLength - firstLength, more);
    logMessageGenerate("bgpmsg", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_RECEIVED_f, LOG_SEVERITY_f,
                       REFERENCE_f, 0, 0, "Shutdown text, more: \"%s\"", more);
}

void log_f(uint32_t subtype, const char *format, uint32_t address, uint32_t code, uint32_t subcode)
{
    logMessageGenerate("bgpmsg", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, subtype, LOG_SEVERITY_f, REFERENCE_f, 0, 0,
                       format, address, 0u);
    logMessageGenerate("bgpmsg", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, subtype, LOG_SEVERITY_f, REFERENCE_f, 0, 0,
                       "%s error, %s", bgpMsgErrorName(code), bgpMsgSubcodeName(code, subcode));
}

}  // namespace

const char *bgpMsgErrorName(uint32_t code) { return nameOf_f(CODE_NAMES_f, code); }

const char *bgpMsgSubcodeName(uint32_t code, uint32_t subcode)
{
    switch (code) {
    case BGP_ERR_HEADER: return nameOf_f(HEADER_NAMES_f, subcode);
    case BGP_ERR_OPEN: return nameOf_f(OPEN_NAMES_f, subcode);
    case BGP_ERR_UPDATE: return nameOf_f(UPDATE_NAMES_f, subcode);
    case BGP_ERR_CEASE: return nameOf_f(CEASE_NAMES_f, subcode);
    default: return CODE_NAMES_f[0];
    }
}

void bgpMsgLogNotificationSent(uint32_t address, uint32_t code, uint32_t subcode)
{
    log_f(LOG_SUBTYPE_SENT_f, "NOTIFICATION sent to BGP Peer %I: ", address, code, subcode);
}

void bgpMsgLogNotificationReceived(uint32_t address, uint32_t code, uint32_t subcode, const uint8_t *data,
                                   uint32_t length)
{
    log_f(LOG_SUBTYPE_RECEIVED_f, "NOTIFICATION received from BGP Peer %I: ", address, code, subcode);
    if (code == BGP_ERR_CEASE && (subcode == CEASE_ADMIN_SHUTDOWN_f || subcode == CEASE_ADMIN_RESET_f))
        logShutdownText_f(data, length);
}
