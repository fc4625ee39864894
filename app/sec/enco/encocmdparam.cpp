// The ENCO commands' parameter block: the defaults every line starts from
// and the checkers that store each parameter as it is typed and refuse a
// line whose parameters do not go together, naming the parameters.
#include <cstring>

#include "encocmd.h"
#include "encomsg.h"
#include "ipv6.h"
#include "mono.h"
#include "shim_file.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

static_assert(sizeof(encoCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

// The file types RSA public keys are imported from and exported to: ".crt"
// and ".key" (whatever the text format inside).
constexpr uint32_t FILE_TYPE_CRT_f = 12;
constexpr uint32_t FILE_TYPE_KEY_f = 26;

// The block of a context without a work buffer; commands run one at a time.
encoCmdParamsT own_f{};

// The parameters' names as messages print them, by parameter number.
constexpr const char *NAMES_f[ENCO_P_COUNT] = {
    "ENCO",     "KEY",        "TYPE",         "LENGTH",       "RANDOM",     "VALUE",     "FILE",
    "DESCRIPTION", "FORMAT",  "IPADDRESS",    "MODULE",       "LOCATION",   "DEBUGGING", "COMPSTATISTICS",
    "COUNTERS", "SW",         "PREDCHANNELS", "STACCHANNELS", "DHPRIORITY", "DHPADDING", "CHANNEL",
};

const char *name_f(uint8_t id) { return id < ENCO_P_COUNT ? NAMES_f[id] : ""; }

// A text's length as the print conversions take it: one 32-bit word.
uint32_t length_f(const char *text) { return static_cast<uint32_t>(std::strlen(text)); }

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void textCopy_f(char *to, uint32_t room, const void *value, uint32_t size)
{
    const uint32_t length = value == nullptr ? 0 : (size < room ? size : room);
    if (length != 0)
        std::memcpy(to, value, length);
    to[length] = '\0';
}

bool seen_f(const encoCmdParamsT *params, uint8_t id) { return params->seen[id] != 0; }

// Message 260: `before` must come before `param`.
bool precedes_f(const cmdContextT *context, const encoCmdParamsT *params, uint8_t before, uint8_t param)
{
    if (seen_f(params, before))
        return true;
    encoMsgError(context->handle, ENCO_MSG_MUST_PRECEDE, name_f(before), length_f(name_f(before)), name_f(param),
                 length_f(name_f(param)));
    return false;
}

bool exclusive_f(const cmdContextT *context)
{
    encoMsgError(context->handle, ENCO_MSG_EXCLUSIVE);
    return false;
}

// An IPv4 address (family 4) or an IPv6 address (family 6).
bool addressStore_f(const cmdContextT *context, encoCmdParamsT *params, const utlCmdParamT *param,
                    const void *value, uint32_t size)
{
    char text[IPV6_ADDRESS_TEXT_MAX + 1];
    textCopy_f(text, IPV6_ADDRESS_TEXT_MAX, value, size);
    uint8_t v4[4];
    if (std::strchr(text, ':') == nullptr && utlCmdIpv4TextGet(text, v4) != 0) {
        params->family = ENCO_KEY_FAMILY_IPV4;
        params->ipv4 = static_cast<uint32_t>(v4[0]) << 24 | static_cast<uint32_t>(v4[1]) << 16 |
                       static_cast<uint32_t>(v4[2]) << 8 | v4[3];
        return true;
    }
    if (ipv6AddrFromString(text, params->ipv6) != 0) {
        params->family = ENCO_KEY_FAMILY_IPV6;
        return true;
    }
    utlCmdParamError(context, ENCO_MSG_VALUE_NOT_RECOGNISED, utlCmdParamName(param), value, size,
                     static_cast<uint32_t>(IPV6_ADDRESS_TEXT_MAX));
    return false;
}

// A file name the file system accepts, of a text or key file type; an
// empty name stands as no name.
bool fileStore_f(const cmdContextT *context, encoCmdParamsT *params, const void *value, uint32_t size)
{
    if (size > ENCO_CMD_FILE_MAX) {
        encoMsgError(context->handle, ENCO_MSG_BAD_FILE_NAME, value, size, ENCO_CMD_FILE_MAX);
        return false;
    }
    textCopy_f(params->file, ENCO_CMD_FILE_MAX, value, size);
    if (params->file[0] == '\0') {
        params->given[ENCO_P_FILE] = 0;
        return true;
    }
    uint32_t type = 0;
    if (fileNameCheck(params->file) == 0 && fileNameTypeGet(params->file, &type, nullptr) == 0 &&
        (type == FILE_TYPE_CRT_f || type == FILE_TYPE_KEY_f))
        return true;
    encoMsgError(context->handle, ENCO_MSG_BAD_FILE_NAME, params->file, length_f(params->file), ENCO_CMD_FILE_MAX);
    params->file[0] = '\0';
    return false;
}

// Stores a value every command files the same way.
bool valueStore_f(const cmdContextT *context, encoCmdParamsT *params, const utlCmdParamT *param, const void *value,
                  uint32_t size)
{
    switch (param->id) {
    case ENCO_P_KEY:
        params->keyId = word_f(value, size);
        return true;
    case ENCO_P_TYPE:
        params->type = word_f(value, size);
        return true;
    case ENCO_P_LENGTH:
        params->length = word_f(value, size);
        return true;
    case ENCO_P_VALUE:
        params->valueLength = size < ENCO_CMD_VALUE_MAX ? size : ENCO_CMD_VALUE_MAX;
        textCopy_f(params->value, params->valueLength, value, size);
        return true;
    case ENCO_P_FILE:
        return fileStore_f(context, params, value, size);
    case ENCO_P_DESCRIPTION:
        if (!utlCmdParamQuotable(context, value, size))
            return false;
        textCopy_f(params->description, ENCO_KEY_DESCRIPTION_MAX, value, size);
        return true;
    case ENCO_P_FORMAT:
        params->format = word_f(value, size);
        return true;
    case ENCO_P_IPADDRESS:
        // SET's NONE arrives as a keyword value of size 0.
        if (size == 0) {
            params->family = ENCO_KEY_FAMILY_IPV4;
            params->ipv4 = ENCO_ADDRESS_NONE;
            return true;
        }
        return addressStore_f(context, params, param, value, size);
    case ENCO_P_MODULE:
        params->module = word_f(value, size);
        return true;
    case ENCO_P_LOCATION:
        params->location = word_f(value, size);
        return true;
    case ENCO_P_DEBUGGING:
        params->debugging = word_f(value, size);
        return true;
    case ENCO_P_COUNTERS:
        params->counters = word_f(value, size);
        return true;
    case ENCO_P_PREDCHANNELS:
        params->predChannels = word_f(value, size);
        return true;
    case ENCO_P_STACCHANNELS:
        params->stacChannels = word_f(value, size);
        return true;
    case ENCO_P_DHPRIORITY:
        params->dhPriority = word_f(value, size);
        return true;
    case ENCO_P_DHPADDING:
        params->dhPadding = word_f(value, size);
        return true;
    case ENCO_P_CHANNEL:
        params->channel = word_f(value, size);
        return true;
    default:
        return true;
    }
}

// The part every checker shares: the slot, message 0 for a parameter typed
// twice, and the presence of a value.
encoCmdParamsT *enter_f(cmdContextT *context, const utlCmdParamT *param, int32_t present)
{
    encoCmdParamsT *params = encoCmdParams(context);
    if (param->id >= ENCO_P_COUNT || !utlCmdParamOnce(context, param, &params->seen[param->id]))
        return nullptr;
    params->given[param->id] = present != 0 ? 1 : 0;
    return params;
}

int32_t store_f(cmdContextT *context, encoCmdParamsT *params, const utlCmdParamT *param, int32_t present,
                const void *value, uint32_t size)
{
    if (present == 0)
        return 1;
    return valueStore_f(context, params, param, value, size) ? 1 : 0;
}

bool createOrder_f(const cmdContextT *context, const encoCmdParamsT *params, uint8_t id)
{
    switch (id) {
    case ENCO_P_VALUE:
    case ENCO_P_RANDOM:
    case ENCO_P_LENGTH:
    case ENCO_P_FILE:
    case ENCO_P_FORMAT:
        return precedes_f(context, params, ENCO_P_KEY, id) && precedes_f(context, params, ENCO_P_TYPE, id);
    case ENCO_P_TYPE:
    case ENCO_P_DESCRIPTION:
    case ENCO_P_IPADDRESS:
    case ENCO_P_MODULE:
        return precedes_f(context, params, ENCO_P_KEY, id);
    default:
        return true;
    }
}

// What goes with what on a CREATE line, given the parameters before.
bool createCombination_f(const cmdContextT *context, const encoCmdParamsT *params, uint8_t id)
{
    const bool rsa = params->type == ENCO_KEY_TYPE_RSA_PRIVATE;
    const bool general = params->type == ENCO_KEY_TYPE_GENERAL;
    switch (id) {
    case ENCO_P_VALUE:
        if (rsa || seen_f(params, ENCO_P_LENGTH) || seen_f(params, ENCO_P_RANDOM))
            return exclusive_f(context);
        return true;
    case ENCO_P_RANDOM:
        if ((seen_f(params, ENCO_P_LENGTH) && !general) || seen_f(params, ENCO_P_VALUE))
            return exclusive_f(context);
        return true;
    case ENCO_P_LENGTH:
        if ((!rsa && !general) || (seen_f(params, ENCO_P_RANDOM) && !general))
            return exclusive_f(context);
        return true;
    case ENCO_P_FILE:
        if (!rsa) {
            encoMsgError(context->handle, ENCO_MSG_RSA_ONLY_TEXT);
            return false;
        }
        return true;
    case ENCO_P_FORMAT:
        return rsa ? true : exclusive_f(context);
    default:
        return true;
    }
}


}  // namespace

encoCmdParamsT *encoCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t encoCmdDefaults(cmdContextT *context, const utlCmdRecordT *)
{
    encoCmdParamsT *params = encoCmdParams(context);
    std::memset(params, 0, sizeof *params);
    params->family = ENCO_KEY_FAMILY_IPV4;
    params->length = ENCO_CMD_LENGTH_DEFAULT;
    params->location = ENCO_LOCATION_FLASH;
    params->dhPriority = ENCO_CMD_DH_PRIORITY_DEFAULT;
    params->dhPadding = ENCO_CMD_DH_PADDING_DEFAULT;
    context->module = ENCO_MODULE_ID;
    return 1;
}

int32_t encoCmdPlainCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *,
                          uint32_t, uint32_t)
{
    return enter_f(context, param, present) != nullptr ? 1 : 0;
}

int32_t encoCmdCreateCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    encoCmdParamsT *params = enter_f(context, param, present);
    if (params == nullptr || !createOrder_f(context, params, param->id) ||
        !createCombination_f(context, params, param->id))
        return 0;
    return store_f(context, params, param, present, value, size);
}

int32_t encoCmdDestroyCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t)
{
    encoCmdParamsT *params = enter_f(context, param, present);
    if (params == nullptr)
        return 0;
    if (param->id == ENCO_P_LOCATION && !precedes_f(context, params, ENCO_P_KEY, ENCO_P_LOCATION))
        return 0;
    return store_f(context, params, param, present, value, size);
}

int32_t encoCmdDebugCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    encoCmdParamsT *params = enter_f(context, param, present);
    if (params == nullptr)
        return 0;
    if (seen_f(params, ENCO_P_DEBUGGING) && seen_f(params, ENCO_P_COMPSTATISTICS)) {
        exclusive_f(context);
        return 0;
    }
    return store_f(context, params, param, present, value, size);
}

int32_t encoCmdResetCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    encoCmdParamsT *params = enter_f(context, param, present);
    if (params == nullptr)
        return 0;
    return store_f(context, params, param, present, value, size);
}

int32_t encoCmdSetCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t)
{
    encoCmdParamsT *params = enter_f(context, param, present);
    if (params == nullptr)
        return 0;
    const bool keyOrSw = seen_f(params, ENCO_P_KEY) || seen_f(params, ENCO_P_SW);
    const bool dh = seen_f(params, ENCO_P_DHPRIORITY) || seen_f(params, ENCO_P_DHPADDING);
    switch (param->id) {
    case ENCO_P_DESCRIPTION:
    case ENCO_P_IPADDRESS:
    case ENCO_P_MODULE:
        if (!precedes_f(context, params, ENCO_P_KEY, param->id))
            return 0;
        break;
    case ENCO_P_PREDCHANNELS:
    case ENCO_P_STACCHANNELS:
        if (!seen_f(params, ENCO_P_SW)) {
            utlCmdParamError(context, ENCO_MSG_REQUIRES, name_f(param->id), name_f(ENCO_P_SW));
            return 0;
        }
        break;
    default:
        break;
    }
    // The Diffie-Hellman settings stand on a line of their own.
    if (keyOrSw && dh) {
        utlCmdParamError(context, ENCO_MSG_TOO_MANY);
        return 0;
    }
    return store_f(context, params, param, present, value, size);
}

int32_t encoCmdShowCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    encoCmdParamsT *params = enter_f(context, param, present);
    if (params == nullptr)
        return 0;
    uint32_t displays = 0;
    for (uint8_t id : {ENCO_P_CHANNEL, ENCO_P_COUNTERS, ENCO_P_KEY, ENCO_P_DEBUGGING})
        displays += seen_f(params, id) ? 1 : 0;
    const bool channelCounters =
        displays == 2 && seen_f(params, ENCO_P_CHANNEL) && seen_f(params, ENCO_P_COUNTERS);
    if (displays > 1 && !channelCounters) {
        utlCmdParamError(context, ENCO_MSG_TOO_MANY);
        return 0;
    }
    // A channel's counters are one group: COUNTERS names none there.
    if (channelCounters && params->given[ENCO_P_COUNTERS] != 0) {
        utlCmdParamError(context, ENCO_MSG_VALUE_NOT_ALLOWED, name_f(ENCO_P_COUNTERS));
        return 0;
    }
    return store_f(context, params, param, present, value, size);
}
