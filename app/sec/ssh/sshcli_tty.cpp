// The client's terminal side: the local TTY joined to the origin terminal
// (what the user types goes to the server, what the server sends shows on
// the origin), the server's output and its exit status.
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

}  // namespace

uint32_t sshCliTtyStart(sshSessionT *session)
{
    const uint32_t origin = session->originTty;
    ttyInputResume(origin);
    const uint32_t tty = sshTtyAttach(session);
    if (tty == 0)
        return 0;
    ttyAttentionSet(tty, 0, 0);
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
