// The client's terminal side: the local TTY joined to the origin terminal
// (what the user types goes to the server, what the server sends shows on
// the origin), the server's output and its exit status.
#include <cstdio>
#include <cstring>

#include "mono.h"
#include "sshcliint.h"
#include "tty.h"
#include "utlpkt.h"

namespace {

// A pool buffer with `length` bytes of data (at most one buffer's room).
switchPktT *buffer_f(const uint8_t *data, uint32_t length)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, data, length);
    buffer->length = static_cast<uint16_t>(length);
    buffer->totalLength = length;
    return buffer;
}

constexpr uint32_t BUFFER_ROOM = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);

// The TTY serves the session's input: the server's next packets are read
// (the packet layer holds them back after each one it gave the TTY).
switchPktT *serviced_f(uint32_t context)
{
    sshTtyResume(context);
    return nullptr;
}

}  // namespace

uint32_t sshCliTtyStart(sshSessionT *session)
{
    const uint32_t origin = session->originTty;
    ttyInputResume(origin);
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
    ttyAttentionSet(tty, 0, 0);
    char description[16];
    std::snprintf(description, sizeof description, "SSH %u", session->number);
    ttyDescriptionSet(tty, description);
    ttyConnect(origin, tty);
    ttyPromptModeSet(origin, TTY_PROMPT_RESTORE);
    ttyPromptTimerStop(origin);
    return 1;
}

// The server's output shows on the origin terminal through the session's
// TTY, which passes what it receives to the terminal joined to it.
void sshCliOutput(sshSessionT *session, const uint8_t *data, uint32_t length)
{
    if (session->serverRole != 0 || session->tty == 0 || session->tty == session->originTty)
        return;
    while (length > 0) {
        const uint32_t piece = length < BUFFER_ROOM ? length : BUFFER_ROOM;
        switchPktT *buffer = buffer_f(data, piece);
        if (buffer == nullptr)
            return;
        ttyReceive(session->tty, buffer);
        data += piece;
        length -= piece;
    }
}

void sshCliExitStatus(sshSessionT *session)
{
    sshCount(session, &sshCountersT::rxSMSGExitStatus);
    if (session->serverRole != 0)
        return;
    sshPacketSend(session, SSH_CMSG_EXIT_CONFIRMATION, nullptr);
    sshCount(session, &sshCountersT::txCMSGExitConfirmation);
}
