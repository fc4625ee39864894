// The names of NOTIFICATION error codes and subcodes, and the log of every
// NOTIFICATION BGP sends or receives.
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

template <uint32_t N>
const char *nameOf_f(const char *const (&names)[N], uint32_t value)
{
    return value < N ? names[value] : UNKNOWN_f;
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
    default: return CODE_NAMES_f[0];
    }
}

void bgpMsgLogNotificationSent(uint32_t address, uint32_t code, uint32_t subcode)
{
    log_f(LOG_SUBTYPE_SENT_f, "NOTIFICATION sent to BGP Peer %I: ", address, code, subcode);
}

void bgpMsgLogNotificationReceived(uint32_t address, uint32_t code, uint32_t subcode)
{
    log_f(LOG_SUBTYPE_RECEIVED_f, "NOTIFICATION received from BGP Peer %I: ", address, code, subcode);
}
