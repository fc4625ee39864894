// ADD, SET and DELETE LOG RECEIVE: the entries of the log reception table.
#include "cmd.h"
#include "logcmd.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_MSG_OK = 3;
constexpr uint32_t MSG_INTERNAL = 256;
constexpr uint32_t MSG_NO_CHANGES = 267;
constexpr uint32_t MSG_BAD_MASK = 269;
constexpr uint32_t MSG_ADDED = 273;
constexpr uint32_t MSG_DELETED = 274;
constexpr uint32_t MSG_EXISTS = 285;
constexpr uint32_t MSG_MASK_ANY = 286;
constexpr uint32_t MSG_NO_ENTRY = 287;
constexpr uint32_t MSG_PASSWORD_OLD = 288;
constexpr uint32_t ERROR = UTL_MSG_SEVERITY_ERROR;
constexpr uint64_t ENTRY_PARAMS = logCmdBit(LOG_CMD_RECEIVE) | logCmdBit(LOG_CMD_MASK) |
                                  logCmdBit(LOG_CMD_PASSWORD) | logCmdBit(LOG_CMD_PROTOCOL) |
                                  logCmdBit(LOG_CMD_ALLOW);

bool given_f(const logCmdValuesT *values, uint32_t id)
{
    return (values->seen & logCmdBit(id)) != 0;
}

bool maskSuits_f(uint32_t handle, uint32_t address, uint32_t mask)
{
    if (logCmdMaskSuits(address, mask))
        return true;
    logCmdMsg(handle, ERROR, MSG_BAD_MASK, mask, address);
    return false;
}

}  // namespace

uint32_t logCmdClassMask(uint32_t address)
{
    if (address == 0)
        return 0;
    const uint32_t mask = address < 0x80000000 ? 0xff000000 : address < 0xc0000000 ? 0xffff0000 : 0xffffff00;
    return (address & ~mask) == 0 ? mask : 0xffffffff;
}

bool logCmdMaskSuits(uint32_t address, uint32_t mask)
{
    // A mask is contiguous ones and leaves no host bit set in the address.
    const uint32_t inverted = ~mask;
    return (inverted & (inverted + 1)) == 0 && (address & inverted) == 0;
}

int32_t logCmdReceiveAdd(cmdContextT *context)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    const uint32_t handle = context->handle;
    if (!logCmdOnly(context, ENTRY_PARAMS))
        return 0;
    if (values->receive == 0 && given_f(values, LOG_CMD_MASK)) {
        logCmdMsg(handle, ERROR, MSG_MASK_ANY);
        return 0;
    }
    if (given_f(values, LOG_CMD_PASSWORD) && given_f(values, LOG_CMD_PROTOCOL) &&
        values->protocols == LOG_PROTOCOL_OLD) {
        logCmdMsg(handle, ERROR, MSG_PASSWORD_OLD);
        return 0;
    }
    if (logReceiveGet(values->receive) != nullptr) {
        logCmdMsg(handle, ERROR, MSG_EXISTS);
        return 0;
    }
    logReceiveEntryT entry{};
    entry.address = values->receive;
    entry.mask = given_f(values, LOG_CMD_MASK) ? values->mask : logCmdClassMask(values->receive);
    if (entry.address != 0 && !maskSuits_f(handle, entry.address, entry.mask))
        return 0;
    entry.protocols = given_f(values, LOG_CMD_PROTOCOL) ? values->protocols : LOG_PROTOCOL_BOTH;
    entry.allow = given_f(values, LOG_CMD_ALLOW) ? values->allow : 1;
    static_assert(sizeof entry.password == sizeof values->password);
    for (uint32_t i = 0; i < sizeof entry.password; ++i)
        entry.password[i] = values->password[i];
    if (logReceiveAdd(&entry) == 0) {
        logCmdMsg(handle, ERROR, MSG_INTERNAL, "Failed to add log reception entry");
        return 0;
    }
    logCmdMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_ADDED, "Log reception entry");
    return 1;
}

// Changes in the order MASK, PROTOCOL, PASSWORD, ALLOW; a refusal keeps
// what was changed before it.
int32_t logCmdReceiveSet(cmdContextT *context)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    const uint32_t handle = context->handle;
    if (!logCmdOnly(context, ENTRY_PARAMS))
        return 0;
    logReceiveEntryT *entry = logReceiveGet(values->receive);
    if (entry == nullptr) {
        logCmdMsg(handle, ERROR, MSG_NO_ENTRY);
        return 0;
    }
    if ((values->seen & ~logCmdBit(LOG_CMD_RECEIVE)) == 0) {
        logCmdMsg(handle, ERROR, MSG_NO_CHANGES);
        return 0;
    }
    if (given_f(values, LOG_CMD_MASK)) {
        if (entry->address == 0) {
            logCmdMsg(handle, ERROR, MSG_MASK_ANY);
            return 0;
        }
        if (!maskSuits_f(handle, entry->address, values->mask))
            return 0;
        entry->mask = values->mask;
    }
    if (given_f(values, LOG_CMD_PROTOCOL))
        entry->protocols = values->protocols;
    if (given_f(values, LOG_CMD_PASSWORD)) {
        if (entry->protocols == LOG_PROTOCOL_OLD) {
            logCmdMsg(handle, ERROR, MSG_PASSWORD_OLD);
            return 0;
        }
        for (uint32_t i = 0; i < sizeof entry->password; ++i)
            entry->password[i] = values->password[i];
    }
    if (given_f(values, LOG_CMD_ALLOW))
        entry->allow = values->allow;
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, LOG_MODULE_LOG, COMMON_MSG_OK));
    return 1;
}

int32_t logCmdReceiveDelete(cmdContextT *context)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    const uint32_t handle = context->handle;
    if (!logCmdOnly(context, logCmdBit(LOG_CMD_RECEIVE)))
        return 0;
    if (logReceiveGet(values->receive) == nullptr) {
        logCmdMsg(handle, ERROR, MSG_NO_ENTRY);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (logReceiveDelete(values->receive) == 0) {
        logCmdMsg(handle, ERROR, MSG_INTERNAL, "Failed to delete log reception entry");
        return 0;
    }
    logCmdMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_DELETED, "Log reception entry");
    return 1;
}
