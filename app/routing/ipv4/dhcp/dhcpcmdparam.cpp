// The DHCP commands' parameter block with its reset and store callbacks,
// and the module's command messages.
#include <cstdarg>
#include <cstring>

#include "dhcpcmd.h"
#include "mono.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint32_t MSG_TOO_LONG_f = 22;

static_assert(sizeof(dhcpCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");
static_assert(DHCP_CMD_VALUE_AREA_SIZE <= UINT16_MAX, "offsets into the area are 16-bit");

// The block of a context without a work buffer (tests, the boot script's
// bare contexts); commands run one at a time.
dhcpCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

bool isCopied_f(uint32_t id)
{
    return id > 0 && id < DHCP_OPTION_CODES && dhcpOptionInfo_g[id].store == DHCP_STORE_COPY;
}

// A name of RANGE, POLICY or INHERIT: it is written back in double quotes.
bool nameStore_f(const cmdContextT *context, char *name, const void *value, uint32_t size)
{
    if (!utlCmdParamQuotable(context, value, size))
        return false;
    const uint32_t length = size < DHCP_NAME_SIZE - 1 ? size : DHCP_NAME_SIZE - 1;
    std::memcpy(name, value, length);
    name[length] = 0;
    return true;
}

// A copied value appended to the area (a string with its NUL); false after
// the parser's message when the area has no room for it.
bool copyStore_f(const cmdContextT *context, dhcpCmdParamsT *params, const utlCmdParamT *param, const void *value,
                 uint32_t size, uint32_t *length)
{
    const bool string = dhcpOptionInfo_g[param->id].kind == DHCP_KIND_STRING;
    if (string && !utlCmdParamQuotable(context, value, size))
        return false;
    const uint32_t need = size + (string ? 1 : 0);
    const uint32_t room = DHCP_CMD_VALUE_AREA_SIZE - params->valueUsed;
    if (need > room || need > UINT8_MAX) {
        const uint32_t fits = room < UINT8_MAX ? room : UINT8_MAX;
        utlCmdParamError(context, MSG_TOO_LONG_f, utlCmdParamName(param), string && fits > 0 ? fits - 1 : fits);
        return false;
    }
    uint8_t *place = params->valueArea + params->valueUsed;
    if (size > 0)
        std::memcpy(place, value, size);
    if (string)
        place[size] = 0;
    params->valueAt[param->id] = params->valueUsed;
    params->valueUsed = static_cast<uint16_t>(params->valueUsed + need);
    *length = need;
    return true;
}

}  // namespace

dhcpCmdParamsT *dhcpCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t dhcpCmdParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    dhcpCmdParamsT *params = dhcpCmdParams(context);
    std::memset(params, 0, sizeof *params);
    return 1;
}

int32_t dhcpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    dhcpCmdParamsT *params = dhcpCmdParams(context);
    const uint32_t id = param->id;
    if (id >= DHCP_CMD_SLOTS)
        return 0;  // no descriptor of the DHCP tables has such a number
    dhcpCmdSlotT &slot = params->slot[id];
    if (!utlCmdParamOnce(context, param, &slot.given))
        return 0;
    uint32_t length = size;
    if (present != 0) {
        bool stored = true;
        switch (id) {
        case DHCP_P_RANGE:
            stored = nameStore_f(context, params->range, value, size);
            break;
        case DHCP_P_POLICY:
            stored = nameStore_f(context, params->policy, value, size);
            break;
        case DHCP_P_INHERIT:
            stored = nameStore_f(context, params->inherit, value, size);
            break;
        case DHCP_P_ADDRESS:
            if (value != nullptr && size >= sizeof params->hardwareAddress)
                std::memcpy(params->hardwareAddress, value, sizeof params->hardwareAddress);
            break;
        default:
            if (isCopied_f(id))
                stored = copyStore_f(context, params, param, value, size, &length);
            else
                slot.value = word_f(value, size);
            break;
        }
        if (!stored)
            return 0;
        slot.hasValue = 1;
    }
    slot.length = static_cast<uint8_t>(length < UINT8_MAX ? length : UINT8_MAX);
    return 1;
}

const uint8_t *dhcpCmdValueBytes(const dhcpCmdParamsT *params, uint32_t code)
{
    return code < DHCP_OPTION_CODES ? params->valueArea + params->valueAt[code] : params->valueArea;
}

void dhcpCmdMessage(const cmdContextT *context, utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), code, arguments);
    va_end(arguments);
}

void dhcpCmdDone(const cmdContextT *context) { dhcpCmdMessage(context, DHCP_MSG_SUCCESS); }
