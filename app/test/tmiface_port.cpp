// The switch-port loopback test of a row: the port's frames hooked for the
// test, one 802.1Q-tagged test frame at a time sent out of the port, each
// checked when it comes back or counted lost when the 2 s reply wait runs
// out. The row halts on the eleventh consecutive loss (after the warning),
// on a second foreign frame within a second, or when the port's link is
// down (without a message).
#include <cstring>
#include <span>

#include "mono.h"
#include "swi.h"
#include "swiporttest.h"
#include "tmiface.h"
#include "tmiface_msg.h"
#include "tmrowint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t FRAME_OFFSET = 424;  // where a switch frame starts in its buffer
constexpr uint32_t TX_FLAGS = 0x44000;  // to one port, by its port map
constexpr uint16_t TX_KIND = 5;

void received_f(switchPktT *packet)
{
    const uint32_t rowNumber = switchPktInfo(packet)->hookData;
    if (tmTestT *row = tmTestRowGet(rowNumber); row != nullptr && row->type == TM_TYPE_PORT) {
        // A frame the queue cannot take is no reply: the row counts it lost
        // when its reply time runs out, rather than waiting on it for good.
        if (tmRxQueueAppend(rowNumber, {packet->data, packet->length}) == TM_OK)
            row->slots[TM_SLOT_REPLY] = TM_SLOT_IDLE;
    }
    monoAppBufferChainFree(packet);
}

void send_f(tmTestT &row)
{
    row.slots[TM_SLOT_REPLY] = TM_PORT_REPLY_WAIT;
    tmTickActivate();
    tmCount(row.modes[row.mode].framesSent);
    auto *packet = static_cast<switchPktT *>(monoAppBufferTryGet());
    // A frame the pool cannot give is a frame lost: the reply wait counts it.
    if (packet == nullptr)
        return;
    std::memset(packet, 0, sizeof *packet + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
    tmPortFrameBuild(std::span<uint8_t, TM_PORT_FRAME_BYTES>(packet->data, TM_PORT_FRAME_BYTES), row.unit, row.text);
    packet->length = TM_PORT_FRAME_BYTES;
    packet->totalLength = TM_PORT_FRAME_BYTES;
    packet->txClass = TX_KIND;
    packet->carried[0] = row.channel;
    switchPktInfo(packet)->flags = TX_FLAGS;
    switchPortTestTx(packet, row.unit);
}

void result_f(uint32_t rowNumber, tmTestT &row, uint32_t code)
{
    if (!tmLoopResultApply(rowNumber, row, true, code))
        return;
    // One mode: a mode period that ran out simply starts again.
    if (row.modeChangePending != 0) {
        row.modeChangePending = 0;
        row.slots[TM_SLOT_MODE] = TM_MODE_PERIOD;
    }
    if (switchPortIsLinkUp(row.unit) == 0) {
        tmTestStop(rowNumber, 0);
        return;
    }
    send_f(row);
}

uint32_t attach_f(uint32_t rowNumber, tmTestT *row)
{
    switchCaptureRequestT request{};
    request.mode = SWITCH_CAPTURE_MODE;
    request.port = row->unit;
    request.hookData = rowNumber;
    request.hook = received_f;
    if (switchPortTestRxHookAdd(&request) == 0)
        return TM_ERROR;
    std::memcpy(row->testMac, TM_TEST_MAC, sizeof row->testMac);
    return TM_OK;
}

void begin_f(uint32_t, tmTestT *row)
{
    row->slots[TM_SLOT_MODE] = TM_MODE_PERIOD;
    row->slots[TM_SLOT_SIGNAL] = TM_SLOT_IDLE;
    send_f(*row);
}

void detach_f(uint32_t, tmTestT *row)
{
    switchPortTestRxHookRemove(row->unit);
}

void receive_f(uint32_t rowNumber, tmTestT *row, const uint8_t *data, uint32_t length)
{
    if (row->running != 0)
        result_f(rowNumber, *row, tmPortFrameCheck({data, length}, row->unit, row->text));
}

void replyExpired_f(uint32_t rowNumber, tmTestT *row)
{
    if (row->running != 0)
        result_f(rowNumber, *row, TM_RX_NO_REPLY);
}

}  // namespace

const tmProcedureT tmProcPort_g{attach_f, begin_f, detach_f, receive_f, replyExpired_f, nullptr};
