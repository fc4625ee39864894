// The parameter workspace of the TEST commands with its begin and store
// callbacks: the defaults, the parameter given twice, the INTERFACE value
// that names a group or a row, and the cable row a PORT names.
#include <cstring>

#include <string.h>
#include <strings.h>

#include "cmd.h"
#include "mono.h"
#include "swicmd.h"
#include "tm.h"
#include "tmcmd.h"
#include "utlparam.h"

namespace {

constexpr uint32_t MSG_INVALID_OPTION_f = 256;
constexpr uint32_t MSG_NOT_FOUND_f = 269;
// The longest interface name a row can have ("port255.255", "asyn127").
constexpr uint32_t NAME_SIZE_f = 16;

static_assert(sizeof(tmCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the workspace lives in the command's work buffer");

// The workspace of a context without a work buffer (tests, bare contexts);
// commands run one at a time.
tmCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

// The other names of the coprocessor rows' type.
constexpr const char *COPROCESSOR_NAMES_f[] = {"mac", "pac"};

bool rowsOfType_f(uint32_t type)
{
    for (uint32_t row = 1; const tmTestT *test = tmTestRowGet(row); ++row) {
        if (test->type == type)
            return true;
    }
    return false;
}

bool namePrefix_f(const char *name, const char *typeName)
{
    const size_t length = std::strlen(typeName);
    return length > 0 && strncasecmp(name, typeName, length) == 0 && name[length] >= '0' && name[length] <= '9';
}

// A name of a type that has no rows on this unit (syn0, bri0, enco0, ...):
// such an interface is not found, where a name that fits no type is an
// invalid option.
bool typeWithoutRows_f(const char *name)
{
    for (uint32_t type = 1; type < TM_TYPE_COUNT; ++type) {
        bool named = namePrefix_f(name, tmTypeName(type));
        if (type == TM_TYPE_ENCO) {
            for (const char *other : COPROCESSOR_NAMES_f)
                named = named || namePrefix_f(name, other);
        }
        if (named)
            return !rowsOfType_f(type);
    }
    return false;
}

// INTERFACE of ENABLE, DISABLE and SHOW: a group keyword sets the group,
// else the text must name a row.
bool interfaceStore_f(const cmdContextT *context, tmCmdParamsT *params, const void *value, uint32_t size)
{
    const utlTokenT token{static_cast<const char *>(value), size};
    if (const utlKeywordT *group = utlCmdKeywordMatch(&token, tmCmdGroups_g); group != nullptr) {
        params->group = group->value;
        return true;
    }
    char name[NAME_SIZE_f] = {};
    uint32_t row = 0;
    if (size > 0 && size < sizeof name) {
        std::memcpy(name, value, size);
        if (tmTestRowByName(name, &row) == TM_OK) {
            params->group = TM_CMD_GROUP_NONE;
            params->row = row;
            return true;
        }
        if (typeWithoutRows_f(name)) {
            tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND_f, static_cast<const char *>(value), size);
            return false;
        }
    }
    tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_INVALID_OPTION_f, static_cast<const char *>(value), size);
    return false;
}

// PORT of the cable commands: ALL keeps the cable group; a port the switch
// layer accepts selects its cable row.
bool portStore_f(const cmdContextT *context, tmCmdParamsT *params, uint32_t port)
{
    if (port == TM_CMD_PORT_ALL)
        return true;
    if (switchCmdPortNumCheck(context, port) == 0)
        return false;
    params->row = tmTestFind(TM_TYPE_VCT, port);
    params->group = TM_CMD_GROUP_NONE;
    return true;
}

}  // namespace

tmCmdParamsT *tmCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t tmCmdBegin(cmdContextT *context, const utlCmdRecordT *)
{
    tmCmdParamsT *params = tmCmdParams(context);
    std::memset(params, 0, sizeof *params);
    params->type = TM_CMD_TYPE_FULL;
    params->time = TM_CMD_TIME_DEFAULT;
    params->fabric = TM_CMD_FABRIC_FRONT;
    return 1;
}

int32_t tmCmdParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                   uint32_t size, uint32_t)
{
    tmCmdParamsT *params = tmCmdParams(context);
    const uint32_t id = param->id;
    if (id >= TM_CMD_PARAM_IDS)
        return 0;  // no descriptor of the TEST tables has such a number
    if (params->seen[id] != 0) {
        utlCmdParamError(context, UTL_CMD_PARAM_MSG_TWICE, utlCmdParamName(param));
        return 0;
    }
    const uint32_t word = present != 0 ? word_f(value, size) : 0;
    switch (id) {
    case TM_P_INTERFACE_ENABLE:
    case TM_P_INTERFACE_DISABLE:
    case TM_P_INTERFACE_SHOW:
        if (present != 0 && !interfaceStore_f(context, params, value, size))
            return 0;
        break;
    case TM_P_MORE:
        params->more = 1;
        break;
    case TM_P_TIME:
        params->time = word;
        break;
    case TM_P_TYPE:
        params->type = word;
        break;
    case TM_P_FABRIC:
        params->fabric = word;
        break;
    case TM_P_DEVICE:
        params->device = word;
        break;
    case TM_P_SIZE:
        params->size = word;
        break;
    case TM_P_PASSWORD: {
        const uint32_t length = size < TM_CMD_PASSWORD_MAX ? size : TM_CMD_PASSWORD_MAX;
        if (present != 0 && value != nullptr)
            std::memcpy(params->password, value, length);
        params->password[present != 0 ? length : 0] = 0;
        break;
    }
    case TM_P_CABLE:
        params->group = TM_CMD_GROUP_CABLE;
        break;
    case TM_P_PORT:
        if (!portStore_f(context, params, word))
            return 0;
        break;
    default:
        break;
    }
    params->seen[id] = 1;
    return 1;
}

void tmCmdEnd(cmdContextT *context)
{
    tmCmdParamsT *params = tmCmdParams(context);
    explicit_bzero(params->password, sizeof params->password);
}
