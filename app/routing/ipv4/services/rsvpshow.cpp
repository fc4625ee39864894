// SHOW RSVP: the choice of display, the module summary and the counters.
#include "rsvpcmd.h"
#include "tty.h"
#include "user.h"
#include "utllayout.h"

namespace {

constexpr uint32_t RULE_SUMMARY_f = 40;
constexpr uint32_t RULE_COUNTERS_f = 79;

struct optionNameT {
    uint32_t bit;
    const char *name;
};
constexpr optionNameT OPTION_NAMES_f[] = {
    {RSVP_DEBUG_RESV, "Resv"}, {RSVP_DEBUG_PACKET, "Packet"}, {RSVP_DEBUG_EVENT, "Event"}, {RSVP_DEBUG_STATE, "State"}};

// The counters of the two columns, row by row (nullptr: no second).
struct counterRowT {
    const char *label1;
    uint32_t rsvpCountersT::*value1;
    const char *label2;
    uint32_t rsvpCountersT::*value2;
};
using C = rsvpCountersT;
constexpr counterRowT PACKET_ROWS_f[] = {
    {"inPath", &C::inPath, "outPath", &C::outPath},
    {"inResv", &C::inResv, "outResv", &C::outResv},
    {"inPathErr", &C::inPathErr, "outPathErr", &C::outPathErr},
    {"inResvErr", &C::inResvErr, "outResvErr", &C::outResvErr},
    {"inPathTear", &C::inPathTear, "outPathTear", &C::outPathTear},
    {"inResvTear", &C::inResvTear, "outResvTear", &C::outResvTear},
    {"inResvConf", &C::inResvConf, "outResvConf", &C::outResvConf},
    {"fwdResv", &C::fwdResv, "fwdPathErr", &C::fwdPathErr},
    {"fwdResvErr", &C::fwdResvErr, "fwdResvTear", &C::fwdResvTear},
};
constexpr counterRowT ERROR_ROWS_f[] = {
    {"errVersion", &C::errVersion, "errChecksum", &C::errChecksum},
    {"errLength", &C::errLength, "errBadObject", &C::errBadObject},
    {"errOrder", &C::errOrder, "errUnknownObject", &C::errUnknownObject},
    {"errNoSession", &C::errNoSession, "errNoStyle", &C::errNoStyle},
    {"errNoFlowDesc", &C::errNoFlowDesc, "errBadStyle", &C::errBadStyle},
    {"errDestPortConflict", &C::errDestPortConflict, "errSrcPortConflict", &C::errSrcPortConflict},
    {"errNoSessionState", &C::errNoSessionState, "errStyleConflict", &C::errStyleConflict},
    {"errNoPathState", &C::errNoPathState, "errTTLZero", &C::errTTLZero},
    {"errNoRoute", &C::errNoRoute, nullptr, nullptr},
};

template <size_t N>
void counterRows_f(utlPrintHandleT out, const counterRowT (&rows)[N])
{
    for (const counterRowT &row : rows) {
        printCounterVar(out, 1, 1, nullptr, row.label1, "%u", rsvpCounters_g.*row.value1);
        if (row.label2 != nullptr)
            printCounterVar(out, 2, 1, nullptr, row.label2, "%u", rsvpCounters_g.*row.value2);
    }
}

void debugNames_f(utlPrintHandleT out)
{
    const char *separator = "";
    for (const optionNameT &option : OPTION_NAMES_f) {
        if ((rsvpDebugFlags_g & option.bit) == 0)
            continue;
        utlPrint(out, "%s%s", separator, option.name);
        separator = ", ";
    }
    utlPrint(out, "%s\r\n", rsvpDebugFlags_g == 0 ? "None" : "");
}

// The session the debug output goes to: a telnet login by its peer, a
// serial port by its number, anything else by its handle.
void debugPort_f(utlPrintHandleT out)
{
    if (rsvpDebugFlags_g == 0 || rsvpDebugHandle_g == RSVP_DEBUG_HANDLE_NONE) {
        utlPrint(out, "None\r\n");
        return;
    }
    uint32_t context = 0;
    uint16_t kind = 0;
    uint32_t owner = 0;
    const bool known = ttySessionOwnerGet(rsvpDebugHandle_g, &context, &kind, &owner) != 0;
    if (known && kind == TTY_KIND_NETWORK && owner == TTY_OWNER_TELNET)
        utlPrint(out, "TELNET %I\r\n", userTtyPeerAddressGet(rsvpDebugHandle_g), 0u);
    else
        utlPrint(out, "PORT %u\r\n", known && kind == TTY_KIND_ASYN ? context : rsvpDebugHandle_g);
}

// The displays SHOW RSVP chooses between: at most one may be asked for.
constexpr uint8_t CHOICES_f[] = {RSVP_P_COUNTER, RSVP_P_INTERFACE, RSVP_P_PATH, RSVP_P_RESV, RSVP_P_PROXY};
constexpr const char *CHOICE_NAMES_f[] = {"COUNTER", "INTERFACE", "PATH", "RESV", "PROXY"};

bool oneChoice_f(const cmdContextT *context, const rsvpCmdParamsT *params)
{
    const char *first = nullptr;
    for (uint32_t k = 0; k < sizeof CHOICES_f; ++k) {
        if (!rsvpCmdGiven(params, CHOICES_f[k]))
            continue;
        // PROXY COUNTER is the agent's counters.
        if (first != nullptr && !(CHOICES_f[k] == RSVP_P_PROXY && first == CHOICE_NAMES_f[0])) {
            rsvpCmdMessage(context, RSVP_CMSG_EXCLUSIVE_PAIR, first, CHOICE_NAMES_f[k]);
            return false;
        }
        if (first == nullptr)
            first = CHOICE_NAMES_f[k];
    }
    return true;
}

int32_t proxyShow_f(cmdContextT *context, const rsvpCmdParamsT *params)
{
    const utlPrintHandleT out = context->handle;
    if (!rsvpCmdGiven(params, RSVP_P_COUNTER)) {
        rsvpShowProxy(out, params->entry);
        return 1;
    }
    if (rsvpCmdValued(params, RSVP_P_PROXY)) {
        rsvpCmdMessage(context, RSVP_CMSG_NO_VALUES, "PROXY");
        return 0;
    }
    rsvpShowProxyCounters(out);
    return 1;
}

int32_t nothing_f(const cmdContextT *context, uint32_t shown, const char *what)
{
    if (shown == 0)
        rsvpCmdMessage(context, RSVP_CMSG_NONE, what);
    return 1;
}

}  // namespace

void rsvpShowGlobal(utlPrintHandleT out)
{
    utlPrint(out, "\r\nRSVP\r\n%r\r\n", '-', RULE_SUMMARY_f);
    utlPrint(out, "Enabled ...................... %s\r\n", rsvpEnabled_g != 0 ? "Yes" : "No");
    utlPrint(out, "Debug ........................ ");
    debugNames_f(out);
    utlPrint(out, "Debug Port ................... ");
    debugPort_f(out);
    utlPrint(out, "Number of Reservations ....... %u\r\n", rsvpCounters_g.reservations);
    utlPrint(out, "\r\nInterfaces:\r\n");
    utlPrint(out, "Number ....................... %u\r\n", rsvpCounters_g.interfaces);
    utlPrint(out, "Number Enabled ............... %u\r\n", rsvpCounters_g.interfacesEnabled);
    utlPrint(out, "\r\nState:\r\n");
    utlPrint(out, "Number of Sessions ........... %u\r\n", rsvpCounters_g.sessions);
    utlPrint(out, "Number of Paths .............. %u\r\n", rsvpCounters_g.paths);
    utlPrint(out, "Number of Reservations ....... %u\r\n", rsvpCounters_g.resvStates);
    utlPrint(out, "%r\r\n", '-', RULE_SUMMARY_f);
}

void rsvpShowCounters(utlPrintHandleT out)
{
    utlPrint(out, "\r\nRSVP Counters\r\n%r\r\n", '-', RULE_COUNTERS_f);
    utlPrint(out, "Packets:");
    counterRows_f(out, PACKET_ROWS_f);
    utlPrint(out, "\r\n\r\nErrors:");
    counterRows_f(out, ERROR_ROWS_f);
    utlPrint(out, "\r\n%r\r\n", '-', RULE_COUNTERS_f);
}

int32_t rsvpCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const rsvpCmdParamsT *params = rsvpCmdParams(context);
    const utlPrintHandleT out = context->handle;
    if (!oneChoice_f(context, params))
        return 0;
    if (rsvpCmdGiven(params, RSVP_P_PROXY))
        return proxyShow_f(context, params);
    if (rsvpCmdGiven(params, RSVP_P_COUNTER)) {
        rsvpShowCounters(out);
        return 1;
    }
    if (rsvpCmdGiven(params, RSVP_P_INTERFACE)) {
        const rsvpInterfaceT *only = nullptr;
        if (rsvpCmdValued(params, RSVP_P_INTERFACE) && (only = rsvpCmdInterfaceRecord(context, params)) == nullptr)
            return 0;
        return nothing_f(context, rsvpShowInterfaces(out, only), "RSVP interfaces");
    }
    if (rsvpCmdGiven(params, RSVP_P_PATH))
        return nothing_f(context, rsvpShowPaths(out), "path state");
    if (rsvpCmdGiven(params, RSVP_P_RESV))
        return nothing_f(context, rsvpShowResvs(out), "reservation state");
    rsvpShowGlobal(out);
    return 1;
}
