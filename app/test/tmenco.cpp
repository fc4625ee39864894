// The ENCO coprocessor test of a row: a channel of the encryption engine in
// a DES set-up with fixed test keys; each block of the test text goes to it
// to be encoded, the encoded block back to be decoded, and the decoded
// block to the row's receive check. One block is in flight at a time; ten
// failures in a row, or a channel that fails or does not come up, halt the
// row.
#include "tmenco.h"

#include <cstring>

#include "encodes.h"
#include "mono.h"
#include "tmiface.h"
#include "tmrowint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MODULE_TEST = 18;
constexpr uint32_t MSG_ENCO_FAILED = 279;   // "Test on %s%P halted; MAC/PAC test failed"
constexpr uint32_t FAILURE_LIMIT = 10;
constexpr uint32_t NO_CHANNEL = 0;          // engine channels are numbered from 1
constexpr uint32_t TAG_WORD = 0;            // the packet word that carries the block's text length

// Any fixed key serves: the test checks that what is encoded decodes back.
constexpr uint8_t TEST_KEY[ENCO_DES_BLOCK] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

static_assert(sizeof(encoPacketT) + TM_ENCO_DATA_MAX <= MONO_APP_BUFFER_USER_SIZE,
              "a block fits in one pool buffer");
static_assert(TM_ENCO_BLOCK == ENCO_DES_BLOCK);

// The row's word for the text length of its block in flight (0 until the
// channel is up and the first block goes).
uint32_t &inFlight_f(tmTestT &row)
{
    return row.modeChangePending;
}
uint32_t inFlight_f(const tmTestT &row)
{
    return row.modeChangePending;
}

void halt_f(uint32_t rowNumber, tmTestT &row)
{
    if (row.announce != 0)
        tmRowMessage(row.handle, UTL_MSG_SEVERITY_ERROR, MSG_ENCO_FAILED, rowNumber);
    tmTestStop(rowNumber, 0);
}

// The next block, 1 to 1500 characters of the text in turn. A block the
// pool or the channel refuses is a block lost: the wait counts it.
void tmEncoSend(tmTestT &row)
{
    const uint32_t length = inFlight_f(row) % TM_ENCO_TEXT_LENGTH + 1;
    inFlight_f(row) = length;
    row.slots[TM_SLOT_REPLY] = TM_ENCO_REPLY_WAIT;
    tmTickActivate();
    tmCount(row.modes[row.mode].framesSent);
    encoPacketT *packet = encoPacketTryGet(0);
    if (packet == nullptr)
        return;
    std::memcpy(packet->data, tmEncoText().data(), length);
    const uint32_t padded = tmEncoPad({packet->data, TM_ENCO_DATA_MAX}, length);
    packet->length = static_cast<uint16_t>(padded);
    packet->totalLength = padded;
    packet->user[TAG_WORD] = length;
    if (padded == 0 || encoEncode(row.channel, packet, nullptr) == 0)
        encoPacketChainFree(packet);
}

void result_f(uint32_t rowNumber, tmTestT &row, uint32_t code)
{
    tmLoopCount(row, code);
    if (code == TM_RX_GOOD) {
        row.failureRun = 0;
    } else if (++row.failureRun >= FAILURE_LIMIT) {
        halt_f(rowNumber, row);
        return;
    }
    tmEncoSend(row);
}

// An output of the engine for the block in flight, while the row waits for it.
bool awaited_f(const tmTestT &row, const encoPacketT *output)
{
    return output != nullptr && row.slots[TM_SLOT_REPLY] != TM_SLOT_IDLE && inFlight_f(row) != 0 &&
           output->user[TAG_WORD] == inFlight_f(row);
}

// A decoded block goes to the received-data queue whole; a chain longer
// than any block the row sends goes as an empty block, which the check
// counts wrong. The wait ends only once the block is queued: one the queue
// cannot take is counted lost.
void decoded_f(uint32_t rowNumber, tmTestT &row, const encoPacketT *output)
{
    uint8_t block[TM_ENCO_DATA_MAX];
    uint32_t length = 0;
    for (const encoPacketT *part = output; part != nullptr; part = part->next) {
        if (part->length > sizeof block - length) {
            length = 0;
            break;
        }
        std::memcpy(block + length, part->data, part->length);
        length += part->length;
    }
    if (tmRxQueueAppend(rowNumber, {block, length}) == TM_OK)
        row.slots[TM_SLOT_REPLY] = TM_SLOT_IDLE;
}

// The row's channel: DES with the fixed test key both ways, zero IVs and
// no history, so that every block decodes on its own.
uint32_t tmEncoChannelOpen(uint32_t rowNumber, tmTestT *row)
{
    encoDesRequestT des{};
    des.desType = ENCO_DES_TYPE_DES;
    des.noHistory = 1;
    des.ivType = ENCO_DES_IV_ZERO;
    std::memcpy(des.encodeKeys, TEST_KEY, sizeof TEST_KEY);
    std::memcpy(des.decodeKeys, TEST_KEY, sizeof TEST_KEY);
    encoChannelConfigT request{};
    request.user = MODULE_TEST;
    request.userId = rowNumber;
    request.maxDataLength = TM_ENCO_DATA_MAX;
    request.overhead = TM_ENCO_OVERHEAD;
    request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
    request.callback = tmEncoEvent;
    request.processId = ENCO_PROCESS_DES;
    std::memcpy(request.process, &des, sizeof des);
    uint32_t channel = NO_CHANNEL;
    if (encoChannelAttach(&request, &channel) == 0)
        return TM_ERROR;
    row->channel = channel;
    return TM_OK;
}

// The first block goes when the channel is up; until then the reply wait
// runs for the channel.
void begin_f(uint32_t, tmTestT *row)
{
    row->slots[TM_SLOT_MODE] = TM_SLOT_IDLE;
    row->slots[TM_SLOT_SIGNAL] = TM_SLOT_IDLE;
    row->slots[TM_SLOT_REPLY] = TM_ENCO_REPLY_WAIT;
    tmTickActivate();
}

// The channel's waiting jobs come back discarded; what the engine still
// delivers for it afterwards no longer matches the row.
void detach_f(uint32_t, tmTestT *row)
{
    if (row->channel != NO_CHANNEL)
        encoChannelDetach(row->channel);
    row->channel = NO_CHANNEL;
}

void receive_f(uint32_t rowNumber, tmTestT *row, const uint8_t *data, uint32_t length)
{
    if (row->running == 0)
        return;
    const std::string_view sent = tmEncoText().substr(0, inFlight_f(*row));
    result_f(rowNumber, *row, sent.empty() ? TM_RX_WRONG_CONTENTS : tmEncoBlockCheck({data, length}, sent));
}

void replyExpired_f(uint32_t rowNumber, tmTestT *row)
{
    if (row->running == 0)
        return;
    if (inFlight_f(*row) == 0) {
        // The channel did not come up within the wait: nothing can be tested.
        halt_f(rowNumber, *row);
        return;
    }
    result_f(rowNumber, *row, TM_RX_NO_REPLY);
}

}  // namespace

void tmEncoEvent(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                 encoPacketT *param)
{
    if (userId > TM_ROWS_MAX)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "tmenco", __LINE__);
    tmTestT *row = tmTestRowGet(userId);
    // Events of a channel the row no longer has (it stopped, or started
    // again on another) only give their packets back.
    if (row != nullptr && (row->type != TM_TYPE_ENCO || row->running == 0 || row->channel == NO_CHANNEL ||
                           row->channel != channel))
        row = nullptr;
    switch (event) {
    case ENCO_EVENT_ATTACH_DONE:
        // A channel no running row has is given back (its row stopped while
        // it came up, and that detach was refused or is under way already).
        if (row == nullptr)
            encoChannelDetach(channel);
        else if (inFlight_f(*row) == 0 && row->slots[TM_SLOT_REPLY] != TM_SLOT_IDLE)
            tmEncoSend(*row);
        break;
    case ENCO_EVENT_ATTACH_FAILED:
        // The engine has taken the channel back already.
        if (row != nullptr) {
            row->channel = NO_CHANNEL;
            halt_f(userId, *row);
        }
        break;
    case ENCO_EVENT_ENCODE_DONE:
        if (row != nullptr && awaited_f(*row, output) && encoDecode(channel, output, nullptr) != 0)
            output = nullptr;
        break;
    case ENCO_EVENT_DECODE_DONE:
        if (row != nullptr && awaited_f(*row, output))
            decoded_f(userId, *row, output);
        break;
    default:
        // A block the engine failed or discarded is counted lost when its wait ends.
        break;
    }
    encoPacketChainFree(input);
    encoPacketChainFree(output);
    encoParamFree(param);
}

const tmProcedureT tmProcEnco_g = {tmEncoChannelOpen, begin_f, detach_f, receive_f, replyExpired_f, nullptr};
