// The com-port control option (option 44) of reverse-telnet sessions: a
// command is collected with its value octets (IAC IAC is one 255) up to
// IAC SE in the session's own buffer, then carried out on the joined
// port and answered with its code + 100, IAC doubled in the value.
#include <cstring>

#include "portcmd.h"
#include "shim_asyn.h"
#include "tcp.h"
#include "telint.h"
#include "tty.h"

namespace {

constexpr uint8_t REPLY_OFFSET_f = 100;
constexpr uint8_t SIGNATURE_f = 0, SET_BAUDRATE_f = 1, SET_DATASIZE_f = 2, SET_PARITY_f = 3, SET_STOPSIZE_f = 4,
                  SET_CONTROL_f = 5, SET_LINESTATE_MASK_f = 10, SET_MODEMSTATE_MASK_f = 11, PURGE_DATA_f = 12;
constexpr char SIGNATURE_TEXT_f[] = "Telnet Access Server";

struct pairT {
    uint32_t value;  // the option's value
    uint8_t setting; // the port's coding
};
constexpr pairT SPEEDS_f[] = {{0, 0},      {1200, 7},    {2400, 10},   {4800, 11},
                              {9600, 12},  {14400, 13},  {19200, 14},  {28800, 15},
                              {38400, 16}, {57600, 17},  {115200, 18}, {512000, 19}};
constexpr pairT DATA_SIZES_f[] = {{5, 0}, {6, 1}, {7, 2}, {8, 3}};
constexpr pairT PARITIES_f[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
constexpr pairT STOP_SIZES_f[] = {{1, 1}, {2, 2}, {3, 3}};
constexpr pairT FLOWS_f[] = {{1, 0}, {2, 1}, {3, 2}};

template <size_t N>
bool settingOf_f(const pairT (&table)[N], uint32_t value, uint8_t *setting)
{
    for (const pairT &pair : table) {
        if (pair.value == value) {
            *setting = pair.setting;
            return true;
        }
    }
    return false;
}

template <size_t N>
bool valueOf_f(const pairT (&table)[N], uint8_t setting, uint32_t *value)
{
    for (const pairT &pair : table) {
        if (pair.setting == setting) {
            *value = pair.value;
            return true;
        }
    }
    return false;
}

void reply_f(telnetSessionT *record, uint8_t code, const uint8_t *value, uint32_t length)
{
    uint8_t octets[1 + 2 * sizeof record->comParams + 2];
    uint32_t n = 0;
    octets[n++] = static_cast<uint8_t>(code + REPLY_OFFSET_f);
    for (uint32_t i = 0; i < length && i < sizeof record->comParams; ++i) {
        octets[n++] = value[i];
        if (value[i] == TELNET_IAC)
            octets[n++] = TELNET_IAC;
    }
    octets[n++] = TELNET_IAC;
    octets[n++] = TELNET_SE;
    telnetOptionSend(record, TELNET_SB, TELNET_OPT_COM_PORT, octets, n);
}

// The failure answer: the code without a value for the multi-octet
// commands, with a value of 0 for the others.
void failure_f(telnetSessionT *record, uint8_t code)
{
    static constexpr uint8_t ZERO_f = 0;
    const bool bare = code == SIGNATURE_f || code == SET_BAUDRATE_f;
    reply_f(record, code, &ZERO_f, bare ? 0 : 1);
}

void replyByte_f(telnetSessionT *record, uint8_t code, uint32_t value)
{
    const auto octet = static_cast<uint8_t>(value);
    reply_f(record, code, &octet, 1);
}

bool baud_f(telnetSessionT *record, uint32_t port)
{
    if (record->comCount != 4)
        return false;
    const uint8_t *v = record->comParams;
    uint32_t baud = static_cast<uint32_t>(v[0]) << 24 | static_cast<uint32_t>(v[1]) << 16 |
                    static_cast<uint32_t>(v[2]) << 8 | v[3];
    uint8_t index = 0;
    if (baud == 0) {
        if (asynLineSpeedGet(port, &index) != ASYN_OK || !valueOf_f(SPEEDS_f, index, &baud))
            return false;
    } else {
        if (!settingOf_f(SPEEDS_f, baud, &index) || asynLineSpeedSet(port, index) != ASYN_OK)
            return false;
        asynPortSpeedSet(port, index);
    }
    const uint8_t octets[4] = {static_cast<uint8_t>(baud >> 24), static_cast<uint8_t>(baud >> 16),
                               static_cast<uint8_t>(baud >> 8), static_cast<uint8_t>(baud)};
    reply_f(record, SET_BAUDRATE_f, octets, 4);
    return true;
}

// SET-DATASIZE, SET-PARITY and SET-STOPSIZE: 0 asks for the line's value.
template <size_t N>
bool format_f(telnetSessionT *record, uint32_t port, const pairT (&table)[N], void (*set)(uint32_t, uint8_t))
{
    if (record->comCount != 1)
        return false;
    uint32_t value = record->comParams[0];
    if (value == 0) {
        uint8_t parity = 0, dataBits = 0, stop = 0;
        if (asynLineFormatGet(port, &parity, &dataBits, &stop) != ASYN_OK)
            return false;
        const uint8_t setting = record->comCode == SET_DATASIZE_f ? dataBits
                                : record->comCode == SET_PARITY_f ? parity
                                                                  : stop;
        if (!valueOf_f(table, setting, &value))
            return false;
    } else {
        uint8_t setting = 0;
        if (!settingOf_f(table, value, &setting))
            return false;
        set(port, setting);
    }
    replyByte_f(record, record->comCode, value);
    return true;
}

bool control_f(telnetSessionT *record, uint32_t port)
{
    if (record->comCount != 1)
        return false;
    const uint8_t value = record->comParams[0];
    uint8_t inFlow = 0, outFlow = 0;
    uint8_t mode = 0;
    uint32_t coded = 0;
    switch (value) {
    case 0:   // outbound flow control asked for
    case 13:  // inbound, answered in the inbound coding 14..16
        if (asynLineFlowModesGet(port, &inFlow, &outFlow) != ASYN_OK ||
            !valueOf_f(FLOWS_f, value == 0 ? outFlow : inFlow, &coded))
            return false;
        replyByte_f(record, SET_CONTROL_f, value == 0 ? coded : coded + 13);
        return true;
    case 1:
    case 2:
    case 3:
        if (asynLineFlowModesGet(port, &inFlow, &outFlow) != ASYN_OK || !settingOf_f(FLOWS_f, value, &mode))
            return false;
        asynPortFlowControlSet(port, inFlow, mode);
        break;
    case 5:
        asynLineBreakSend(port);
        break;
    case 6:
        break;
    case 8:
    case 9:
        asynPortDtrModeSet(port, value == 8 ? 1 : 0);
        break;
    case 11:
    case 12:
        asynLineSignalsSet(port, ASYN_SIGNAL_LEAVE, value == 11 ? ASYN_SIGNAL_ON : ASYN_SIGNAL_OFF);
        break;
    default:
        return false;
    }
    replyByte_f(record, SET_CONTROL_f, value);
    return true;
}

// The complete command: carried out only on a session joined to its port.
void command_f(telnetSessionT *record)
{
    const uint8_t code = record->comCode;
    if (code == SIGNATURE_f) {
        // A signature request is answered; the peer's own is not kept.
        if (record->comCount == 0)
            reply_f(record, SIGNATURE_f, reinterpret_cast<const uint8_t *>(SIGNATURE_TEXT_f),
                    sizeof SIGNATURE_TEXT_f - 1);
        return;
    }
    if (code > PURGE_DATA_f || (code >= 6 && code <= 9))
        return;  // notifications and flow-control hints, and codes beyond the option
    if (record->portTty == 0 || record->tcb == nullptr) {
        failure_f(record, code);
        return;
    }
    const uint32_t port = TCP_GetLocalPort(record->tcb) - TELNET_RTELNET_PORT_BASE;
    bool done = false;
    switch (code) {
    case SET_BAUDRATE_f: done = baud_f(record, port); break;
    case SET_DATASIZE_f: done = format_f(record, port, DATA_SIZES_f, asynPortDataBitsSet); break;
    case SET_PARITY_f: done = format_f(record, port, PARITIES_f, asynPortParitySet); break;
    case SET_STOPSIZE_f: done = format_f(record, port, STOP_SIZES_f, asynPortStopBitsSet); break;
    case SET_CONTROL_f: done = control_f(record, port); break;
    case SET_LINESTATE_MASK_f:
    case SET_MODEMSTATE_MASK_f:
        done = record->comCount == 1;
        if (done) {
            (code == SET_LINESTATE_MASK_f ? record->lineStateMask : record->modemStateMask) = record->comParams[0];
            replyByte_f(record, code, record->comParams[0]);
        }
        break;
    case PURGE_DATA_f:
        done = record->comCount == 1 && record->comParams[0] >= 1 && record->comParams[0] <= 3;
        if (done) {
            // What waits for the port's line (2 or 3) is dropped.
            if (record->comParams[0] != 1)
                ttyOutputQueueFlush(record->portTty);
            replyByte_f(record, code, record->comParams[0]);
        }
        break;
    default:
        break;
    }
    if (!done)
        failure_f(record, code);
}

}  // namespace

void telnetComPortOctet(telnetSessionT *record, uint8_t octet)
{
    switch (record->rxState) {
    case TELNET_RX_COM_CODE:
        record->comCode = octet;
        record->comCount = 0;
        std::memset(record->comParams, 0, sizeof record->comParams);
        record->rxState = octet == TELNET_IAC ? TELNET_RX_COM_IAC : TELNET_RX_COM_VALUE;
        return;
    case TELNET_RX_COM_VALUE:
        if (octet == TELNET_IAC) {
            record->rxState = TELNET_RX_COM_IAC;
            return;
        }
        break;
    case TELNET_RX_COM_IAC:
        if (octet == TELNET_SE) {
            record->rxState = 0;
            command_f(record);
            return;
        }
        record->rxState = TELNET_RX_COM_VALUE;
        if (octet != TELNET_IAC)
            return;  // not a telnet sequence inside a value: dropped
        break;
    default:
        record->rxState = 0;
        return;
    }
    if (record->comCount < sizeof record->comParams)
        record->comParams[record->comCount++] = octet;
}
