// The command-shell TTY of a logged-in SSH session: starting it with the
// user's account, its output sent as data messages, input handed to it
// with flow control, and its end.
#include <cstring>

#include "enco.h"
#include "mono.h"
#include "sshint.h"
#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utlpkt.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t ATTENTION_f = 0x10;
constexpr uint8_t LOGGED_IN_f = 1;  // a login the unit checked itself
// Output waits in the TTY while this many buffers wait for TCP.
constexpr uint32_t QUEUE_LIMIT_f = 8;
// The bytes of TTY output one data message carries.
constexpr uint32_t PIECE_f = 1024;

sshSessionT *ownerSession_f(uint32_t context)
{
    sshSessionT *session = sshSessionGet(context);
    return session != nullptr && session->listener == 0 ? session : nullptr;
}

// The TTY's input service reached the session: it takes input again.
switchPktT *serviced_f(uint32_t context)
{
    sshTtyResume(context);
    return nullptr;
}

void accountApply_f(const sshSessionT *session, uint32_t tty)
{
    userRecordT *user = userFindByName(session->userName);
    if (user == nullptr)
        return;
    ttySetUserEntry(tty, user);
    ttyPrivilegeSet(tty, user->manager);
    userSecurityWindowOpen(tty);
}

}  // namespace

uint32_t sshTtyAttach(sshSessionT *session)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.ownerModule = SSH_MODULE_ID;
    params.kind = TTY_KIND_SSH;
    params.ownerContext = session->number;
    params.writeFn = sshTtyWrite;
    params.readFn = serviced_f;
    params.resumeInputFn = sshTtyResume;
    params.closeFn = sshTtyEnd;
    const uint32_t tty = ttyAttach(&params);
    if (tty == 0)
        return 0;
    session->tty = tty;
    char description[TTY_TEXT_MAX + 1];
    utlSnprint(description, sizeof description, "SSH %u", session->number);
    ttyDescriptionSet(tty, description);
    return tty;
}

uint32_t sshTtyStart(sshSessionT *session)
{
    if (session->tty != 0)
        return 1;
    const uint32_t tty = sshTtyAttach(session);
    if (tty == 0)
        return 0;
    accountApply_f(session, tty);
    ttyAttentionSet(tty, 1, ATTENTION_f);
    ttyLoginNameSet(tty, session->userName);
    ttyLoggedInSet(tty, LOGGED_IN_f);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyInputHandlerSet(tty, nullptr, 0);
    ttyPromptTimerStart(tty);
    utlPrint(tty, "\r\nSSH session now in ESTABLISHED state\r\n");
    return 1;
}

uint32_t sshTtyWrite(uint32_t context, switchPktT *chain)
{
    sshSessionT *session = ownerSession_f(context);
    // Output of a session that has gone, or after EXITSTATUS, is dropped.
    if (session == nullptr || session->tty == 0 || session->lastMsgSent == SSH_SMSG_EXITSTATUS) {
        monoAppBufferChainFree(chain);
        return 1;
    }
    if (session->txCount >= QUEUE_LIMIT_f)
        return 0;
    const bool server = session->serverRole != 0;
    const uint32_t type = server ? SSH_SMSG_STDOUT_DATA : SSH_CMSG_STDIN_DATA;
    for (const switchPktT *part = chain; part != nullptr; part = part->nextBuffer) {
        for (uint32_t offset = 0; offset < part->length; offset += PIECE_f) {
            const uint32_t length = part->length - offset < PIECE_f ? part->length - offset : PIECE_f;
            encoPacketT *buffer = sshPacketBufferGet();
            if (buffer == nullptr)
                break;
            if (sshPutU32(buffer, length) == 0 || sshPutBytes(buffer, part->data + offset, length) == 0) {
                encoPacketChainFree(buffer);
                break;
            }
            sshPacketSend(session, type, buffer);
            sshCount(session, server ? &sshCountersT::txSMSGStdOutData : &sshCountersT::txCMSGStdInData);
        }
    }
    monoAppBufferChainFree(chain);
    return 1;
}

void sshTtyResume(uint32_t context)
{
    sshSessionT *session = ownerSession_f(context);
    if (session == nullptr)
        return;
    session->inputAllowed = 1;
    sshReceiveRun(session);
}

void sshTtyEnd(uint32_t context)
{
    sshSessionT *session = ownerSession_f(context);
    if (session == nullptr || session->tty == 0)
        return;
    if (session->serverRole == 0) {
        sshConnectionClose(session);
        return;
    }
    // The command's own end comes first: no EXITSTATUS 1 follows. Output
    // still queued stays: it is enciphered with the chaining carried from
    // packet to packet and its head may be half sent, so EXITSTATUS goes
    // behind it.
    sshLoginTimerStop(session);
    sshExitStatusSend(session, 0);
}

void sshExitStatusSend(sshSessionT *session, uint32_t status)
{
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return;
    sshPutU32(buffer, status);
    sshPacketSend(session, SSH_SMSG_EXITSTATUS, buffer);
    sshCount(session, &sshCountersT::txSMSGExitStatus);
    // A peer that never confirms does not keep the slot: the idle timer
    // closes the connection once the output has gone.
    utlTimerTimeoutSet(&session->idleTimer, 1);
    utlTimerStart(&session->idleTimer);
}

void sshTtyType(sshSessionT *session, const uint8_t *text, uint32_t length)
{
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return;
    static constexpr uint8_t END_f[] = {'\r', '\n'};
    if (sshPutBytes(buffer, text, length) == 0 || sshPutBytes(buffer, END_f, sizeof END_f) == 0) {
        encoPacketChainFree(buffer);
        return;
    }
    buffer->totalLength = buffer->length;
    sshTtyDeliver(session, session->tty, buffer);
}

void sshTtyClose(sshSessionT *session)
{
    const uint32_t mode = session->serviceMode;
    if (session->tty == 0 || session->serverRole == 0 || session->protocolState != SSH_STATE_OPEN ||
        (mode != SSH_MODE_PTY && mode != SSH_MODE_SHELL && mode != SSH_MODE_CMD))
        return;
    // Cleared first: the TTY's end does not call back into the session.
    const uint32_t tty = session->tty;
    session->tty = 0;
    userLogoff(tty);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttySessionClose(tty);
}

void sshTtyFlowService(sshSessionT *session)
{
    if (sshSessionValid(session) != 0 && session->tty != 0)
        ttyInputResume(session->tty);
}
