// The ring protection commands' work record: the callbacks that reset it
// and set the defaults, the item handler that checks and files each value
// (names, VLANs, port lists, times), and the report of a rounded time.
#include <algorithm>
#include <cstring>

#include "swicmd.h"
#include "utlparam.h"
#include "utlstr.h"
#include "utlval.h"
#include "vlan.h"
#include "zolt.h"
#include "zoltcmdint.h"

namespace {

zoltCmdParamsT own_f;

// Times up to this are whole multiples of a tenth of a second; above it
// they are kept in whole seconds.
constexpr uint32_t TENTHS_LIMIT_MS = 1000;
constexpr uint32_t TENTH_MS = 100;
constexpr uint32_t SECOND_MS = 1000;

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void defaults_f(zoltCmdParamsT *params)
{
    for (zoltCmdItemT &item : params->item)
        item = zoltCmdItemT{};
    params->item[ZOLT_ITEM_MODE].value = ZOLT_MODE_MASTER;
    params->item[ZOLT_ITEM_TYPE].value = ZOLT_CMD_TYPE_PRIMARY;
    params->item[ZOLT_ITEM_HELLOTIME].value = ZOLT_HELLO_DEFAULT_MS;
    params->item[ZOLT_ITEM_FAILOVERTIME].value = ZOLT_FAILOVER_DEFAULT_MS;
    params->item[ZOLT_ITEM_TRAP].value = ZOLT_TRAP_ENABLED;
    params->item[ZOLT_ITEM_OUTPUT].value = ZOLT_DEBUG_OUTPUT_DEFAULT;
    params->vid = 0;
    params->vlanName[0] = '\0';
    params->ports = switchPortMapT{};
    params->allPorts = 0;
}

uint32_t nameStore_f(const cmdContextT *context, zoltCmdParamsT *params, const char *text, uint32_t length)
{
    if (length > ZOLT_CMD_NAME_MAX)
        return static_cast<uint32_t>(zoltCmdError(context, ZOLT_MSG_TOO_LONG, "ZOLT"));
    std::memcpy(params->name, text, length);
    params->name[length] = '\0';
    return 1;
}

// A VID or the name of an existing VLAN; ALL is kept for the commands to
// decide on.
uint32_t vlanStore_f(const cmdContextT *context, zoltCmdParamsT *params, const char *text, uint32_t length)
{
    vlanKeyT key{};
    if (length > 0 && std::all_of(text, text + length, [](char c) { return c >= '0' && c <= '9'; })) {
        const utlTokenT token{text, length};
        uint32_t vid = 0;
        if (utlCmdNumberGet(&token, &vid) == 0 || vid > ZOLT_VID_MAX)
            return static_cast<uint32_t>(zoltCmdError(context, ZOLT_MSG_TOO_HIGH, "VLAN", ZOLT_VID_MAX));
        params->vid = vid;
        key.vid = vid;
        if (vlanExists(&key) == 0)
            return static_cast<uint32_t>(zoltCmdError(context, ZOLT_MSG_NO_VLAN));
        const vlanRecordT *vlan = vlanGetVlanPt(vid);
        if (vlan != nullptr)
            std::strncpy(params->vlanName, vlan->name, ZOLT_VLAN_NAME_MAX);
        params->vlanName[ZOLT_VLAN_NAME_MAX] = '\0';
        return 1;
    }
    if (length > ZOLT_VLAN_NAME_MAX)
        return static_cast<uint32_t>(zoltCmdError(context, ZOLT_MSG_TOO_LONG, "VLAN"));
    std::memcpy(params->vlanName, text, length);
    params->vlanName[length] = '\0';
    if (utlStringCaseCompare(params->vlanName, "ALL") == 0)
        return 1;
    std::memcpy(key.name, params->vlanName, length + 1);
    params->vid = vlanGetVidByName(params->vlanName);
    key.vid = params->vid;
    if (params->vid == 0 || vlanExists(&key) == 0)
        return static_cast<uint32_t>(zoltCmdError(context, ZOLT_MSG_NO_VLAN));
    return 1;
}

// A time in milliseconds: up to a second in tenths (else 122), above it in
// whole seconds, rounded half up and marked.
uint32_t timeStore_f(const cmdContextT *context, const utlCmdParamT *param, zoltCmdItemT *item, const void *value,
                     uint32_t size)
{
    utlCmdPeriodT period{};
    if (value == nullptr || size != sizeof period)
        return 0;
    std::memcpy(&period, value, sizeof period);
    uint32_t ms = period.value;
    if (ms <= TENTHS_LIMIT_MS) {
        if (ms % TENTH_MS != 0) {
            utlPrintDurationT tenth{};
            tenth.value = TENTH_MS;
            tenth.unit = UTL_PRINT_DURATION_MS;
            tenth.style = UTL_PRINT_STYLE_SHORT;
            return static_cast<uint32_t>(zoltCmdError(context, ZOLT_CMSG_MULTIPLE, utlCmdParamName(param), &tenth));
        }
    } else if (ms % SECOND_MS != 0) {
        ms = (ms + SECOND_MS / 2) / SECOND_MS * SECOND_MS;
        item->rounded = 1;
    }
    item->value = ms;
    return 1;
}

void roundedOne_f(const cmdContextT *context, const zoltCmdItemT &item, const char *name)
{
    if (item.rounded == 0)
        return;
    if (item.value >= SECOND_MS)
        zoltCmdInfo(context, ZOLT_CMSG_ROUNDED, name, item.value / SECOND_MS, "s");
    else
        zoltCmdInfo(context, ZOLT_CMSG_ROUNDED, name, item.value, "ms");
}

}  // namespace

zoltCmdParamsT *zoltCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

bool zoltCmdAllNamed(const zoltCmdParamsT *params)
{
    return params->item[ZOLT_ITEM_NAME].present == 0 || utlStringCaseCompare(params->name, "ALL") == 0;
}

void zoltCmdRoundedReport(const cmdContextT *context, const zoltCmdParamsT *params)
{
    roundedOne_f(context, params->item[ZOLT_ITEM_HELLOTIME], "HELLOTIME");
    roundedOne_f(context, params->item[ZOLT_ITEM_FAILOVERTIME], "FAILOVERTIME");
}

int32_t zoltCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = ZOLT_MODULE_ID;
    zoltCmdParamsT *params = zoltCmdParams(context);
    defaults_f(params);
    params->name[0] = '\0';
    return 1;
}

int32_t zoltCmdParamsKeepName(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = ZOLT_MODULE_ID;
    zoltCmdParamsT *params = zoltCmdParams(context);
    const zoltCmdItemT name = params->item[ZOLT_ITEM_NAME];
    defaults_f(params);
    params->item[ZOLT_ITEM_NAME] = name;
    return 1;
}

int32_t zoltCmdItemHandler(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    zoltCmdParamsT *params = zoltCmdParams(context);
    if (param->id >= ZOLT_CMD_ITEMS) {
        utlPrint(context->handle, "\r\nCmdItemHandler: Unknown Item type %u\r\n", param->id);
        return 0;
    }
    zoltCmdItemT &item = params->item[param->id];
    if (item.seen != 0)
        return zoltCmdError(context, ZOLT_CMSG_TWICE, utlCmdParamName(param));
    uint32_t stored = 1;
    if (present != 0) {
        switch (param->id) {
        case ZOLT_ITEM_NAME:
            stored = nameStore_f(context, params, static_cast<const char *>(value), size);
            break;
        case ZOLT_ITEM_VLAN:
            stored = vlanStore_f(context, params, static_cast<const char *>(value), size);
            break;
        case ZOLT_ITEM_PORT:
            stored = switchCmdPortListStore(context, value, size, &params->ports, &params->allPorts);
            break;
        case ZOLT_ITEM_HELLOTIME:
        case ZOLT_ITEM_FAILOVERTIME:
            stored = timeStore_f(context, param, &item, value, size);
            break;
        default:
            item.value = word_f(value, size);
            break;
        }
    }
    if (stored == 0)
        return 0;
    item.seen = 1;
    if (present != 0)
        item.present = 1;
    return 1;
}

int32_t zoltCmdNameStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op)
{
    zoltCmdParamsInit(context, nullptr);
    return zoltCmdItemHandler(context, param, present, value, size, op);
}
