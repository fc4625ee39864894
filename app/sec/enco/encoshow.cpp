// The ENCO module's displays: its configuration, the channel table, the
// counter groups by COUNTERS value (and their clearing), and the full
// debugging dump.
#include "cmd.h"
#include "encocmd.h"
#include "encodh.h"
#include "encoint.h"
#include "encolzs.h"
#include "encomainint.h"
#include "encopred.h"
#include "encostac.h"
#include "utlprint.h"

namespace {

// Fixed figures of the software Stac LZS coder.
constexpr uint32_t STAC_PERFORMANCE_LEVEL_f = 3;
constexpr uint32_t STAC_FOOTPRINT_f = 9989;

constexpr const char *RULE_f = "  ----------------------------------------------------------------\r\n";

// The processes of the module configuration's list, in its order, with the
// line each prints when present.
struct processLineT {
    uint32_t processId;
    const char *line;
};
constexpr processLineT PROCESS_LINES_f[] = {
    {ENCO_PROCESS_DES, "    DES  - DES Encryption\r\n"},
    {ENCO_PROCESS_3DES, "    3DES - Triple DES Encryption\r\n"},
    {ENCO_PROCESS_RSA, "    RSA  - RSA Encryption\r\n"},
    {ENCO_PROCESS_DH, "    DH   - Diffie Hellman\r\n"},
    {ENCO_PROCESS_SSL, "    SSL  - Secure Socket Layer\r\n"},
    {ENCO_PROCESS_HMAC, "    HMAC - Message Digest\r\n"},
};

const char *dhPriorityName_f(uint32_t priority)
{
    if (priority == ENCO_THROTTLE_DH_HIGH)
        return "HIGH";
    return priority == ENCO_THROTTLE_DH_MEDIUM ? "MEDIUM" : "LOW";
}

void processesShow_f(uint32_t handle)
{
    utlPrint(handle, "  SW Processes available\r\n");
    if (encoStacChannels_g != 0)
        utlPrint(handle, "    STAC - Stac Compression\r\n");
    if (encoPredChannels_g != 0)
        utlPrint(handle, "    PRED - Predictor Compression\r\n");
    for (const processLineT &entry : PROCESS_LINES_f)
        if (encoProcessAvailable(entry.processId) != 0)
            utlPrint(handle, "%s", entry.line);
}

void compressionShow_f(uint32_t handle)
{
    if (encoStacChannels_g != 0) {
        utlPrint(handle, "\r\n");
        utlPrint(handle, "  Stac LZS compression performance level . %u\r\n", STAC_PERFORMANCE_LEVEL_f);
        utlPrint(handle, "  Stac LZS compression footprint ......... %u\r\n", STAC_FOOTPRINT_f);
        utlPrint(handle, "  Stac LZS compression history size ...... %u\r\n", ENCO_LZS_COMP_HIST_BYTES);
        utlPrint(handle, "  Stac LZS decompression history size .... %u\r\n", ENCO_LZS_DECOMP_HIST_BYTES);
        utlPrint(handle, "  Stac LZS channels configured ........... %u\r\n", encoStacChannels_g);
        utlPrint(handle, "  Stac LZS channels available ............ %u\r\n",
                 encoProcessTable_g[ENCO_PROCESS_STAC]);
    }
    if (encoPredChannels_g != 0) {
        if (encoStacChannels_g == 0)
            utlPrint(handle, "\r\n");
        utlPrint(handle, "  Predictor channels configured .......... %u\r\n", encoPredChannels_g);
        utlPrint(handle, "  Predictor channels available ........... %u\r\n",
                 encoProcessTable_g[ENCO_PROCESS_PRED]);
    }
}

void channelLine_f(uint32_t handle, const encoChannelT *record)
{
    utlPrint(handle, "  %U     %s  %s %x", record->channel, 4, record->state == ENCO_STATE_UP ? "  UP" : "DOWN",
             encoUserName(record->user, true), record->userId, 8);
    utlPrint(handle, " %U  %U        %s\r\n", record->maxDataLength, 5, record->overhead, 4,
             encoProcessName(record->processId));
}

// A process's counter group, when the process is there.
void processCountersShow_f(uint32_t handle, uint32_t processId)
{
    const encoProcessOpsT *ops = encoProcessOps_g[processId];
    if (ops != nullptr && ops->countersShow != nullptr)
        ops->countersShow(handle);
}

void processCountersClear_f(uint32_t processId)
{
    const encoProcessOpsT *ops = encoProcessOps_g[processId];
    if (ops != nullptr && ops->countersClear != nullptr)
        ops->countersClear();
}

// The process behind a COUNTERS value, or NONE for the core's groups and
// those without counters.
uint32_t groupProcess_f(uint32_t group)
{
    switch (group) {
    case ENCO_COUNTERS_STAC:
        return ENCO_PROCESS_STAC;
    case ENCO_COUNTERS_PRED:
        return ENCO_PROCESS_PRED;
    case ENCO_COUNTERS_DES:
        return ENCO_PROCESS_DES;
    case ENCO_COUNTERS_RSA:
        return ENCO_PROCESS_RSA;
    case ENCO_COUNTERS_DH:
        return ENCO_PROCESS_DH;
    case ENCO_COUNTERS_HMAC:
        return ENCO_PROCESS_HMAC;
    case ENCO_COUNTERS_SSL:
        return ENCO_PROCESS_SSL;
    default:
        return ENCO_PROCESS_NONE;
    }
}

// The groups ALL stands for, in its order.
constexpr uint32_t ALL_GROUPS_f[] = {ENCO_COUNTERS_STAC, ENCO_COUNTERS_PRED, ENCO_COUNTERS_DES,
                                     ENCO_COUNTERS_RSA,  ENCO_COUNTERS_DH,   ENCO_COUNTERS_HMAC,
                                     ENCO_COUNTERS_SSL,  ENCO_COUNTERS_USER, ENCO_COUNTERS_UTIL,
                                     ENCO_COUNTERS_QUEUES};

void groupShow_f(uint32_t handle, uint32_t group)
{
    const uint32_t processId = groupProcess_f(group);
    if (processId != ENCO_PROCESS_NONE) {
        processCountersShow_f(handle, processId);
        return;
    }
    switch (group) {
    case ENCO_COUNTERS_USER:
        encoCountersUserShow(handle);
        break;
    case ENCO_COUNTERS_UTIL:
        encoCountersUtilityShow(handle);
        break;
    case ENCO_COUNTERS_QUEUES:
        encoQueuesShow(handle);
        break;
    case ENCO_COUNTERS_HARDWARE:
        utlPrint(handle, "\r\nHardware Counters:\r\n");
        utlPrint(handle, "\r\n");
        break;
    default:
        break;
    }
}

void groupClear_f(uint32_t group)
{
    const uint32_t processId = groupProcess_f(group);
    if (processId != ENCO_PROCESS_NONE) {
        processCountersClear_f(processId);
        return;
    }
    switch (group) {
    case ENCO_COUNTERS_USER:
        encoUserCountersClear();
        break;
    case ENCO_COUNTERS_UTIL:
        encoUtilityCountersClear();
        break;
    case ENCO_COUNTERS_QUEUES:
        encoQueueStatsClear();
        break;
    default:
        break;
    }
}

}  // namespace

void encoModuleConfigShow(uint32_t handle)
{
    utlPrint(handle, "\r\nENCO Module Configuration:\r\n");
    utlPrint(handle, "  Hardware ............................... %s\r\n", "NOT PRESENT");
    utlPrint(handle,
             "  Lowest valid channel ................... %u\r\n  Highest valid channel .................. %u\r\n",
             ENCO_CHANNEL_FIRST, ENCO_CHANNEL_LAST);
    utlPrint(handle, "  Compression Statistics ................. %s\r\n",
             encoCompStatistics_g != 0 ? "ENABLED" : "DISABLED");
    utlPrint(handle, "  Diffie Hellman Priority ................ %s\r\n", dhPriorityName_f(encoDhPriorityGet()));
    utlPrint(handle, "  Diffie Hellman Padding ................. %s\r\n", encoDhPaddingGet() == 1 ? "ON" : "OFF");
    utlPrint(handle, "\r\n");
    processesShow_f(handle);
    compressionShow_f(handle);
}

void encoChannelListShow(uint32_t handle, uint32_t mode)
{
    if ((encoDebug_g & ENCO_DEBUG_CHANNEL) != 0)
        utlPrint(handle, "\r\nChannel Debugging Active\r\n");
    utlPrint(handle, "\r\n  Channel  State    User UserID    MDL   pktOverhead Process\r\n  ");
    utlPrint(handle, "%r\r\n", '-', 64);
    // The main loop may run while a row waits for room (a channel may go
    // then), so each row reads its slot afresh.
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel) {
        if (encoChannels_g[channel] == nullptr)
            continue;
        if (cmdOutputPace(handle) == 0)
            break;
        const encoChannelT *record = encoChannels_g[channel];
        if (record == nullptr)
            continue;
        if (mode == ENCO_LIST_DETAILS)
            encoChannelShow(handle, channel);
        else if (mode == ENCO_LIST_COUNTERS)
            encoChannelCountersShow(handle, channel, true);
        else
            channelLine_f(handle, record);
    }
    utlPrint(handle, "%s\r\n", RULE_f);
}

void encoCountersShow(uint32_t handle, uint32_t group)
{
    if (group != ENCO_COUNTERS_ALL) {
        groupShow_f(handle, group);
        return;
    }
    for (uint32_t each : ALL_GROUPS_f)
        groupShow_f(handle, each);
}

void encoCountersClear(uint32_t group)
{
    if (group != ENCO_COUNTERS_ALL) {
        groupClear_f(group);
        return;
    }
    for (uint32_t each : ALL_GROUPS_f)
        groupClear_f(each);
}

void encoDebugDump(uint32_t handle)
{
    encoModuleConfigShow(handle);
    encoCountersUserShow(handle);
    encoCountersUtilityShow(handle);
    encoChannelListShow(handle, ENCO_LIST_CHANNELS);
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel) {
        if (encoChannels_g[channel] == nullptr)
            continue;
        if (cmdOutputPace(handle) == 0)
            return;
        utlPrint(handle, "\r\nsh enco channel=%u  \r\n ", channel);
        encoChannelShow(handle, channel);
        utlPrint(handle, "\r\nsh enco channel=%u cou \r\n ", channel);
        encoChannelCountersShow(handle, channel, true);
    }
    encoQueuesShow(handle);
    if (encoStacChannels_g != 0)
        processCountersShow_f(handle, ENCO_PROCESS_STAC);
    if (encoPredChannels_g != 0)
        processCountersShow_f(handle, ENCO_PROCESS_PRED);
    for (uint32_t processId :
         {ENCO_PROCESS_DES, ENCO_PROCESS_RSA, ENCO_PROCESS_DH, ENCO_PROCESS_HMAC, ENCO_PROCESS_SSL})
        if (encoProcessAvailable(processId) != 0)
            processCountersShow_f(handle, processId);
}
