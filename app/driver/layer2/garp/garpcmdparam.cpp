// The GARP commands' work record: the callbacks that reset it and set the
// defaults, the item handler that checks and files each value (the STP
// name, port lists, the event word, numbers and flags), and the selection
// of the applications a command acts on.
#include <cstring>

#include "garpcmdint.h"
#include "stp.h"
#include "swicmd.h"
#include "utlparam.h"
#include "utlstr.h"

namespace {

garpCmdParamsT own_f;

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void defaults_f(garpCmdParamsT *params)
{
    for (garpCmdItemT &item : params->item)
        item = garpCmdItemT{};
    params->item[GARP_ITEM_JOINTIME].value = GARP_JOIN_TIME;
    params->item[GARP_ITEM_LEAVETIME].value = GARP_LEAVE_TIME;
    params->item[GARP_ITEM_LEAVEALLTIME].value = GARP_LEAVEALL_TIME;
    params->item[GARP_ITEM_MODE].value = GARP_MODE_NORMAL;
    params->item[GARP_ITEM_SHOWDEBUG].value = GARP_CMD_SHOWDEBUG_ON;
    params->item[GARP_ITEM_OUTPUT].value = GARP_OUTPUT_DEFAULT;
    params->stpName[0] = '\0';
    params->event[0] = '\0';
    params->ports = switchPortMapT{};
    params->allPorts = 0;
}

bool isAll_f(const char *name)
{
    return utlStringCaseCompare(name, "ALL") == 0;
}

// An STP name: at most 15 characters, ALL, or the name of an instance or
// an MSTP tree.
uint32_t stpStore_f(const cmdContextT *context, garpCmdParamsT *params, const char *text, uint32_t length)
{
    if (length >= GARP_STP_NAME_SIZE)
        return static_cast<uint32_t>(garpCmdError(context, GARP_MSG_TOO_LONG, "STP"));
    std::memcpy(params->stpName, text, length);
    params->stpName[length] = '\0';
    if (isAll_f(params->stpName) || stpInstanceExists(params->stpName) != 0)
        return 1;
    return static_cast<uint32_t>(garpCmdError(context, GARP_MSG_NO_STP));
}

// The event word is kept whole or not at all: a longer word is refused.
uint32_t eventStore_f(const cmdContextT *context, garpCmdParamsT *params, const char *text, uint32_t length)
{
    if (length >= GARP_CMD_EVENT_SIZE)
        return static_cast<uint32_t>(garpCmdError(context, GARP_MSG_TOO_LONG, "E"));
    std::memcpy(params->event, text, length);
    params->event[length] = '\0';
    return 1;
}

bool isFlag_f(uint32_t id)
{
    switch (id) {
    case GARP_ITEM_TIMER:
    case GARP_ITEM_COUNTER:
    case GARP_ITEM_GIP:
    case GARP_ITEM_GMRP:
    case GARP_ITEM_ATTACH:
    case GARP_ITEM_DEFAULT:
        return true;
    default:
        return false;
    }
}

}  // namespace

garpCmdParamsT *garpCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

int32_t garpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = GARP_MODULE_ID;
    defaults_f(garpCmdParams(context));
    return 1;
}

int32_t garpCmdParamsKeepGarp(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = GARP_MODULE_ID;
    garpCmdParamsT *params = garpCmdParams(context);
    const garpCmdItemT garp = params->item[GARP_ITEM_GARP];
    defaults_f(params);
    params->item[GARP_ITEM_GARP] = garp;
    return 1;
}

int32_t garpCmdItemHandler(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    garpCmdParamsT *params = garpCmdParams(context);
    if (param->id >= GARP_CMD_ITEMS)
        return 0;
    garpCmdItemT &item = params->item[param->id];
    if (item.given != 0)
        return garpCmdError(context, GARP_CMSG_TWICE, utlCmdParamName(param));
    // A keyword given without a value (GARP alone, PCTEST alone) stores
    // nothing and leaves the item's default.
    if (present == 0 && !isFlag_f(param->id))
        return 1;
    uint32_t stored = 1;
    switch (param->id) {
    case GARP_ITEM_STP:
        stored = stpStore_f(context, params, static_cast<const char *>(value), size);
        break;
    case GARP_ITEM_PORT:
        stored = switchCmdPortListStore(context, value, size, &params->ports, &params->allPorts);
        break;
    case GARP_ITEM_E:
        stored = eventStore_f(context, params, static_cast<const char *>(value), size);
        break;
    default:
        if (!isFlag_f(param->id))
            item.value = word_f(value, size);
        break;
    }
    if (stored == 0)
        return 0;
    item.given = 1;
    return 1;
}

int32_t garpCmdGarpStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op)
{
    garpCmdParamsInit(context, nullptr);
    return garpCmdItemHandler(context, param, present, value, size, op);
}

bool garpCmdApps(const cmdContextT *context, const garpCmdParamsT *params, garpAppSetT *apps)
{
    apps->count = 0;
    if (!garpCmdGiven(params, GARP_ITEM_STP) || isAll_f(params->stpName)) {
        garpEachApp(garpApplicationList_f, [apps](garpApplicationT *app) {
            if (apps->count < GARP_APP_SET_MAX)
                apps->apps[apps->count++] = app;
        });
        return true;
    }
    garpApplicationT *app = garpAppFind(params->stpName);
    if (app == nullptr) {
        garpCmdError(context, GARP_MSG_NO_APPLICATION, "STP");
        return false;
    }
    apps->apps[apps->count++] = app;
    return true;
}
