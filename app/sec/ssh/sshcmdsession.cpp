// DELETE SSH SESSION: single numbers must name occupied connection slots
// (the listeners in slots 0 and 1 cannot be deleted), ranges and ALL take
// the occupied connections they cover; nothing is deleted when a single
// number is refused.
#include "sshcmd.h"
#include "sshint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_MSG_NOT_FOUND = 61;
constexpr char DELETED_REASON[] = "session is deleted by user";

int32_t notFound_f(const cmdContextT *context, const char *what)
{
    sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_NOT_FOUND, what);
    return 0;
}

// Marks the slots the list selects; 0 after a message for a refused number.
int32_t select_f(const cmdContextT *context, const sshCmdParamsT *params, bool (&selected)[SSH_SESSION_SLOTS])
{
    if (params->sessionAll != 0) {
        for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot)
            selected[slot] = sshSessionGet(slot) != nullptr;
        return 1;
    }
    for (uint32_t at = 0; at + 1 < params->sessionWords; at += 2) {
        const uint32_t low = params->sessions[at];
        const uint32_t high = params->sessions[at + 1];
        if (low == high) {
            if (low < SSH_SLOT_FIRST) {
                sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SSH_MSG_MASTER_SESSION);
                return 0;
            }
            if (low >= SSH_SESSION_SLOTS || sshSessionGet(low) == nullptr)
                return notFound_f(context, "session");
            selected[low] = true;
            continue;
        }
        for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot)
            if (slot >= low && slot <= high && sshSessionGet(slot) != nullptr)
                selected[slot] = true;
    }
    return 1;
}

}  // namespace

int32_t sshCmdSessionDelete(cmdContextT *context)
{
    bool selected[SSH_SESSION_SLOTS]{};
    if (select_f(context, sshCmdParams(context), selected) == 0)
        return 0;
    uint32_t deleted = 0;
    for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot) {
        sshSessionT *session = selected[slot] ? sshSessionGet(slot) : nullptr;
        if (session == nullptr)
            continue;
        if (deleted++ == 0)
            sshCmdMessage(context, UTL_MSG_SEVERITY_INFO, SSH_MSG_SESSION_DISCONNECTING);
        if (session->serviceMode == SSH_MODE_SCP && session->scp != nullptr)
            sshScpClose(session, 0, DELETED_REASON);
        else
            sshDisconnect(session, DELETED_REASON);
    }
    if (deleted == 0)
        return notFound_f(context, "Sessions");
    return 1;
}
