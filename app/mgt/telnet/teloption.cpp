// The telnet option engine: the start tables, the offer of a new session,
// sending option commands and the answers to received WILL, WONT, DO and
// DONT, with the OPTIONS debug lines.
#include <cstring>

#include "tcp.h"
#include "telint.h"
#include "utlprint.h"

namespace {

constexpr char FILE_f[] = "teloption";

const char *optionName_f(uint8_t option)
{
    switch (option) {
    case 0: return "Transmit binary";
    case 1: return "Echo";
    case 3: return "Suppress GA";
    case 5: return "Status";
    case 6: return "Timing Mark";
    case 24: return "Terminal Type";
    case 44: return "Com Port Control";
    default: return "";
    }
}

const char *commandName_f(uint8_t command)
{
    switch (command) {
    case TELNET_DONT: return "DONT";
    case TELNET_DO: return "DO";
    case TELNET_WONT: return "WONT";
    case TELNET_WILL: return "WILL";
    case TELNET_SB: return "SB";
    default: return "";
    }
}

void optionLine_f(const char *direction, uint8_t command, uint8_t option)
{
    if ((telnetConfig_g.debugFlags & TELNET_DEBUG_OPTIONS) == 0)
        return;
    if (option >= TELNET_OPTION_COUNT)
        utlPrint(telnetConfig_g.debugTty, "\r\n\t%s %s:%w: %w UNKNOWN: %d\n\r", "TELNET_DEBUG", "OPTION", direction,
                 4, commandName_f(command), 4, static_cast<int32_t>(option));
    else
        utlPrint(telnetConfig_g.debugTty, "\r\n\t%s %s:%w: %w %s\n\r", "TELNET_DEBUG", "OPTION", direction, 4,
                 commandName_f(command), 4, optionName_f(option));
}

bool supported_f(uint8_t option)
{
    return option == TELNET_OPT_BINARY || option == TELNET_OPT_ECHO || option == TELNET_OPT_SGA ||
           option == TELNET_OPT_TTYPE || (option == TELNET_OPT_COM_PORT && telnetConfig_g.rtelnetEnabled != 0);
}

// WONT and DONT: an enabled entry is turned off and answered; an option
// beyond the tables is refused outright.
void turnOff_f(telnetSessionT *record, telnetOptionT *table, uint8_t option, uint8_t answer)
{
    if (option >= TELNET_OPTION_COUNT) {
        telnetOptionSend(record, answer, option, nullptr, 0);
        return;
    }
    if (table[option].enabled == 0)
        return;
    table[option].enabled = 0;
    telnetOptionSend(record, answer, option, nullptr, 0);
}

// WILL and DO: a supported option is granted unless this answers our own
// request or is the echo the session keeps to one side; option 44 while
// reverse telnet is stopped gets no answer; any other is refused.
void turnOn_f(telnetSessionT *record, telnetOptionT *table, uint8_t option, bool echoRefused, uint8_t yes,
              uint8_t no)
{
    if (option == TELNET_OPT_COM_PORT && telnetConfig_g.rtelnetEnabled == 0)
        return;
    if (!supported_f(option)) {
        telnetOptionSend(record, no, option, nullptr, 0);
        return;
    }
    telnetOptionT &entry = table[option];
    if (entry.enabled != 0)
        return;
    entry.enabled = 1;
    if (entry.requested != 0) {
        entry.requested = 0;
        return;
    }
    if (echoRefused && option == TELNET_OPT_ECHO) {
        entry.enabled = 0;
        telnetOptionSend(record, no, option, nullptr, 0);
    } else {
        telnetOptionSend(record, yes, option, nullptr, 0);
    }
}

}  // namespace

void telnetOptionsReset(telnetSessionT *record, bool incoming)
{
    for (uint32_t code = 0; code < TELNET_OPTION_COUNT; ++code) {
        // Table A: SUPPRESS-GO-AHEAD; table B: ECHO too.
        const uint8_t a = code == TELNET_OPT_SGA ? 1 : 0;
        const uint8_t b = code == TELNET_OPT_SGA || code == TELNET_OPT_ECHO ? 1 : 0;
        record->localOptions[code] = {incoming ? b : a, 0};
        record->remoteOptions[code] = {incoming ? a : b, 0};
    }
    if (!incoming && record->binaryMode != 0) {
        record->localOptions[TELNET_OPT_BINARY].enabled = 1;
        record->remoteOptions[TELNET_OPT_BINARY].enabled = 1;
    }
}

void telnetOptionsOffer(telnetSessionT *record)
{
    for (uint8_t code = 0; code < TELNET_OPTION_COUNT; ++code) {
        if (record->localOptions[code].enabled != 0) {
            telnetOptionSend(record, TELNET_WILL, code, nullptr, 0);
            record->localOptions[code].requested = 1;
        }
        if (record->remoteOptions[code].enabled != 0) {
            telnetOptionSend(record, TELNET_DO, code, nullptr, 0);
            record->remoteOptions[code].requested = 1;
        }
    }
}

void telnetOptionSend(telnetSessionT *record, uint8_t command, uint8_t option, const uint8_t *data, uint32_t length)
{
    uint8_t octets[3 + 128];
    bool sent = false;
    if (length <= sizeof octets - 3) {
        octets[0] = TELNET_IAC;
        octets[1] = command;
        octets[2] = option;
        if (length != 0)
            std::memcpy(octets + 3, data, length);
        if (record->tcb != nullptr && TCP_SendSpaceGet(record->tcb) >= length + 3)
            sent = TCP_SendData(record->tcb, octets, length + 3, 0) != -1;
    }
    if (!sent && (telnetConfig_g.debugFlags & ~TELNET_DEBUG_PANIC) != 0)
        telnetDebugLine(FILE_f, __LINE__, "TCP_Write_Data error replying to option");
    optionLine_f("SEND", command, option);
}

void telnetOptionWillReceived(telnetSessionT *record, uint8_t option)
{
    optionLine_f("RECV", TELNET_WILL, option);
    // This end echoes on an incoming session: the client may not.
    turnOn_f(record, record->remoteOptions, option, record->serverSide != 0, TELNET_DO, TELNET_DONT);
}

void telnetOptionDoReceived(telnetSessionT *record, uint8_t option)
{
    optionLine_f("RECV", TELNET_DO, option);
    // The server echoes for an outgoing session: this end does not.
    turnOn_f(record, record->localOptions, option, record->serverSide == 0, TELNET_WILL, TELNET_WONT);
}

void telnetOptionWontReceived(telnetSessionT *record, uint8_t option)
{
    optionLine_f("RECV", TELNET_WONT, option);
    turnOff_f(record, record->remoteOptions, option, TELNET_DONT);
}

void telnetOptionDontReceived(telnetSessionT *record, uint8_t option)
{
    optionLine_f("RECV", TELNET_DONT, option);
    turnOff_f(record, record->localOptions, option, TELNET_WONT);
}
