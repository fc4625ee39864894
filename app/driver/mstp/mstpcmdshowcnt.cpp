// SHOW MSTP COUNTER PORT=list: the receive, transmit and discard counters
// of the listed ports' BPDUs.
#include "mstpcmdint.h"
#include "mstpshowint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t COUNTER_WIDTH = 10;
constexpr uint32_t CMSG_NO_VALUE = 10;

void counters_f(uint32_t out, absPortNumT port)
{
    const auto count = [port](uint32_t index) { return mstpPortCounterGet(port, index); };
    const uint32_t w = COUNTER_WIDTH;
    utlPrint(out, "\r\nPort Number    %P\r\n", switchPortGetDisplayNum(port));
    utlPrint(out, "Receive:                               Transmit:\r\n");
    utlPrint(out, "  Total BPDUs             %U     Total BPDUs             %U\r\n", count(MSTP_CNT_RX_ANY), w,
             count(MSTP_CNT_TX_ANY), w);
    utlPrint(out, "  MSTP BPDUs              %U     MSTP BPDUs              %U\r\n", count(MSTP_CNT_RX_MST), w,
             count(MSTP_CNT_TX_MST), w);
    utlPrint(out, "  RSTP BPDUs              %U     RSTP BPDUs              %U\r\n", count(MSTP_CNT_RX_RST), w,
             count(MSTP_CNT_TX_RST), w);
    utlPrint(out, "  STP BPDUs               %U     STP BPDUs               %U\r\n", count(MSTP_CNT_RX_CONFIG), w,
             count(MSTP_CNT_TX_CONFIG), w);
    utlPrint(out, "  Invalid BPDUs           %U\r\n", count(MSTP_CNT_RX_INVALID), w);
    utlPrint(out, "\r\nDiscarded:\r\n");
    utlPrint(out, "  Port Disabled           %U\r\n", count(MSTP_CNT_RX_DISCARD), w);
    utlPrint(out, "  Invalid Protocol        %U\r\n", count(MSTP_CNT_BAD_PROTOCOL), w);
    utlPrint(out, "  Invalid Type            %U\r\n", count(MSTP_CNT_BAD_TYPE), w);
    utlPrint(out, "  Invalid BPDU length     %U\r\n", count(MSTP_CNT_TOO_SHORT), w);
}

}  // namespace

int32_t mstpCmdShowCounter(cmdContextT *context, const utlCmdRecordT *)
{
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdNeedsCommon(context, params, MSTP_P_PORT, "PORT"))
        return 0;
    if (params->slot[MSTP_P_PORT].valueGiven == 0)
        return mstpCmdError(context, CMSG_NO_VALUE, "PORT");
    const uint32_t out = mstpCmdOut(context);
    utlPrint(out, "\r\nMSTP Port Counters\r\n");
    mstpShowRule(out, false);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&params->ports, port) != 0 && mstpPortValid(port))
            counters_f(out, port);
    }
    mstpShowRule(out, false);
    return 1;
}
