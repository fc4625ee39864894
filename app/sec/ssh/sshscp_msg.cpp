// SCP messages to the peer. Each travels as the data string of one SSH data
// message: STDOUT_DATA from the server role, STDIN_DATA from the client
// role, and STDERR_DATA for the server's verbose texts.
#include <cstdarg>

#include "mono.h"
#include "sshscpint.h"
#include "utlsprint.h"

namespace {

// The longest text line this module sends (a file line with its name).
constexpr uint32_t TEXT_MAX = 128;
constexpr uint8_t OK_BYTE_f = 0;

uint32_t dataType_f(const scpInfoT *scp)
{
    return scp->session->serverRole != 0 ? SSH_SMSG_STDOUT_DATA : SSH_CMSG_STDIN_DATA;
}

uint32_t stringSend_f(sshSessionT *session, uint32_t type, const uint8_t *data, uint32_t length)
{
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return 0;
    if (sshPutString(buffer, data, length) == 0) {
        monoAppBufferFree(buffer);
        return 0;
    }
    return sshPacketSend(session, type, buffer);
}

}  // namespace

uint32_t sshScpSendBytes(scpInfoT *scp, const uint8_t *data, uint32_t length)
{
    return stringSend_f(scp->session, dataType_f(scp), data, length);
}

uint32_t sshScpSendOk(scpInfoT *scp) { return sshScpSendBytes(scp, &OK_BYTE_f, 1); }

uint32_t sshScpSendText(scpInfoT *scp, const char *format, ...)
{
    char text[TEXT_MAX + 1];
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    return sshScpSendBytes(scp, reinterpret_cast<const uint8_t *>(text), length);
}

void sshScpVerbose(scpInfoT *scp, const char *format, ...)
{
    if (scp->session->serverRole == 0 || (scp->options & SCP_OPTION_V) == 0)
        return;
    char text[TEXT_MAX + 1];
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    stringSend_f(scp->session, SSH_SMSG_STDERR_DATA, reinterpret_cast<const uint8_t *>(text), length);
}

uint32_t sshScpSendEnd(scpInfoT *scp)
{
    sshSessionT *session = scp->session;
    sshDebugPrint(SSH_DEBUG_SCP, "SCP disconnect session (id=%u)\r\n", session->number);
    if (session->serverRole == 0)
        return sshPacketSend(session, SSH_CMSG_EOF, nullptr);
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return 0;
    sshPutU32(buffer, 0);
    return sshPacketSend(session, SSH_SMSG_EXITSTATUS, buffer);
}
