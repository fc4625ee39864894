// Where a port's BPDU debug output goes: the message decode to the first
// tree port of the port (the CIST, then the MSTIs in list order) whose
// debug block has the message-decode mode, the hex dump to the first with
// the hex-dump mode.
#include "mstpbpduint.h"

namespace {

// The output handle of the first tree port of the port with the mode; 0
// when none has it.
uint32_t output_f(absPortNumT port, uint32_t mode, utlPrintHandleT *out)
{
    if (const mstpTreePortT *cist = mstpCistPortGet(port); cist != nullptr && (cist->vars.debug.modes & mode) != 0) {
        *out = cist->vars.debug.output;
        return 1;
    }
    utlListIterT it{};
    utlListIterInit(&it, mstpMstiList_g);
    while (utlListIterValid(&it)) {
        const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
        const mstpTreePortT *treePort = mstpBpduMstiPort(msti, port);
        if (treePort != nullptr && (treePort->vars.debug.modes & mode) != 0) {
            *out = treePort->vars.debug.output;
            return 1;
        }
    }
    return 0;
}

}  // namespace

void mstpBpduDebug(absPortNumT port, const uint8_t *frame, uint32_t frameLength, uint32_t direction)
{
    utlPrintHandleT out = MSTP_CONSOLE;
    if (output_f(port, MSTP_DEBUG_MSG, &out) != 0)
        mstpBpduDebugDecode(out, port, frame, frameLength, direction);
    if (output_f(port, MSTP_DEBUG_PKT, &out) != 0)
        mstpBpduDebugDump(out, port, frame, frameLength, direction);
}

void mstpBpduDebugPacket(absPortNumT port, const switchPktT *packet, uint32_t direction)
{
    const uint32_t received = packet->length > MSTP_RX_CRC_SIZE ? packet->length - MSTP_RX_CRC_SIZE : 0;
    mstpBpduDebug(port, packet->data, received, direction);
}
