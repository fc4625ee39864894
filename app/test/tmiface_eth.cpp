// The CPU Ethernet loopback test of a row: the test attachment of the port
// in each of its four modes in turn (the wire, the external, PHY and MAC
// loopbacks), one test frame at a time to the port's own address from the
// test MAC, each checked when it comes back or counted lost when the reply
// wait runs out. An Ethernet row never halts for losses: the eleventh in a
// row prints the warning once; a second foreign frame within a second in
// mode 0 (the wire) halts it.
#include <cstring>

#include "eth.h"
#include "mono.h"
#include "tmiface.h"
#include "tmiface_msg.h"
#include "tmrowint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MODULE_TEST = 18;
constexpr uint16_t TEST_TYPE = TM_ETH_TEST_TYPE;
constexpr uint32_t IGNORE_AT_START = 4;   // results ignored after a start in mode 1
constexpr uint32_t IGNORE_AT_CHANGE = 2;  // and after a change to mode 1

// Failed results are not counted while the external loopback settles.
uint32_t ignoreCountdown_f = 0;

bool modeEnabled_f(const tmTestT &row, uint32_t mode)
{
    return row.modeEnable == nullptr || row.modeEnable[mode] != 0;
}

const uint8_t *ownMac_f(uint32_t unit)
{
    const ethInstanceT *eth = ethInstanceGet(unit);
    return eth != nullptr && eth->config != nullptr ? eth->config->macAddress : nullptr;
}

void received_f(switchPktT *packet)
{
    const uint32_t rowNumber = ethPktInfo(packet)->userWord;
    if (tmTestT *row = tmTestRowGet(rowNumber); row != nullptr && row->type == TM_TYPE_ETH) {
        // A frame the queue cannot take is no reply: the row counts it lost
        // when its reply time runs out, rather than waiting on it for good.
        if (tmRxQueueAppend(rowNumber, {packet->data, packet->length}) == TM_OK)
            row->slots[TM_SLOT_REPLY] = TM_SLOT_IDLE;
    }
    monoAppBufferChainFree(packet);
}

// Attaches the test protocol in one mode; the attachment's slot becomes the row's channel.
bool attachMode_f(uint32_t rowNumber, tmTestT &row, uint32_t mode)
{
    ethProtocolAttachT request{};
    request.instance = row.unit;
    request.userData = rowNumber;
    request.moduleId = MODULE_TEST;
    request.typeValue = &TEST_TYPE;
    request.testMode = TM_ETH_MODE_ENCAP[mode];
    request.encapsulation = ETH_ENCAP_ETHII;
    request.receive = received_f;
    ethProtocolAttach(&request);
    if (request.result != ETH_ATTACH_OK)
        return false;
    row.channel = request.encapsulation;
    row.mode = mode;
    return true;
}

// The first enabled mode from `first` on, in turn, that attaches.
bool attachFrom_f(uint32_t rowNumber, tmTestT &row, uint32_t first)
{
    for (uint32_t step = 0; step < TM_ETH_MODES; ++step) {
        const uint32_t mode = (first + step) % TM_ETH_MODES;
        if (modeEnabled_f(row, mode) && attachMode_f(rowNumber, row, mode))
            return true;
    }
    return false;
}

void send_f(uint32_t rowNumber, tmTestT &row)
{
    const uint8_t *own = ownMac_f(row.unit);
    auto *packet = static_cast<switchPktT *>(monoAppBufferTryGet());
    row.slots[TM_SLOT_REPLY] = TM_ETH_REPLY_WAIT;
    tmTickActivate();
    tmCount(row.modes[row.mode].framesSent);
    // A frame the pool cannot give is a frame lost: the reply wait counts it.
    if (packet == nullptr || own == nullptr) {
        if (packet != nullptr)
            monoAppBufferChainFree(packet);
        return;
    }
    std::memset(packet, 0, sizeof *packet + sizeof(ethPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + ETH_PKT_DATA_OFFSET;
    const uint32_t length = tmEthFrameBuild({packet->data, TM_ETH_HEADER_BYTES + TM_TEXT_MAX}, own, row.text);
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    ethPktInfoT *info = ethPktInfo(packet);
    info->unit = row.unit;
    info->slot = row.channel;
    info->moduleId = MODULE_TEST;
    info->userWord = rowNumber;
    info->release = 1;
    ethTxPkt(packet);
}

void result_f(uint32_t rowNumber, tmTestT &row, uint32_t code)
{
    const bool ignored = code != TM_RX_GOOD && ignoreCountdown_f != 0;
    if (!ignored) {
        if (!tmLoopResultApply(rowNumber, row, false, code))
            return;
    } else {
        row.elapsed = 0;
    }
    if (ignoreCountdown_f != 0)
        --ignoreCountdown_f;
    if (row.modeChangePending != 0) {
        row.modeChangePending = 0;
        row.slots[TM_SLOT_MODE] = TM_MODE_PERIOD;
        ethProtocolDetach(row.channel, row.unit);
        if (!attachFrom_f(rowNumber, row, (row.mode + 1) % TM_ETH_MODES)) {
            tmTestStop(rowNumber, 0);
            return;
        }
        ignoreCountdown_f = row.mode == 1 ? IGNORE_AT_CHANGE : 0;
    }
    send_f(rowNumber, row);
}

uint32_t attach_f(uint32_t rowNumber, tmTestT *row)
{
    if (!attachFrom_f(rowNumber, *row, 0))
        return TM_ERROR;
    ignoreCountdown_f = row->mode == 1 ? IGNORE_AT_START : 0;
    return TM_OK;
}

void begin_f(uint32_t rowNumber, tmTestT *row)
{
    row->slots[TM_SLOT_MODE] = TM_MODE_PERIOD;
    row->slots[TM_SLOT_SIGNAL] = TM_SLOT_IDLE;
    send_f(rowNumber, *row);
}

void detach_f(uint32_t, tmTestT *row)
{
    ethProtocolDetach(row->channel, row->unit);
}

void receive_f(uint32_t rowNumber, tmTestT *row, const uint8_t *data, uint32_t length)
{
    if (row->running == 0)
        return;
    const uint8_t *others[ETH_INSTANCE_LIMIT] = {};
    uint32_t otherCount = 0;
    for (uint32_t unit = 0; unit < ETH_INSTANCE_LIMIT; ++unit) {
        if (const uint8_t *mac = ownMac_f(unit); unit != row->unit && mac != nullptr)
            others[otherCount++] = mac;
    }
    const uint32_t code = tmEthFrameCheck({data, length}, ownMac_f(row->unit), {others, otherCount}, row->text);
    result_f(rowNumber, *row, code);
}

void replyExpired_f(uint32_t rowNumber, tmTestT *row)
{
    if (row->running == 0)
        return;
    result_f(rowNumber, *row, TM_RX_NO_REPLY);
}

}  // namespace

const tmProcedureT tmProcEth_g{attach_f, begin_f, detach_f, receive_f, replyExpired_f, nullptr};
