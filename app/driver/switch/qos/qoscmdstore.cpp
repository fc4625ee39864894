// The store callbacks of the QoS command records: each files a parsed
// value into the line's parameter block under its parameter id. A
// parameter given twice, a policy or RED curve that does not exist, a port
// that is not there and a port list that does not convert end the command
// here, with the block's lists given back.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "qoscmd.h"
#include "qoscmdint.h"
#include "qosdata.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

// A data quantity as the quantity types hand it over.
struct quantityT {
    uint32_t isQuantity;
    uint32_t value;
    uint32_t unit;
    uint32_t scale;
    uint32_t keywordValue;
};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size > 0)
        std::memcpy(&word, value, sizeof word);
    return word;
}

uint32_t quantity_f(const void *value, uint32_t size)
{
    if (value == nullptr || size < sizeof(quantityT))
        return QOS_NONE;
    quantityT quantity{};
    std::memcpy(&quantity, value, sizeof quantity);
    return quantity.isQuantity == 1 ? quantity.value : quantity.keywordValue;
}

// Ends the command: the lists go back, result 0.
int32_t stop_f(cmdContextT *context)
{
    qosCmdListsRelease(qosCmdParams(context));
    return 0;
}

// The common rule: a parameter already seen ends the command.
bool once_f(cmdContextT *context, const utlCmdParamT *param)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (param->id < QOS_P_COUNT && block->seen[param->id] == 0)
        return true;
    qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TWICE, utlCmdParamName(param));
    stop_f(context);
    return false;
}

int32_t marked_f(cmdContextT *context, const utlCmdParamT *param, int32_t present)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (param->id < QOS_P_COUNT) {
        block->seen[param->id] = 1;
        if (present != 0)
            block->valueGiven[param->id] = 1;
    }
    return 1;
}

int32_t list_f(cmdContextT *context, qosCmdListT *list, const void *value, uint32_t size, int32_t allCount)
{
    if (value == nullptr || size == 0)
        return 1;
    if (qosCmdListStore(list, value, size, allCount) == 0)
        return stop_f(context);
    return 1;
}

void description_f(qosCmdParamsT *block, const void *value, uint32_t size)
{
    const uint32_t length = size < QOS_DESCRIPTION_SIZE - 1 ? size : QOS_DESCRIPTION_SIZE - 1;
    std::memset(block->description, 0, sizeof block->description);
    if (value != nullptr)
        std::memcpy(block->description, value, length);
}

uint32_t actionFlags_f(uint32_t keywords)
{
    uint32_t flags = 0;
    if ((keywords & QOS_CMD_ACTION_NONE) != 0)
        flags |= QOS_ACTION_NONE;
    if ((keywords & QOS_CMD_ACTION_FORWARD) != 0)
        flags |= QOS_ACTION_FORWARD;
    if ((keywords & QOS_CMD_ACTION_DISCARD) != 0)
        flags |= QOS_ACTION_DISCARD;
    if ((keywords & QOS_CMD_ACTION_SENDMIRROR) != 0)
        flags |= QOS_ACTION_SENDMIRROR;
    if ((keywords & QOS_CMD_ACTION_SENDVLANPORT) != 0)
        flags |= QOS_ACTION_SENDVLANPORT;
    return flags;
}

// The single PORT of SENDVLANPORT, as an absolute port.
int32_t actionPort_f(cmdContextT *context, qosCmdParamsT *block, const void *value, uint32_t size)
{
    if (value == nullptr)
        return 1;
    const absPortNumT port = switchPortGetAbsPortNum(word_f(value, size));
    if (port == SWITCH_PORT_NONE) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_INVALID_VALUE, "PORT");
        return stop_f(context);
    }
    block->actionPort = port;
    return 1;
}

// The parameters the policy, traffic class and flow group records share.
// 1 stored (or not one of them: *handled false), 0 the command ends.
int32_t objectValue_f(cmdContextT *context, const utlCmdParamT *param, const void *value, uint32_t size,
                      bool *handled)
{
    qosCmdParamsT *block = qosCmdParams(context);
    *handled = true;
    const bool has = value != nullptr;
    switch (param->id) {
    case QOS_P_DESCRIPTION:
        description_f(block, value, size);
        return 1;
    case QOS_P_MINBANDWIDTH:
        if (has)
            block->minBandwidth = quantity_f(value, size);
        return 1;
    case QOS_P_MAXBANDWIDTH:
        if (has)
            block->maxBandwidth = quantity_f(value, size);
        return 1;
    case QOS_P_MARKVALUE:
        if (has)
            block->markValue = word_f(value, size);
        return 1;
    case QOS_P_MAXBURSTSIZE:
        if (has)
            block->maxBurstSize = quantity_f(value, size);
        return 1;
    case QOS_P_MINBURSTSIZE:
        if (has)
            block->minBurstSize = quantity_f(value, size);
        return 1;
    case QOS_P_PREMARKING:
        if (has)
            block->premarking = word_f(value, size);
        return 1;
    case QOS_P_REMARKING:
        if (has)
            block->remarking = word_f(value, size);
        return 1;
    case QOS_P_DROPBWCLASS3:
        if (has)
            block->dropBwClass3 = word_f(value, size);
        return 1;
    case QOS_P_IGNOREBWCLASS3:
        if (has)
            block->ignoreBwClass3 = word_f(value, size);
        return 1;
    case QOS_P_ACTION:
        if (has)
            block->actionFlags = actionFlags_f(word_f(value, size));
        return 1;
    case QOS_P_VLAN:
        if (has)
            block->actionVlan = word_f(value, size);
        return 1;
    case QOS_P_PORT:
        return actionPort_f(context, block, value, size);
    case QOS_P_STORMSTATUS:
        if (has)
            block->stormStatus = word_f(value, size);
        return 1;
    case QOS_P_STORMACTION:
        if (has)
            block->stormAction = word_f(value, size);
        return 1;
    case QOS_P_STORMRATE:
        if (has)
            block->stormRate = quantity_f(value, size);
        return 1;
    case QOS_P_STORMTIMEOUT:
        if (has)
            block->stormTimeout = word_f(value, size);
        return 1;
    case QOS_P_STORMWINDOW:
        if (has)
            block->stormWindow = word_f(value, size);
        return 1;
    default:
        *handled = false;
        return 1;
    }
}

// An object record's store: its own list parameter, then the shared ones.
int32_t objectStore_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                      uint32_t size, uint32_t listId, qosCmdListT *list)
{
    if (!once_f(context, param))
        return 0;
    int32_t result = 1;
    if (param->id == listId) {
        result = list_f(context, list, present != 0 ? value : nullptr, size, 0);
    } else {
        bool handled = false;
        result = objectValue_f(context, param, present != 0 ? value : nullptr, size, &handled);
    }
    return result == 0 ? 0 : marked_f(context, param, present);
}

// A membership record's store: the object as a single number, its members as a list.
int32_t memberStore_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                      uint32_t size, uint32_t objectId, uint32_t *object, uint32_t memberId, qosCmdListT *members)
{
    if (!once_f(context, param))
        return 0;
    if (present != 0 && param->id == objectId)
        *object = word_f(value, size);
    if (param->id == memberId && list_f(context, members, present != 0 ? value : nullptr, size, 0) == 0)
        return 0;
    return marked_f(context, param, present);
}

// POLICY of SET QOS PORT: NONE, or a policy that exists.
int32_t portPolicy_f(cmdContextT *context, qosCmdParamsT *block, uint32_t policy)
{
    if (policy != QOS_NONE && qosPolicyExists(policy) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "POLICY", policy);
        return stop_f(context);
    }
    block->policy = policy;
    return 1;
}

// RED of SET QOS PORT: a curve that exists; NONE needs curve 1.
int32_t portRed_f(cmdContextT *context, qosCmdParamsT *block, uint32_t red)
{
    const uint32_t needed = red == QOS_NONE ? 1 : red;
    if (qosRedCurveExists(needed) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "RED", needed);
        return stop_f(context);
    }
    block->portRedId = red;
    return 1;
}

constexpr uint32_t ALL_QUEUES_f[2] = {0, QOS_QUEUES - 1};

}  // namespace

bool qosCmdStoreOnce(cmdContextT *context, const utlCmdParamT *param)
{
    return once_f(context, param);
}

int32_t qosCmdStoreMarked(cmdContextT *context, const utlCmdParamT *param, int32_t present)
{
    return marked_f(context, param, present);
}

int32_t qosCmdStoreList(cmdContextT *context, qosCmdListT *list, const void *value, uint32_t size)
{
    return list_f(context, list, value, size, 0);
}

int32_t qosCmdStoreEnd(cmdContextT *context)
{
    return stop_f(context);
}

uint32_t qosCmdListStore(qosCmdListT *list, const void *value, uint32_t words, int32_t allCount)
{
    if (list->words != nullptr)
        return 0;
    if (words == 1 && word_f(value, words) == QOS_CMD_VALUE_ALL) {
        list->count = allCount;
        return 1;
    }
    if (words + 1 > MONO_APP_BUFFER_USER_SIZE / sizeof(uint32_t))
        return 0;
    auto *buffer = static_cast<uint32_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return 0;
    if (qosCmdListTrack(buffer) == 0) {
        monoAppBufferFree(buffer);
        return 0;
    }
    std::memcpy(buffer, value, words * sizeof(uint32_t));
    buffer[words] = 0;
    list->words = buffer;
    list->count = static_cast<int32_t>(words);
    return 1;
}

int32_t qosCmdPolicyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t)
{
    return objectStore_f(context, param, present, value, size, QOS_P_POLICY, &qosCmdParams(context)->firstList);
}

int32_t qosCmdTrafficClassParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                     const void *value, uint32_t size, uint32_t)
{
    return objectStore_f(context, param, present, value, size, QOS_P_TRAFFICCLASS,
                         &qosCmdParams(context)->secondList);
}

int32_t qosCmdFlowGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t)
{
    return objectStore_f(context, param, present, value, size, QOS_P_FLOWGROUP, &qosCmdParams(context)->firstList);
}

int32_t qosCmdAddPolicyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t)
{
    qosCmdParamsT *block = qosCmdParams(context);
    return memberStore_f(context, param, present, value, size, QOS_P_POLICY, &block->policy, QOS_P_TRAFFICCLASS,
                         &block->secondList);
}

int32_t qosCmdAddTrafficClassParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                        const void *value, uint32_t size, uint32_t)
{
    qosCmdParamsT *block = qosCmdParams(context);
    return memberStore_f(context, param, present, value, size, QOS_P_TRAFFICCLASS, &block->trafficClass,
                         QOS_P_FLOWGROUP, &block->firstList);
}

int32_t qosCmdAddFlowGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                     const void *value, uint32_t size, uint32_t)
{
    qosCmdParamsT *block = qosCmdParams(context);
    return memberStore_f(context, param, present, value, size, QOS_P_FLOWGROUP, &block->flowGroup,
                         QOS_P_CLASSIFIER, &block->firstList);
}

int32_t qosCmdDestroyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t)
{
    if (!once_f(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    qosCmdListT *list = param->id == QOS_P_TRAFFICCLASS ? &block->secondList : &block->firstList;
    int32_t allCount = 0;
    if (param->id == QOS_P_PORTGROUP) {
        list = &block->fourthList;
        allCount = QOS_CMD_PORT_GROUPS_ALL;
    }
    if (list_f(context, list, present != 0 ? value : nullptr, size, allCount) == 0)
        return 0;
    return marked_f(context, param, present);
}

int32_t qosCmdPortGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t)
{
    if (!once_f(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    const bool has = present != 0 && value != nullptr;
    int32_t result = 1;
    switch (param->id) {
    case QOS_P_POLICY:
        if (has)
            block->policy = word_f(value, size);
        break;
    case QOS_P_DESCRIPTION:
        description_f(block, has ? value : nullptr, size);
        break;
    case QOS_P_PORT:
        if (has && qosCmdPortListStore(context, static_cast<const uint32_t *>(value), size) < 0)
            result = stop_f(context);
        break;
    case QOS_P_PORTGROUP:
        // ADD and DELETE name one group as a plain number: a range of one.
        if (has && param->type == utlCmdRow::T_DECIMAL) {
            const uint32_t number = word_f(value, size);
            const uint32_t range[2] = {number, number};
            result = list_f(context, &block->fourthList, range, 2, QOS_CMD_PORT_GROUPS_ALL);
        } else {
            result = list_f(context, &block->fourthList, has ? value : nullptr, size, QOS_CMD_PORT_GROUPS_ALL);
        }
        break;
    default:
        break;
    }
    return result == 0 ? 0 : marked_f(context, param, present);
}

int32_t qosCmdPortValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                             const void *value, uint32_t size, uint32_t)
{
    qosCmdParamsInit(context, nullptr);
    if (present == 0 || value == nullptr)
        return stop_f(context);
    if (qosCmdPortListStore(context, static_cast<const uint32_t *>(value), size) < 0)
        return stop_f(context);
    return marked_f(context, param, present);
}

int32_t qosCmdPortParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                             const void *value, uint32_t size, uint32_t)
{
    if (!once_f(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    const bool has = present != 0 && value != nullptr;
    int32_t result = 1;
    switch (param->id) {
    case QOS_P_POLICY:
        if (has)
            result = portPolicy_f(context, block, word_f(value, size));
        break;
    case QOS_P_RED:
        if (has)
            result = portRed_f(context, block, word_f(value, size));
        break;
    case QOS_P_DEFAULTQUEUE:
        if (has)
            block->defaultQueue = word_f(value, size);
        break;
    case QOS_P_FORCEDEFQUEUE:
        if (has)
            block->forceDefaultQueue = word_f(value, size);
        break;
    case QOS_P_EGRESSQUEUE:
        result = has ? list_f(context, &block->thirdList, value, size, 0)
                     : list_f(context, &block->thirdList, ALL_QUEUES_f, 2, 0);
        break;
    case QOS_P_LENGTH:
        if (has)
            block->length = word_f(value, size);
        break;
    case QOS_P_MAXBANDWIDTH:
        if (has)
            block->maxBandwidth = quantity_f(value, size);
        break;
    case QOS_P_SCHEDULER:
        if (has)
            block->scheduler = word_f(value, size);
        break;
    case QOS_P_WRRWEIGHT:
        if (has)
            block->wrrWeight = word_f(value, size);
        break;
    default:
        break;
    }
    return result == 0 ? 0 : marked_f(context, param, present);
}
