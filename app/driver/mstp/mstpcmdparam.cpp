// The MSTP commands' parse record: the pre-parse callbacks that clear it,
// the store callback that files every value, and the two parsers of this
// module, the port list (PORT) and the VLAN list (VLAN).
#include <cstring>

#include "mstp.h"
#include "mstpcmdint.h"
#include "swicmd.h"
#include "utlparam.h"
#include "utlstr.h"
#include "utlval.h"
#include "vlan.h"

mstpCmdVidListT mstpCmdVids_g;

namespace {

mstpCmdParamsT own_f;

// The VLAN parser reads into this list first, so that a list refused part
// way leaves the VID list as it was.
uint32_t vidsRead_f[MSTP_CMD_VID_MAX];

constexpr uint32_t KEPT_SLOTS = 3;  // the MSTI keyword object keeps slots 0 to 2
constexpr uint32_t TREE_NAME_MIN = 5;  // "MSTI1"
constexpr uint32_t TREE_NAME_MAX = 8;  // "MSTI4094"

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void clear_f(mstpCmdParamsT *params, uint32_t first)
{
    for (uint32_t id = first; id < MSTP_CMD_SLOTS; ++id)
        params->slot[id] = mstpCmdSlotT{};
    params->name[0] = '\0';
    params->ports = switchPortMapT{};
    params->slot[MSTP_P_PRIORITY].value = MSTP_CMD_DEFAULT_PRIORITY;
    mstpCmdVids_g.count = 0;
}

bool isAll_f(const utlTokenT *text)
{
    return text->length == 3 && strncasecmp(text->strPt, "ALL", 3) == 0;
}

// PORT: ALL puts every port of the switch into the map, a list goes
// through the switch layer's conversion, which reports its own errors.
uint32_t portsStore_f(cmdContextT *context, mstpCmdParamsT *params, const void *value, uint32_t size)
{
    if (size == sizeof(uint32_t) && word_f(value, size) == MSTP_CMD_PORT_ALL) {
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
            switchPortMapAddPort(&params->ports, port);
        params->slot[MSTP_P_PORT].value = MSTP_CMD_PORT_ALL;
        return 1;
    }
    uint32_t list[SWITCH_CMD_PORT_LIST_MAX];
    const uint32_t words = size / sizeof(uint32_t) < SWITCH_CMD_PORT_LIST_MAX ? size / sizeof(uint32_t)
                                                                              : SWITCH_CMD_PORT_LIST_MAX;
    std::memcpy(list, value, words * sizeof(uint32_t));
    return switchCmdProcessPortNumList(context, list, words, 1, &params->ports);
}

// VLAN: ALL, or the VIDs the parser read (at most 4094 of them).
void vidsStore_f(mstpCmdParamsT *params, const void *value, uint32_t size)
{
    const uint32_t words = size / sizeof(uint32_t);
    if (words == 1 && word_f(value, size) == MSTP_CMD_ALL) {
        params->slot[MSTP_P_VLAN].value = MSTP_CMD_ALL;
        mstpCmdVids_g.count = 0;
        return;
    }
    const uint32_t count = words < MSTP_CMD_VID_MAX ? words : MSTP_CMD_VID_MAX;
    const auto *vids = static_cast<const uint32_t *>(value);
    for (uint32_t i = 0; i < count; ++i)
        mstpCmdVids_g.vid[i] = vids[i];
    mstpCmdVids_g.count = count;
    params->slot[MSTP_P_VLAN].value = count;
}

// MSTI of the debug commands: ALL and CIST come as keyword values (size 0),
// anything else must be a tree name such as "MSTI5".
uint32_t treeStore_f(cmdContextT *context, mstpCmdParamsT *params, const void *value, uint32_t size)
{
    if (size == 0) {
        params->slot[MSTP_P_DEBUG_MSTI].value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
        return 1;
    }
    char name[TREE_NAME_MAX + 1] = {};
    uint32_t tree = 0;
    if (size < TREE_NAME_MIN || size > TREE_NAME_MAX)
        return mstpCmdError(context, MSTP_MSG_TREE_NAME);
    std::memcpy(name, value, size);
    if (mstpTreeNameParse(name, &tree) == 0)
        return mstpCmdError(context, MSTP_MSG_TREE_NAME);
    params->slot[MSTP_P_DEBUG_MSTI].value = tree;
    return 1;
}

}  // namespace

mstpCmdParamsT *mstpCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

int32_t mstpCmdParamsClear(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MSTP_MODULE_ID;
    clear_f(mstpCmdParams(context), 0);
    return 1;
}

int32_t mstpCmdParamsClearKept(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MSTP_MODULE_ID;
    clear_f(mstpCmdParams(context), KEPT_SLOTS);
    return 1;
}

int32_t mstpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    mstpCmdParamsT *params = mstpCmdParams(context);
    if (param->id > MSTP_CMD_PARAM_ID_MAX)
        return mstpCmdError(context, MSTP_CMSG_INTERNAL);
    mstpCmdSlotT &slot = params->slot[param->id];
    if (slot.present != 0)
        return mstpCmdError(context, MSTP_CMSG_TWICE, utlCmdParamName(param));
    const bool given = present != 0;
    switch (param->id) {
    case MSTP_P_MSTP:
    case MSTP_P_CIST:
    case MSTP_P_MIGRATIONCHECK:
    case MSTP_P_COUNTER:
        break;
    case MSTP_P_CONFIGNAME:
        if (given) {
            const uint32_t length = size < MSTP_CMD_NAME_MAX ? size : MSTP_CMD_NAME_MAX;
            std::memcpy(params->name, value, length);
            params->name[length] = '\0';
        }
        break;
    case MSTP_P_VLAN:
        if (given)
            vidsStore_f(params, value, size);
        break;
    case MSTP_P_PORT:
        if (given && portsStore_f(context, params, value, size) == 0)
            return 0;
        break;
    case MSTP_P_DEBUG_MSTI:
        if (given && treeStore_f(context, params, value, size) == 0)
            return 0;
        break;
    default:
        if (given)
            slot.value = word_f(value, size);
        break;
    }
    slot.present = 1;
    if (given)
        slot.valueGiven = 1;
    return 1;
}

int32_t mstpCmdObjectStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op)
{
    mstpCmdParamsClear(context, nullptr);
    return mstpCmdParamStore(context, param, present, value, size, op);
}

int32_t mstpCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    if (isAll_f(&item->value)) {
        const uint32_t all = MSTP_CMD_PORT_ALL;
        return record->store(context, param, 1, &all, sizeof all, item->op);
    }
    uint32_t list[SWITCH_CMD_PORT_LIST_MAX];
    uint32_t count = 0;
    const uint32_t code = utlCmdPortListParse(&item->value, list, SWITCH_CMD_PORT_LIST_MAX, &count);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, utlCmdParamName(param), code);
        return 0;
    }
    return record->store(context, param, 1, list, count * sizeof(uint32_t), item->op);
}

int32_t mstpCmdVlanListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    if (isAll_f(&item->value)) {
        const uint32_t all = MSTP_CMD_ALL;
        return record->store(context, param, 1, &all, sizeof all, item->op);
    }
    char name[VLAN_NAME_MAX + 1] = {};
    if (item->value.length <= VLAN_NAME_MAX) {
        utlCmdTokenCopy(&item->value, VLAN_NAME_MAX, name);
        const uint32_t vid = vlanGetVidByName(name);
        if (vid != 0) {
            vidsRead_f[0] = vid;
            return record->store(context, param, 1, vidsRead_f, sizeof vidsRead_f[0], item->op);
        }
    }
    uint32_t count = 0;
    if (utlCmdBoundedListGet(context, utlCmdParamName(param), &item->value, 1, MSTP_CMD_VID_MAX, vidsRead_f,
                             MSTP_CMD_VID_MAX, &count) == 0)
        return 0;
    return record->store(context, param, 1, vidsRead_f, count * sizeof(uint32_t), item->op);
}
