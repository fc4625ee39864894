// The FINGER command: its parameter record, the destination's validator
// (an optional user, then one to five hosts each after an at sign, each a
// dotted address or a name of the host table), DETAIL, the handler that
// starts the session's request, and the module's messages.
#include <cstring>

#include "cmd.h"
#include "fingint.h"
#include "ipg.h"
#include "ipghost.h"
#include "utlmsg.h"
#include "utlval.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t MSG_ACTIVE_f = 256;
constexpr uint32_t MSG_INVALID_f = 257;
constexpr uint32_t MSG_NOT_ACTIVE_f = 258;
constexpr uint32_t MSG_HOST_MISSING_f = 259;
constexpr uint32_t MSG_TOO_MANY_HOSTS_f = 260;
constexpr uint32_t MSG_MULTIPLE_f = 261;
constexpr const char *TEXTS_f[] = {
    "%s is currently active",
    "The destination is either unspecified or invalid",
    "%s module is not active",
    "Host missing from the destination address",
    "Too many hosts in the destination address",
    "Multiple destination addresses",
};
constexpr char AT_f = '@';

enum : uint8_t { P_FINGER = 0, P_DETAIL = 1, P_DESTINATION = 2 };

fingerParamsT params_f{};

template <typename... Args>
int32_t refuse_f(const cmdContextT *context, uint32_t number, Args... arguments)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, FINGER_MODULE_ID, number), arguments...);
    return 0;
}

// The address of one host of the destination: a dotted address, or the
// name of a host table entry. False when it is neither.
bool hostAddress_f(const char *text, uint32_t length, uint32_t *address)
{
    const utlTokenT token{text, length};
    if (utlCmdIpAddrGet(&token, address) != 0)
        return true;
    char name[IP_HOST_NAME_MAX + 1];
    if (length == 0 || length > IP_HOST_NAME_MAX)
        return false;
    std::memcpy(name, text, length);
    name[length] = '\0';
    return ipHostTableFind(name, address) != 0;
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = FINGER_MODULE_ID;
    params_f = fingerParamsT{};
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    if (param->id != P_DETAIL)
        return 1;
    if (params_f.detailGiven != 0) {
        utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, FINGER_MODULE_ID, MSG_TWICE_f), param->keyword + 1);
        return 0;
    }
    if (present != 0 && value != nullptr && size >= sizeof(uint32_t))
        std::memcpy(&params_f.detail, value, sizeof params_f.detail);
    params_f.detailGiven = 1;
    return 1;
}

// The destination token: "user@host", "@host", "user@host1@host2" and so on.
int32_t fingerDestinationParse(cmdContextT *context, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *item)
{
    if (params_f.destinationGiven != 0)
        return refuse_f(context, MSG_MULTIPLE_f);
    params_f.destinationGiven = 1;
    const char *text = item->value.strPt;
    const uint32_t length = item->value.length;
    if (length > FINGER_DESTINATION_MAX)
        return refuse_f(context, MSG_INVALID_f);
    const char *end = text + length;
    const char *at = text;
    if (length == 0 || *at != AT_f) {
        at = static_cast<const char *>(std::memchr(text, AT_f, length));
        if (at == nullptr)
            return refuse_f(context, MSG_HOST_MISSING_f);
        const auto userLength = static_cast<uint32_t>(at - text);
        if (userLength > FINGER_USER_MAX)
            return refuse_f(context, MSG_INVALID_f);
        std::memcpy(params_f.user, text, userLength);
        params_f.user[userLength] = '\0';
        params_f.userGiven = 1;
    }
    // `at` stands on the at sign in front of the next host.
    while (at < end) {
        const char *host = at + 1;
        if (host == end)
            return refuse_f(context, MSG_HOST_MISSING_f);
        const char *next = static_cast<const char *>(std::memchr(host, AT_f, static_cast<size_t>(end - host)));
        if (next == nullptr)
            next = end;
        if (params_f.hostCount == FINGER_HOSTS_MAX)
            return refuse_f(context, MSG_TOO_MANY_HOSTS_f);
        uint32_t address = 0;
        if (!hostAddress_f(host, static_cast<uint32_t>(next - host), &address))
            return refuse_f(context, MSG_INVALID_f);
        params_f.hosts[params_f.hostCount++] = address;
        at = next;
    }
    return 1;
}

int32_t fingerCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    if (fingerRequestFind(handle) != nullptr)
        return refuse_f(context, MSG_ACTIVE_f, "Finger");
    if (params_f.hostCount == 0)
        return refuse_f(context, MSG_INVALID_f);
    if (ipGlobal_g.enabled == 0)
        return refuse_f(context, MSG_NOT_ACTIVE_f, "IP");
    fingerRequestStart(fingerRequestCreate(handle, &params_f));
    return 1;
}

constexpr utlKeywordT DETAIL_VALUES_f[] = {
    {"\003LOW", EXACT, 0, FINGER_DETAIL_LOW},
    {"\002HIGH", EXACT, 0, FINGER_DETAIL_HIGH},
    {nullptr, 0, 0, 0},
};

constexpr utlCmdParamT FINGER_PARAMS_f[] = {
    {"\004FINGER", EXACT, 0, T_FLAG, P_FINGER, NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\003DETAIL", EXACT, 0, T_KEYWORD, P_DETAIL, REQUIRED, DETAIL_VALUES_f, 0, 0,
     "Level or details to request from the finger server", nullptr},
    {"", 0, 0, T_CUSTOM, P_DESTINATION, 0, fingerDestinationParse, 0, 0,
     "The user (none for all users) and the host or hosts to ask, each after an at sign", "[user]@host[@host...]"},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdRecordT fingerFingerRecord_g{"FINGER", FINGER_PARAMS_f, begin_f, store_f, fingerCommand, nullptr};

void fingerMessagesInstall()
{
    utlMsgModuleTableSet(FINGER_MODULE_ID, utlMsgTableT(TEXTS_f, std::size(TEXTS_f)));
}
