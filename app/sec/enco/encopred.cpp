// The predictor process: its start-up, guess tables, channel
// configurations, jobs and displays.
#include <cstring>

#include "encoint.h"
#include "encopred.h"
#include "utlfree.h"
#include "utlprint.h"

uint32_t encoPredChannels_g;
uint32_t encoPredResets_g;

namespace {

constexpr uint32_t PRED_TAG = 0x01010003;

struct predEntryT {
    uint32_t inUse;
    int32_t owner;  // channel number, -1 when free
    encoPredHistoryT *history;
};

struct predConfigT {
    uint32_t maxDataLength;
    encoPredHistoryT *history;
    uint32_t checkType;
};

// The memory set aside for the guess tables of the most channels.
encoPredHistoryT reserved_f[ENCO_PRED_CHANNELS_MAX];
predEntryT entries_f[ENCO_PRED_CHANNELS_MAX];
utlFreeListT configList_f;

uint32_t &freeHistories_f()
{
    return encoProcessTable_g[ENCO_PROCESS_PRED];
}

void historyInit_f(encoPredHistoryT *history)
{
    history->tag = PRED_TAG;
    encoPredReset(0, history);
    encoPredReset(1, history);
}

encoPredHistoryT *historyTake_f(uint32_t channel)
{
    for (uint32_t index = 0; index < encoPredChannels_g; ++index) {
        predEntryT &entry = entries_f[index];
        if (entry.owner == static_cast<int32_t>(channel)) {
            if (entry.inUse == 0 && freeHistories_f() != 0)
                --freeHistories_f();
            entry.inUse = 1;
            return entry.history;
        }
    }
    for (uint32_t index = 0; index < encoPredChannels_g; ++index) {
        predEntryT &entry = entries_f[index];
        if (entry.inUse == 0) {
            entry.inUse = 1;
            entry.owner = static_cast<int32_t>(channel);
            --freeHistories_f();
            historyInit_f(entry.history);
            return entry.history;
        }
    }
    return nullptr;
}

uint32_t configure_f(uint32_t channel, const encoChannelConfigT *request, void **configOut)
{
    *configOut = nullptr;
    if (freeHistories_f() == 0)
        return 0;
    encoPredRequestT part;
    std::memcpy(&part, request->process, sizeof part);
    auto *config = static_cast<predConfigT *>(utlFreeListGetZeroed(&configList_f));
    config->history = historyTake_f(channel);
    if (config->history == nullptr) {
        utlFreeListPut(&configList_f, config);
        freeHistories_f() = 0;
        return 0;
    }
    config->checkType = part.checkType;
    config->maxDataLength = request->maxDataLength;
    *configOut = config;
    return 1;
}

void destroy_f(void *config)
{
    if (config == nullptr)
        return;
    auto *record = static_cast<predConfigT *>(config);
    for (predEntryT &entry : entries_f) {
        if (entry.history == record->history && entry.inUse != 0) {
            entry.inUse = 0;
            entry.owner = -1;
            ++freeHistories_f();
        }
    }
    std::memset(record, 0, sizeof *record);
    utlFreeListPut(&configList_f, record);
}

void checkPut_f(uint8_t *at, uint16_t check)
{
    at[0] = static_cast<uint8_t>(check >> 8);
    at[1] = static_cast<uint8_t>(check);
}

// The input turned, where its buffer has the room, into the uncompressed
// form the user sends instead: header, data, check bytes. The process sees
// a chained input only as the engine's gathered copy, so a user's chain
// stays as it was and the user builds that form itself.
void uncompressedForm_f(encoPacketT *input, uint32_t checkType)
{
    const uint32_t length = input->length;
    uint8_t *base = reinterpret_cast<uint8_t *>(input) + sizeof(encoPacketT);
    const uint32_t head = static_cast<uint32_t>(input->data - base);
    const uint32_t tail = encoOutputRoom(input);
    const uint32_t need = ENCO_PRED_HEADER_BYTES + length + ENCO_PRED_CHECK_BYTES;
    if (head + tail < need)
        return;
    uint8_t *start = head >= ENCO_PRED_HEADER_BYTES && tail >= length + ENCO_PRED_CHECK_BYTES
                         ? input->data - ENCO_PRED_HEADER_BYTES
                         : base;
    const uint16_t check = encoPredCheck(input->data, length, checkType);
    std::memmove(start + ENCO_PRED_HEADER_BYTES, input->data, length);
    start[0] = static_cast<uint8_t>((length >> 8) & 0x7F);
    start[1] = static_cast<uint8_t>(length);
    checkPut_f(start + ENCO_PRED_HEADER_BYTES + length, check);
    input->data = start;
    input->length = static_cast<uint16_t>(need);
    input->totalLength = need;
}

uint32_t room_f(const predConfigT *config, const encoPacketT *output)
{
    const uint32_t room = encoOutputRoom(output);
    return config->maxDataLength < room ? config->maxDataLength : room;
}

uint32_t process_f(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    auto *record = static_cast<predConfigT *>(config);
    if (operation == ENCO_OP_RESET_ENCODE || operation == ENCO_OP_RESET_DECODE) {
        if (record == nullptr)
            return ENCO_RESULT_FAIL;
        encoPredReset(operation == ENCO_OP_RESET_ENCODE ? 0 : 1, record->history);
        ++encoPredResets_g;
        return ENCO_RESULT_OK;
    }
    if (operation != ENCO_OP_ENCODE && operation != ENCO_OP_DECODE)
        return ENCO_RESULT_OK;
    if (record == nullptr || input == nullptr || output == nullptr || param == nullptr)
        return ENCO_RESULT_FAIL;
    uint8_t *check = encoParamBytes(param);
    uint32_t length = 0;
    if (operation == ENCO_OP_ENCODE) {
        uint16_t value = 0;
        if (encoPredCompress(record->history, input->data, input->length, output->data, room_f(record, output),
                             &length, record->checkType, &value) == 0) {
            uncompressedForm_f(input, record->checkType);
            return ENCO_RESULT_FAIL;
        }
        checkPut_f(check, value);
    } else {
        const uint16_t value = static_cast<uint16_t>(check[0] << 8 | check[1]);
        if (encoPredDecompress(record->history, input->data, input->length, output->data, room_f(record, output),
                               &length, record->checkType, value) == 0)
            return ENCO_RESULT_FAIL;
    }
    output->length = static_cast<uint16_t>(length);
    return ENCO_RESULT_OK;
}

void channelShow_f(uint32_t handle, const void *config)
{
    const auto *record = static_cast<const predConfigT *>(config);
    if (record == nullptr)
        return;
    utlPrint(handle, "    Max Data Length...%U\r\n", record->maxDataLength, 4);
    utlPrint(handle, "    Check Type........%s\r\n",
             record->checkType == ENCO_PRED_CHECK_CCITT ? "CRCCCITT" : "CRC16");
}

const char *const COUNTER_LABELS[] = {"predictorResets"};

void countersShow_f(uint32_t handle)
{
    encoCounterGroupShow(handle, "ENCO Predictor Counters", COUNTER_LABELS, &encoPredResets_g, 1);
}

void countersClear_f()
{
    encoPredResets_g = 0;
}

const encoProcessOpsT PRED_OPS = {configure_f, destroy_f, process_f, channelShow_f, countersShow_f, countersClear_f};

}  // namespace

void encoPredInit()
{
    if (configList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&configList_f, sizeof(predConfigT));
    encoPredChannels_g = 0;
    encoPredResets_g = 0;
    for (predEntryT &entry : entries_f)
        entry = {0, -1, nullptr};
    encoProcessRegister(ENCO_PROCESS_PRED, &PRED_OPS, 0);
}

bool encoPredHistoryHeld()
{
    for (const predEntryT &entry : entries_f)
        if (entry.inUse != 0)
            return true;
    return false;
}

uint32_t encoPredHistoriesAllocate(uint32_t count)
{
    if (count > ENCO_PRED_CHANNELS_MAX || encoPredHistoryHeld())
        return 0;
    encoPredChannels_g = count;
    for (uint32_t index = 0; index < ENCO_PRED_CHANNELS_MAX; ++index)
        entries_f[index] = {0, -1, index < count ? &reserved_f[index] : nullptr};
    freeHistories_f() = count;
    return 1;
}
