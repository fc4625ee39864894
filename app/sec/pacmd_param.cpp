// The PORTAUTH commands' parameter block: its defaults, the store callback
// every record shares, the PORT parser (ALL, an "eth" interface or switch
// ports) and the guest VLAN's resolution.
#include <cstring>
#include <strings.h>

#include "cmd.h"
#include "eth.h"
#include "pacmdint.h"
#include "swicmd.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlval.h"
#include "vlan.h"

namespace {

constexpr uint32_t GUEST_NAME_MAX = 64;

static_assert(sizeof(paCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

paCmdParamsT own_f{};

// The defaults a handler reads for an absent parameter.
struct defaultT {
    uint8_t id;
    uint32_t value;
};
constexpr defaultT DEFAULTS_f[] = {
    {PA_P_AUTHPERIOD, 30},    {PA_P_CONTROL, PA_CONTROL_AUTO}, {PA_P_HELDPERIOD, 60},
    {PA_P_MAXREQ, 2},         {PA_P_MAXSTART, 3},              {PA_P_MODE, PA_MODE_SINGLE},
    {PA_P_QUIETPERIOD, 60},   {PA_P_REAUTHMAX, 2},             {PA_P_REAUTHPERIOD, 3600},
    {PA_P_SERVERTIMEOUT, 30}, {PA_P_STARTPERIOD, 30},          {PA_P_SUPPTIMEOUT, 30},
    {PA_P_TXPERIOD, 30},      {PA_P_ENCRYPTION, PA_OTP_MD5},   {PA_P_PIGGYBACK, 1},
    {PA_P_SECUREVLAN, PA_ON}, {PA_P_MIBRESET, PA_ON},          {PA_P_TRAP, PA_TRAP_NONE},
    {PA_P_VLANASSIGNMENT, PA_ON},
};

void listAppend_f(paCmdParamsT *block, uint32_t ifIndex)
{
    uint32_t count = 0;
    while (count < PA_CMD_IFINDEX_MAX && block->ifIndexes[count] != 0)
        ++count;
    if (count < PA_CMD_IFINDEX_MAX) {
        block->ifIndexes[count] = ifIndex;
        block->ifIndexes[count + 1] = 0;
    }
}

// Every CPU Ethernet instance's interface, for PORT=ALL.
void ethAllAppend_f(paCmdParamsT *block)
{
    for (uint32_t unit = 0; unit < ETH_INSTANCE_LIMIT; ++unit) {
        uint32_t ifIndex = 0;
        if (ethInstanceExists(unit) != 0 && ethGetIfIndex(unit, &ifIndex) != 0 && ifIndex != 0)
            listAppend_f(block, ifIndex);
    }
}

void switchPortsAppend_f(paCmdParamsT *block)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        uint32_t ifIndex = 0;
        if (switchPortMapIsMember(&block->ports, port) != 0 && switchPortGetIfIndex(port, &ifIndex) != 0) {
            listAppend_f(block, ifIndex);
            block->listHasSwitchPorts = 1;
        }
    }
}

// "None" in any case clears the guest VLAN; any other text names a VLAN by
// its VID or its name.
int32_t guestStore_f(cmdContextT *context, paCmdParamsT *block, const char *text, uint32_t size)
{
    char name[GUEST_NAME_MAX + 1];
    if (size > GUEST_NAME_MAX) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_CMN_NOT_FOUND, "The VLAN Specified was");
        return 0;
    }
    std::memcpy(name, text, size);
    name[size] = '\0';
    if (strcasecmp(name, "None") == 0) {
        if (vlanGetVidByName("None") != 0)
            paCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, PA_MSG_GUEST_NONE);
        block->guestVid = 0;
        return 1;
    }
    const uint32_t vid = vlanGetVidByNameOrId(name);
    if (vid == 0) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_CMN_NOT_FOUND, "The VLAN Specified was");
        return 0;
    }
    block->guestVid = vid;
    return 1;
}

}  // namespace

paCmdParamsT *paCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

void paCmdParamsInit(paCmdParamsT *block)
{
    *block = paCmdParamsT{};
    for (const defaultT &entry : DEFAULTS_f)
        block->slot[entry.id].value = entry.value;
}

int32_t paCmdParamsStart(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op)
{
    paCmdParamsInit(paCmdParams(context));
    context->module = PA_MODULE_ID;
    return paCmdParamStore(context, param, present, value, size, op);
}

int32_t paCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t)
{
    paModule_g.debugHandle = context->handle;
    if (param->id >= PA_CMD_SLOTS)
        return 0;
    paCmdParamsT *block = paCmdParams(context);
    paCmdSlotT &slot = block->slot[param->id];
    // PORT's parser has marked it already.
    if (param->id != PA_P_PORT && !utlCmdParamOnce(context, param, &slot.given))
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    switch (param->id) {
    case PA_P_USERNAME:
    case PA_P_PASSWORD: {
        char *text = param->id == PA_P_USERNAME ? block->userName : block->password;
        const uint32_t max = param->id == PA_P_USERNAME ? PA_USER_NAME_MAX : PA_PASSWORD_MAX;
        const uint32_t length = size < max ? size : max;
        std::memcpy(text, value, length);
        text[length] = '\0';
        break;
    }
    case PA_P_SUPPLICANTMAC:
        if (size != sizeof block->suppMac)
            return 0;
        std::memcpy(block->suppMac, value, sizeof block->suppMac);
        break;
    case PA_P_GUESTVLAN:
        if (guestStore_f(context, block, static_cast<const char *>(value), size) == 0)
            return 0;
        break;
    case PA_P_PORT:
        if (switchCmdPortListStore(context, value, size, &block->ports, &block->allPorts) == 0)
            return 0;
        switchPortsAppend_f(block);
        break;
    default:
        if (size >= sizeof(uint32_t))
            std::memcpy(&slot.value, value, sizeof slot.value);
        break;
    }
    slot.hasValue = 1;
    return 1;
}

int32_t paCmdPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    paCmdParamsT *block = paCmdParams(context);
    paModule_g.debugHandle = context->handle;
    if (!utlCmdParamOnce(context, param, &block->slot[PA_P_PORT].given))
        return 0;
    const utlTokenT &text = item->value;
    if (text.length == 3 && strncasecmp(text.strPt, "all", 3) == 0) {
        block->allGiven = 1;
        ethAllAppend_f(block);
        return switchCmdPortListParse(context, record, param, item);
    }
    if (text.length >= 3 && strncasecmp(text.strPt, "eth", 3) == 0) {
        block->ethGiven = 1;
        uint32_t id = 0;
        uint32_t logical = 0;
        uint32_t ifIndex = 0;
        if (utlCmdInterfaceGet(&text, &id, &logical, true) == 0 || (id & ~0xFFu) != UTL_CMD_IF_ETH ||
            logical != 0 || ethGetIfIndex(id - UTL_CMD_IF_ETH, &ifIndex) == 0) {
            paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_CMN_BAD_RANGE, "PORT");
            return 0;
        }
        block->ifId = id;
        listAppend_f(block, ifIndex);
        block->slot[PA_P_PORT].hasValue = 1;
        return 1;
    }
    return switchCmdPortListParse(context, record, param, item);
}
