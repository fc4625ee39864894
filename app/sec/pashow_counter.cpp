// SHOW PORTAUTH COUNTER: the EAPOL and EAP frame counts of the listed ports,
// by role, and of each supplicant attached to a multi-supplicant port. A
// row has a receive and a transmit cell, each a label with dots and the
// count right-aligned in five characters.
#include <cstring>

#include "pashowint.h"

namespace {

constexpr uint32_t WIDTH_f = 30;
constexpr int32_t COUNT_WIDTH_f = 5;
constexpr uint32_t TRANSMIT_LABEL_WIDTH_f = 31;

// Where the receive cells start and their labels end.
struct tableLayoutT {
    uint32_t indent;
    uint32_t receiveEnd;
};
constexpr tableLayoutT PORT_LAYOUT_f = {4, 34};
constexpr tableLayoutT ATTACHED_LAYOUT_f = {7, 37};

struct rowT {
    const char *receiveLabel;
    uint32_t received;
    const char *transmitLabel;  // nullptr: a receive-only row
    uint32_t transmitted;
};

int32_t dots_f(uint32_t used, uint32_t width)
{
    return static_cast<int32_t>(used < width ? width - used : 0);
}

void table_f(utlPrintHandleT handle, const tableLayoutT &layout, const rowT *rows, uint32_t count)
{
    utlPrint(handle, "%r", ' ', static_cast<int32_t>(layout.indent));
    utlPrint(handle, "Receive                              Transmit\r\n");
    for (uint32_t i = 0; i < count; ++i) {
        const rowT &row = rows[i];
        const uint32_t used = layout.indent + static_cast<uint32_t>(std::strlen(row.receiveLabel));
        utlPrint(handle, "%r%s%r%U", ' ', static_cast<int32_t>(layout.indent), row.receiveLabel, '.',
                 dots_f(used, layout.receiveEnd), row.received, COUNT_WIDTH_f);
        if (row.transmitLabel != nullptr)
            utlPrint(handle, "  %s%r%U", row.transmitLabel, '.',
                     dots_f(static_cast<uint32_t>(std::strlen(row.transmitLabel)), TRANSMIT_LABEL_WIDTH_f),
                     row.transmitted, COUNT_WIDTH_f);
        utlPrint(handle, i + 1 == count ? "\r\n\n" : "\r\n");
    }
}

void authenticatorTable_f(utlPrintHandleT handle, const tableLayoutT &layout, const paAuthStatsT &stats)
{
    const rowT rows[] = {
        {"EAPOL Frames", stats.eapolFramesRx, "EAPOL Frames", stats.eapolFramesTx},
        {"EAPOL Start Frames", stats.eapolStartFramesRx, "EAP Req/Id Frames", stats.eapolReqIdFramesTx},
        {"EAPOL Logoff Frames", stats.eapolLogoffFramesRx, "EAP Request Frames", stats.eapolReqFramesTx},
        {"EAP Resp/Id Frames", stats.eapolRespIdFramesRx, nullptr, 0},
        {"EAP Response Frames", stats.eapolRespFramesRx, nullptr, 0},
        {"EAP Length Error Frames", stats.eapLengthErrorFramesRx, nullptr, 0},
        {"Invalid EAPOL Frames", stats.invalidEapolFramesRx, nullptr, 0},
    };
    table_f(handle, layout, rows, sizeof(rows) / sizeof(rows[0]));
}

void supplicantTable_f(utlPrintHandleT handle, const paSuppStatsT &stats)
{
    const rowT rows[] = {
        {"EAPOL Frames", stats.eapolFramesRx, "EAPOL Frames", stats.eapolFramesTx},
        {"EAP Req/Id Frames", stats.eapolReqIdFramesRx, "EAPOL Start Frames", stats.eapolStartFramesTx},
        {"EAP Request Frames", stats.eapolReqFramesRx, "EAPOL Logoff Frames", stats.eapolLogoffFramesTx},
        {"Invalid EAPOL Frames", stats.invalidEapolFramesRx, "EAP Resp/Id Frames", stats.eapolRespIdFramesTx},
        {"EAP Length Error Frames", stats.eapLengthErrorFramesRx, "EAP Response Frames", stats.eapolRespFramesTx},
    };
    table_f(handle, PORT_LAYOUT_f, rows, sizeof(rows) / sizeof(rows[0]));
}

void lastFrame_f(utlPrintHandleT handle, uint32_t version, const uint8_t *source)
{
    paShowLine(handle, WIDTH_f, "    Last EAPOL Frame Version", " %u\r\n", version);
    paShowLine(handle, WIDTH_f, "    Last EAPOL Frame Source", " %E\r\n\r\n", source);
}

void multiCounters_f(utlPrintHandleT handle, const paPortT *port)
{
    utlPrint(handle, "  Authenticator - Attached Supplicant(s)\r\n");
    paShowLine(handle, WIDTH_f, "    Last EAPOL Frame Source", " %E\r\n\r\n", port->authStats.lastEapolFrameSource);
    for (const paAttachedSuppT *attached = paPortAttachedNext(port, nullptr); attached != nullptr;
         attached = paPortAttachedNext(port, attached)) {
        paShowLine(handle, WIDTH_f, "    MAC Address", " %E\r\n", attached->suppMac);
        paShowLine(handle, WIDTH_f, "    Last EAPOL Frame Version", " %u\r\n\r\n",
                   attached->authStats.lastEapolFrameVersion);
        authenticatorTable_f(handle, ATTACHED_LAYOUT_f, attached->authStats);
    }
}

// The counters of one listed port; 0 when it shows nothing (no role, or a
// multi-supplicant port with no supplicant attached).
uint32_t portCounters_f(utlPrintHandleT handle, const paPortT *port)
{
    const bool multi = paShowAuthenticator(port->role) && port->mode == PA_MODE_MULTI;
    if (port->role == PA_ROLE_NONE || (multi && paPortAttachedNext(port, nullptr) == nullptr))
        return 0;
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    utlPrint(handle, "  %w\r\n", name, PA_SHOW_NAME_WIDTH);
    paShowTypeLine(handle, WIDTH_f, port->role);
    if (multi) {
        multiCounters_f(handle, port);
    } else if (paShowAuthenticator(port->role)) {
        if (port->role == PA_ROLE_BOTH)
            utlPrint(handle, "  Authenticator\r\n");
        lastFrame_f(handle, port->authStats.lastEapolFrameVersion, port->authStats.lastEapolFrameSource);
        authenticatorTable_f(handle, PORT_LAYOUT_f, port->authStats);
    }
    if (paShowSupplicant(port->role)) {
        if (port->role == PA_ROLE_BOTH)
            utlPrint(handle, "  Supplicant\r\n");
        lastFrame_f(handle, port->suppStats.lastEapolFrameVersion, port->suppStats.lastEapolFrameSource);
        supplicantTable_f(handle, port->suppStats);
    }
    return 1;
}

}  // namespace

uint32_t paCmdShowCounters(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block)) {
        paCmdError(context, PA_MSG_NOT_MAC_BASED, "COUNTER");
        return 0;
    }
    if (paShowPortsCheck(context, block) == 0)
        return 0;
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "802.1X Counters\r\n");
    uint32_t shown = 0;
    for (uint32_t i = 0; i < PA_CMD_IFINDEX_MAX && block->ifIndexes[i] != 0; ++i)
        shown += portCounters_f(handle, paPortGet(block->ifIndexes[i]));
    return shown != 0 ? 1 : paShowNoneMsg(context, "802.1X ports");
}
