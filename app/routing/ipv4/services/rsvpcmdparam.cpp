// The RSVP commands' parameter block with its begin and store callbacks.
#include <cstring>

#include "mono.h"
#include "rsvpcmd.h"
#include "utlparam.h"

namespace {

static_assert(sizeof(rsvpCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

// The block of a context without a work buffer (tests, the boot script's
// bare contexts); commands run one at a time.
rsvpCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

template <typename T>
void copy_f(T *to, const void *value, uint32_t size)
{
    if (value != nullptr && size == sizeof *to)
        std::memcpy(to, value, sizeof *to);
}

// PROXY=name: CREATE names a new entry; every other command an existing
// one, whose record the handlers then start from.
bool proxyStore_f(const cmdContextT *context, rsvpCmdParamsT *params, const void *value, uint32_t size)
{
    const uint32_t kept = size < RSVP_PROXY_NAME_MAX ? size : RSVP_PROXY_NAME_MAX;
    std::memcpy(params->proxy, value, kept);
    params->proxy[kept] = '\0';
    if (params->creating != 0)
        return true;
    params->entry = rsvpProxyEntryFind(params->proxy);
    if (params->entry != nullptr)
        return true;
    rsvpCmdMessage(context, RSVP_CMSG_NOT_FOUND, RSVP_TEXT_PROXY_ENTRY);
    return false;
}

int32_t begin_f(cmdContextT *context, uint32_t creating)
{
    rsvpCmdParamsT *params = rsvpCmdParams(context);
    *params = rsvpCmdParamsT{};
    params->creating = creating;
    params->debug = RSVP_DEBUG_ALL;
    return 1;
}

}  // namespace

rsvpCmdParamsT *rsvpCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t rsvpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *) { return begin_f(context, 0); }

int32_t rsvpCmdParamsInitCreate(cmdContextT *context, const utlCmdRecordT *) { return begin_f(context, 1); }

int32_t rsvpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    rsvpCmdParamsT *params = rsvpCmdParams(context);
    if (param->id >= RSVP_CMD_SLOTS || !utlCmdParamOnce(context, param, &params->given[param->id]))
        return 0;
    if (present == 0)
        return 1;
    params->valued[param->id] = 1;
    const uint32_t word = word_f(value, size);
    switch (param->id) {
    case RSVP_P_DEBUG: params->debug = word; break;
    case RSVP_P_INTERFACE: copy_f(&params->interface, value, size); break;
    case RSVP_P_PROXY: return proxyStore_f(context, params, value, size) ? 1 : 0;
    case RSVP_P_ENCAPSULATION: params->encapUdp = word; break;
    case RSVP_P_MAXBANDWIDTH: params->maxBandwidth = word; break;
    case RSVP_P_TYPE: params->type = word; break;
    case RSVP_P_SESSION: copy_f(&params->session, value, size); break;
    case RSVP_P_SMASK: params->sessionMask = word; break;
    case RSVP_P_PATH: copy_f(&params->sender, value, size); break;
    case RSVP_P_PMASK: params->senderMask = word; break;
    case RSVP_P_TSPEC: copy_f(&params->tspec, value, size); break;
    case RSVP_P_TIMEOUT: params->timeout = word; break;
    case RSVP_P_STYLE: params->style = word; break;
    case RSVP_P_FLOWSPEC: copy_f(&params->flowspec, value, size); break;
    case RSVP_P_COUNTER:
        rsvpCmdMessage(context, RSVP_CMSG_NO_VALUES, utlCmdParamName(param));
        return 0;
    default: break;
    }
    return 1;
}

bool rsvpCmdGiven(const rsvpCmdParamsT *params, uint32_t number)
{
    return number < RSVP_CMD_SLOTS && params->given[number] != 0;
}

bool rsvpCmdValued(const rsvpCmdParamsT *params, uint32_t number)
{
    return number < RSVP_CMD_SLOTS && params->valued[number] != 0;
}
