// SHOW SSH SESSION: every occupied slot of the session table, listeners
// too, and the transfers of the SCP sessions.
#include <iterator>

#include "sshcmd.h"
#include "sshint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 77;
constexpr uint32_t ADDRESS_ROOM = 48;
constexpr uint32_t PERCENT = 100;

constexpr const char *MODE_NAMES_f[] = {"Unknown", "Listen", "Pty",   "X11Fwd", "TCPFwd",
                                        "AgentFwd", "Shell", "Cmd",   "SCP"};
constexpr const char *STATE_NAMES_f[] = {"Initial", "Starting", "Authen", "Request", "Open"};

const char *modeName_f(uint32_t mode) { return mode < std::size(MODE_NAMES_f) ? MODE_NAMES_f[mode] : "Unknown"; }

const char *stateName_f(uint32_t state)
{
    return state < std::size(STATE_NAMES_f) ? STATE_NAMES_f[state] : "Unknown";
}

void sshSessions_f(uint32_t handle)
{
    utlPrint(handle, "\r\nSecure Shell Sessions:\r\n\r\n");
    utlPrint(handle, "ID Type    Dir Peer Address                            User           State\r\n%r\r\n", '-',
             RULE_WIDTH);
    for (uint32_t slot = 0; slot < SSH_SESSION_SLOTS; ++slot) {
        const sshSessionT *session = sshSessionGet(slot);
        if (session == nullptr)
            continue;
        char address[ADDRESS_ROOM];
        sshPeerAddressFormat(session, address, sizeof address);
        utlPrint(handle, "%U %w%w%w%w%w\r\n", slot, 2, modeName_f(session->serviceMode), 8,
                 session->serverRole != 0 ? "In" : "Out", 4, address, 40, session->userName, 15,
                 stateName_f(session->protocolState), 8);
    }
}

// The share of the file moved so far, for a transfer under way.
void progress_f(uint32_t handle, const scpInfoT *scp)
{
    uint32_t done = 0;
    if (scp->state == SCP_STATE_TXDATA)
        done = scp->bytesTransferred;
    else if (scp->state == SCP_STATE_RXDATA)
        done = scp->bytesWritten;
    else
        return;
    const uint64_t share = scp->fileSize != 0 ? static_cast<uint64_t>(done) * PERCENT / scp->fileSize : 0;
    utlPrint(handle, " %U%%", static_cast<uint32_t>(share), 3);
}

void scpSessions_f(uint32_t handle)
{
    utlPrint(handle, "\r\nSCP Sessions:\r\n");
    uint32_t shown = 0;
    for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot) {
        const sshSessionT *session = sshSessionGet(slot);
        if (session == nullptr || session->serviceMode != SSH_MODE_SCP || session->scp == nullptr)
            continue;
        const scpInfoT *scp = session->scp;
        if (shown++ == 0)
            utlPrint(handle, "ID Type    Operation Filename                          Filesize  State\r\n%r\r\n",
                     '-', RULE_WIDTH);
        utlPrint(handle, "%U %w%w%w%U%s", slot, 2, session->serverRole != 0 ? "Server" : "Client", 7,
                 scp->direction == SCP_UPLOAD ? "Upload" : "Download", 9,
                 scp->fileName[0] != '\0' ? scp->fileName : "-", 32, scp->fileSize, -9,
                 sshScpStateName(scp->state));
        progress_f(handle, scp);
        utlPrint(handle, "\r\n");
    }
    if (shown == 0)
        utlPrint(handle, "No sessions found\r\n");
}

}  // namespace

void sshShowSessions(uint32_t handle, uint32_t selector)
{
    if (selector == SSH_SHOW_ALL || selector == SSH_SHOW_SSH)
        sshSessions_f(handle);
    if (selector == SSH_SHOW_ALL || selector == SSH_SHOW_SCP)
        scpSessions_f(handle);
}
