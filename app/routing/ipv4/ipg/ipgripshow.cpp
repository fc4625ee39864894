// SHOW IP RIP: the neighbour table, or with COUNTER the counters and with
// REDISTRIBUTE the redistribution table. A password or key is never shown.
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgripcmd.h"
#include "ipgripint.h"
#include "ipgripshow.h"
#include "utlmsg.h"
#include "utlsprint.h"

const char *const ipRipValueNames_g[IP_RIP_VALUE_NAMES] = {"NONE", "RIP1", "RIP2", "COMPATIBLE",
                                                           "BOTH", "PASS", "MD5"};

const char *ipRipValueName(uint32_t value) { return value < IP_RIP_VALUE_NAMES ? ipRipValueNames_g[value] : "-"; }

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_NO_INTERFACE_f = 261;
constexpr uint32_t MSG_NOT_FOUND_f = 266;
constexpr uint32_t MSG_NO_MATCH_f = 268;

constexpr uint32_t DASHES_f = 70;

void header_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\nInterface  IP Address      Send  Receive  Next Hop      Demand  Static  \r\n"
                  "    Auth  Password  PoisonRev\r\n%r\r\n",
             '-', DASHES_f);
}

// "-" or the address, as text.
const char *addressText_f(uint32_t address, char *buffer)
{
    if (address == 0)
        return "-";
    utlSprint(buffer, "%I", address, 0u);
    return buffer;
}

void row_f(utlPrintHandleT out, const ipRipNeighbourT *n)
{
    char address[16];
    char nextHop[16];
    utlPrint(out, "%j  %w%w  %w  %w%w  %w  \r\n    ", n->ifId, n->logIntNumber, 9,
             addressText_f(n->address, address), 16, ipRipValueName(n->sendMode), 4,
             ipRipValueName(n->receiveMode), 7, addressText_f(n->nextHop, nextHop), 14,
             n->demand != 0 ? "ON" : "OFF", 6, n->staticExport != 0 ? "YES" : "NO", 6);
    const char *password = n->authentication == IP_RIP_AUTH_NONE ? ""
                           : n->password[0] != '\0'               ? "********"
                                                                  : " NOT SET";
    utlPrint(out, "%w  %w  %s\r\n", ipRipValueName(n->authentication), 4, password, 8,
             n->poisonReverse != 0 ? "ON " : "OFF");
}

uint32_t logNumber_f() { return ipRipCmd_g.logNumber == IP_CMD_NO_INTERFACE ? 0 : ipRipCmd_g.logNumber; }

// The neighbour INTERFACE and IPADDRESS name, or nullptr after the message.
const ipRipNeighbourT *named_f(const cmdContextT *context)
{
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(ipRipCmd_g.ifId, logNumber_f(), &logInt) == 0 || logInt == nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_NO_INTERFACE_f);
        return nullptr;
    }
    const uint32_t address = ipRipCmdValued(IP_RIP_P_IPADDRESS) ? ipRipCmd_g.address : 0;
    const ipRipNeighbourT *neighbour = ipRipNeighbourFind(ipRipCmd_g.ifId, logNumber_f(), address);
    if (neighbour == nullptr)
        ipRipCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, IP_RIP_TEXT_NEIGHBOUR);
    return neighbour;
}

int32_t table_f(cmdContextT *context, utlPrintHandleT out)
{
    if (ipRipCmdValued(IP_RIP_P_INTERFACE)) {
        const ipRipNeighbourT *neighbour = named_f(context);
        if (neighbour == nullptr)
            return 0;
        header_f(out);
        row_f(out, neighbour);
    } else {
        if (ipRipNeighbourFirst() == nullptr) {
            ipRipCmdMsg(context, ERROR_f, MSG_NO_MATCH_f, "RIP neighbours");
            return 0;
        }
        header_f(out);
        for (const ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n))
            row_f(out, n);
    }
    utlPrint(out, "%r\r\n", '-', DASHES_f);
    return 1;
}

}  // namespace

int32_t ipRipShowCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    if (ipRipCmdValued(IP_RIP_P_IPADDRESS) && !ipRipCmdValued(IP_RIP_P_INTERFACE)) {
        ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, IP_RIP_TEXT_INTERFACE);
        return 0;
    }
    if (ipRipCmdSeen(IP_RIP_P_REDISTRIBUTE))
        return ipRipRedistShow(context, out);
    if (ipRipCmdSeen(IP_RIP_P_COUNTER)) {
        if (ipRipCmd_g.counter == IP_RIP_COUNTER_DETAIL) {
            const ipRipNeighbourT *neighbour = nullptr;
            if (ipRipCmdValued(IP_RIP_P_INTERFACE) && (neighbour = named_f(context)) == nullptr)
                return 0;
            ipRipCountersShow(out, neighbour);
        } else {
            ipRipCounterSummaryShow(out, "IP RIP Counter Summary");
        }
        return 1;
    }
    return table_f(context, out);
}
