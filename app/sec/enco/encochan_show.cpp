// The core's displays of channels and of its counter groups.
#include <array>

#include "encomainint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t INDENT = 1;
// The user modules' names: seven characters in the channel list, plain in
// a channel's detail.
struct userNameT {
    uint32_t module;
    const char *listName;
    const char *detailName;
};
constexpr userNameT USER_NAMES[] = {
    {3, "    PPP", "PPP"},     {2, "     FR", "FR"},       {38, "   MIOX", "MIOX"},
    {18, "   TEST", "TEST"},   {62, "     SA", "SA"},       {75, "    SSH", "SSH"},
    {81, "  IPSEC", "IPSEC"}, {84, "HTTP   ", "HTTP"},    {104, "LOADBAL", "LOADBAL"},
};

constexpr std::array<const char *, ENCO_PROCESS_COUNT> PROCESS_NAMES = {
    "UNKNOWN", "UNKNOWN", "STAC", "PRED", "DES", "3DES", "RSA", "DH", "HMAC", "SSL", "AES", "IPSEC"};
constexpr std::array<const char *, 3> CHANNEL_TYPE_NAMES = {"ENCODE/DECODE", "ENCODE", "DECODE"};

constexpr const char *CHANNEL_COUNTER_LABELS[] = {
    "UP events",           "DOWN events",          "start config",        "attach good",
    "encode NULL packets", "decode NULL packets",  "enc bad priorities",  "dec bad priorities",
    "encode bad length",   "decode bad length",    "encode actions sent", "decode actions sent",
    "good encodes",        "good decodes",         "bad encodes",         "bad decodes",
    "reset E actions sent", "reset D actions sent", "good encode resets", "good decode resets",
    "bad encode codes",    "bad decode resets",    "discarded enc jobs",  "discarded dec jobs"};
static_assert(sizeof(encoChannelCountersT) == sizeof CHANNEL_COUNTER_LABELS / sizeof(char *) * sizeof(uint32_t));


constexpr const char *USER_COUNTER_LABELS[] = {
    "startConfig",          "startReconfig",        "attachGood",           "attachFail",
    "attachNoConfig",       "attachBadUserType",    "attachedInvalidChan",  "attachedUnusedChan",
    "attachProcNotAvail",   "reconfigInvalidChan",  "reconfigUnusedChan",   "reconfigNoConfig",
    "detachInvalidChannel", "detachUnusedChannel",  "detachedInvalidChan",  "detachedUnusedChan",
    "detachGood",           "decodeInvalidChannel", "decodeUnusedChannel",  "encodeInvalidChannel",
    "encodeUnusedChannel",  "codedInvalidChannel",  "codedUnusedChannel",   "resetInvalidChannel",
    "resetUnusedChannel",   "resetDoneInvalidChan", "resetDoneUnusedChan",  "configBadMode",
    "configBadUserType",    "configBadPktLength",   "configBadEncrType",    "configBadCompType",
    "configBadHistoryMode", "configBadCheckType",   "discardInvalidChan",   "discardUnusedChannel"};
static_assert(sizeof(encoUserCountersT) == sizeof USER_COUNTER_LABELS / sizeof(char *) * sizeof(uint32_t));

constexpr const char *UTILITY_COUNTER_LABELS[] = {
    "codeNullPacket",   "codeBadPacketPriorit", "codeBadPacketLength", "codeBadConfig",
    "actionSentEncode", "actionSentDecode",     "configureGood",       "configureFail",
    "encodeGood",       "decodeGood",           "encodeBad",           "decodeBad"};
static_assert(sizeof(encoUtilityCountersT) == sizeof UTILITY_COUNTER_LABELS / sizeof(char *) * sizeof(uint32_t));

template <typename recordT, size_t N>
void groupShow_f(uint32_t handle, const char *title, const char *const (&labels)[N], const recordT &record)
{
    encoCounterGroupShow(handle, title, labels, reinterpret_cast<const uint32_t *>(&record), N);
}

// A channel's record by number, the utility channel's slot 0 included; null
// for an empty slot or a number beyond the table.
const encoChannelT *slot_f(uint32_t channel)
{
    return channel < ENCO_CHANNEL_COUNT ? encoChannels_g[channel] : nullptr;
}

constexpr uint32_t RATIO_PER_PERCENT = 1000;
constexpr uint32_t PERCENT_WHOLE = 100;

// A ratio as a saving below 100 %, "no change" at 100 %, else the growth.
void ratioLine_f(uint32_t handle, const char *label, uint32_t ratio, bool expanded)
{
    const uint32_t percent = ratio / RATIO_PER_PERCENT;
    if (percent < PERCENT_WHOLE)
        printMLineVar(handle, INDENT, 0, label, "%u%%", PERCENT_WHOLE - percent);
    else if (percent == PERCENT_WHOLE)
        printMLineVar(handle, INDENT, 0, label, "no change");
    else if (expanded)
        printMLineVar(handle, INDENT, 0, label, "expanded %u%%", percent);
    else
        printMLineVar(handle, INDENT, 0, label, "%u%%", percent);
}

void statisticsShow_f(uint32_t handle, const encoCompStatsT &stats)
{
    printMLineLabelVar(handle, INDENT, "Compression Statistics");
    printMLineVar(handle, INDENT, 0, "Packets Compressed", "%u", stats.packets);
    ratioLine_f(handle, "Best Compression Ratio", stats.best, false);
    ratioLine_f(handle, "Mean Compression Ratio", stats.mean, true);
    ratioLine_f(handle, "Worst Compression Ratio", stats.worst, true);
    utlPrint(handle, "\r\n    Compression Ratio            Number of Packets\r\n");
    for (uint32_t bucket = 0; bucket < ENCO_RATIO_BUCKETS - 2; ++bucket)
        utlPrint(handle, "      %U%%-%U%% :                %U\r\n", 100 - 10 * bucket, 3, 91 - 10 * bucket, 3,
                 stats.histogram[bucket], 10);
    utlPrint(handle, "      %U%%-%U%%(expansion) :     %U\r\n", 0, 3, 9, 3, stats.histogram[10], 10);
    utlPrint(handle, "      %U%%-%U%%(expansion) :     %U\r\n", 10, 3, 19, 3, stats.histogram[11], 10);
}

}  // namespace

const char *encoProcessName(uint32_t processId)
{
    return processId < PROCESS_NAMES.size() ? PROCESS_NAMES[processId] : "UNKNOWN";
}

const char *encoUserName(uint32_t module, bool list)
{
    for (const userNameT &entry : USER_NAMES)
        if (entry.module == module)
            return list ? entry.listName : entry.detailName;
    return "UNKNOWN";
}

const char *encoChannelTypeName(uint32_t channelType)
{
    return channelType < CHANNEL_TYPE_NAMES.size() ? CHANNEL_TYPE_NAMES[channelType] : "INVALID";
}

const char *encoChannelStateName(uint32_t state)
{
    return state == ENCO_STATE_UP ? "UP" : "DOWN";
}

void encoCounterGroupShow(uint32_t handle, const char *title, const char *const *labels, const uint32_t *values,
                          uint32_t count)
{
    printCounterLabelCol1(handle, 0, nullptr, "%s", title);
    uint32_t column = 1;
    uint32_t value = 0;
    for (uint32_t index = 0; index < count; ++index) {
        if (labels[index] == nullptr) {
            utlPrint(handle, "\r\n");
            column = 1;
            continue;
        }
        printCounterVar(handle, column, INDENT, nullptr, labels[index], "%u", values[value++]);
        column = column == 1 ? 2 : 1;
    }
    utlPrint(handle, "\r\n");
}

void encoCountersUserShow(uint32_t handle)
{
    groupShow_f(handle, "ENCO User Interface Counters", USER_COUNTER_LABELS, encoUserCounters_g);
}

void encoCountersUtilityShow(uint32_t handle)
{
    groupShow_f(handle, "ENCO Utility Counters", UTILITY_COUNTER_LABELS, encoUtilityCounters_g);
}

void encoChannelCountersShow(uint32_t handle, uint32_t channel, bool titled)
{
    const encoChannelT *record = slot_f(channel);
    if (record == nullptr) {
        utlPrint(handle, "\r\n  Channel Unused.\r\n");
        return;
    }
    if (titled)
        utlPrint(handle, "\r\n  Channel %u Counters\r\n", channel);
    groupShow_f(handle, "Channel Counters", CHANNEL_COUNTER_LABELS, record->counters);
}

void encoChannelShow(uint32_t handle, uint32_t channel)
{
    const encoChannelT *record = slot_f(channel);
    if (record == nullptr) {
        utlPrint(handle, "\r\n  Channel Unused.\r\n");
        return;
    }
    utlPrint(handle, "\r\n  Channel ........................ %U\r\n", channel, 4);
    utlPrint(handle, "\r\n  Type ........................... %s\r\n", encoChannelTypeName(record->channelType));
    utlPrint(handle, "  State .......................... %s\r\n", encoChannelStateName(record->state));
    utlPrint(handle, "  User ........................... %s\r\n", encoUserName(record->user, false));
    utlPrint(handle, "  User ID ........................ %x\r\n", record->userId, 8);
    utlPrint(handle, "  Maximum Data Length ............ %u\r\n", record->maxDataLength);
    utlPrint(handle, "  Packet Overhead ................ %u\r\n", record->overhead);
    utlPrint(handle, "  Process ........................ %s\r\n", encoProcessName(record->processId));
    utlPrint(handle, "  Process Configuration:\r\n");
    const encoProcessOpsT *ops =
        record->processId < ENCO_PROCESS_COUNT ? encoProcessOps_g[record->processId] : nullptr;
    if (record->processId >= ENCO_PROCESS_STAC && record->processId <= ENCO_PROCESS_SSL && ops != nullptr &&
        ops->channelShow != nullptr) {
        ops->channelShow(handle, record->processConfig);
        utlPrint(handle, "\r\n");
    } else {
        utlPrint(handle, "Unknown Process:\r\n");
    }
    if (encoCompStatistics_g != 0 && record->stats.on != 0)
        statisticsShow_f(handle, record->stats);
}
