// CMSG_EXEC_CMD on a server session: a command typed into the shell of a
// pty session, an SCP request, or one command run without a pty.
#include <cstring>

#include "sshint.h"
#include "tty.h"

namespace {

constexpr char SCP_PREFIX_f[] = "scp ";
constexpr uint32_t SCP_PREFIX_LENGTH_f = sizeof SCP_PREFIX_f - 1;
// A command session ends this many seconds after its command went in.
constexpr uint32_t COMMAND_SECONDS_f = 5;
// The longest command taken: what a packet's first buffer can hold.
constexpr uint32_t COMMAND_MAX_f = 2048;

bool isScp_f(const uint8_t *text, uint32_t length)
{
    return length > SCP_PREFIX_LENGTH_f && std::memcmp(text, SCP_PREFIX_f, SCP_PREFIX_LENGTH_f) == 0;
}

void scpRequest_f(sshSessionT *session, const uint8_t *text, uint32_t length)
{
    if (sshScpServiceGet() == 0) {
        sshDisconnect(session, "SCP service is not available.");
        return;
    }
    static char command[COMMAND_MAX_f + 1];
    std::memcpy(command, text, length);
    command[length] = '\0';
    // SCP runs in mode SCP from its start; a refusal has already begun
    // the session's end.
    session->serviceMode = SSH_MODE_SCP;
    if (sshScpServerCommand(session, command) != 0)
        session->protocolState = SSH_STATE_OPEN;
}

// One command without a pty: no prompt, no echo and no pager (nobody is
// there to answer --More--), the session ends with EXITSTATUS when the
// login timer runs out.
void commandSession_f(sshSessionT *session, const uint8_t *text, uint32_t length)
{
    if (sshTtyStart(session) == 0)
        return;
    ttyPromptModeSet(session->tty, TTY_PROMPT_NONE);
    ttyEchoSet(session->tty, 0);
    ttyPageLengthSet(session->tty, 0);
    session->serviceMode = SSH_MODE_CMD;
    session->protocolState = SSH_STATE_OPEN;
    sshTtyType(session, text, length);
    utlTimerTimeoutSet(&session->loginTimer, COMMAND_SECONDS_f);
    utlTimerStart(&session->loginTimer);
}

}  // namespace

void sshCommandRun(sshSessionT *session, sshReaderT *message)
{
    uint8_t *text = nullptr;
    uint32_t length = 0;
    const uint32_t state = session->protocolState;
    if (state == SSH_STATE_OPEN && session->serviceMode == SSH_MODE_PTY) {
        if (sshReadString(message, &text, &length) == 0 || length > COMMAND_MAX_f) {
            sshCount(session, &sshCountersT::rxPktDataOverflow);
            return;
        }
        if (sshTtyStart(session) == 0)
            return;
        session->serviceMode = SSH_MODE_SHELL;
        sshTtyType(session, text, length);
        return;
    }
    if (state != SSH_STATE_REQUEST)
        return;
    if (sshReadString(message, &text, &length) == 0 || length > COMMAND_MAX_f) {
        sshCount(session, &sshCountersT::rxPktDataOverflow);
        return;
    }
    if (isScp_f(text, length))
        scpRequest_f(session, text, length);
    else
        commandSession_f(session, text, length);
}
