// ZMODEM's send procedure: ZRQINIT, the file information in ZFILE, data
// subpackets in frames with a window, repositioning on ZRPOS, ZEOF and
// ZFIN with the receiver's "OO".
#include <cctype>
#include <cstdio>
#include <cstring>

#include "loaderint.h"
#include "shim_asyn.h"
#include "shim_file.h"
#include "tty.h"
#include "utlmsg.h"
#include "zmint.h"

namespace {

constexpr uint32_t NO_FILE_CRC = 0xffffffffu;
constexpr uint8_t WAIT_AFTER_CRCW = 1;
constexpr uint8_t WAIT_AT_WINDOW = 2;

void sendMore_f(zmSessionT *session);

void fail_f(zmSessionT *session, uint32_t number)
{
    zmSessionEnd(session, false, number, number == LOADER_MSG_ZM_RECEIVER_GONE ? nullptr : session->name);
}

void binSend_f(zmSessionT *session, int32_t type, uint32_t position)
{
    zmPositionPut(session->txHeader, position);
    zmBinHeaderSend(session, type, session->txHeader);
}

void hexSend_f(zmSessionT *session, int32_t type, uint32_t position)
{
    zmPositionPut(session->txHeader, position);
    zmHexHeaderSend(session, type, session->txHeader);
}

void zfileSend_f(zmSessionT *session)
{
    session->phase = ZM_PHASE_ZFILE;
    uint8_t header[4] = {0, 0, 0, ZM_ZCBIN};
    zmBinHeaderSend(session, ZM_ZFILE, header);
    zmSubpacketSend(session, session->data, session->infoLength, ZM_ZCRCW);
    zmHeaderRead(session, 1);
}

// The file is moved to the receiver's position; false after the session
// failed.
bool reposition_f(zmSessionT *session, uint32_t position)
{
    // What still waits for the line is from before the request.
    ttyOutputQueueFlush(session->tty);
    asynLineChannelControl(session->port);
    if (zmLoaderFileSeek(position) != FILE_OK) {
        fail_f(session, LOADER_MSG_UPLOAD_READ_ERROR);
        return false;
    }
    if (position == session->lastRpos) {
        if (++session->rposRepeats >= ZM_RPOS_REPEATS_HALVE && session->blockLength > ZM_BLOCK_MIN)
            session->blockLength /= 2;
    } else {
        session->lastRpos = position;
        session->rposRepeats = 0;
    }
    session->endOfFile = 0;
    session->position = position;
    session->acked = position;
    return true;
}

// A new frame: ZDATA with the position, its first subpacket asking for an
// acknowledgement when it follows a repositioning.
void frameBegin_f(zmSessionT *session, bool afterReposition)
{
    binSend_f(session, ZM_ZDATA, session->position);
    session->frameBudget = 0;
    session->spacing = 0;
    session->lastEnd = afterReposition ? 0 : ZM_ZCRCG;
    sendMore_f(session);
}

void ackWait_f(zmSessionT *session, uint8_t why)
{
    session->phase = ZM_PHASE_ACK_WAIT;
    session->waitAck = why;
    zmHeaderRead(session, 0);
}

uint8_t endChoose_f(zmSessionT *session, uint32_t length)
{
    if (session->lastEnd == 0 || session->frameBudget + length >= ZM_FRAME_LENGTH)
        return ZM_ZCRCW;
    if (session->spacing + length >= ZM_CRCQ_SPACING) {
        session->spacing = 0;
        return ZM_ZCRCQ;
    }
    session->spacing += length;
    return ZM_ZCRCG;
}

// Subpackets until the frame's end, an acknowledgement to wait for, the
// window, or the end of the file.
void sendMore_f(zmSessionT *session)
{
    for (;;) {
        const int32_t got = zmLoaderFileRead(session->data, session->blockLength);
        if (got < 0) {
            fail_f(session, LOADER_MSG_UPLOAD_READ_ERROR);
            return;
        }
        const uint32_t length = static_cast<uint32_t>(got);
        if (length < session->blockLength) {
            zmSubpacketSend(session, session->data, length, ZM_ZCRCE);
            session->position += length;
            session->endOfFile = 1;
            session->phase = ZM_PHASE_ZEOF;
            binSend_f(session, ZM_ZEOF, session->position);
            zmHeaderRead(session, 0);
            return;
        }
        const uint8_t end = endChoose_f(session, length);
        zmSubpacketSend(session, session->data, length, end);
        session->lastEnd = end;
        session->position += length;
        session->frameBudget += length;
        if (end == ZM_ZCRCW) {
            ackWait_f(session, WAIT_AFTER_CRCW);
            return;
        }
        if (session->position - session->acked >= ZM_WINDOW) {
            if (session->lastEnd != ZM_ZCRCQ) {
                zmSubpacketSend(session, session->data, 0, ZM_ZCRCQ);
                session->lastEnd = ZM_ZCRCQ;
            }
            ackWait_f(session, WAIT_AT_WINDOW);
            return;
        }
    }
}

void repositionAndSend_f(zmSessionT *session)
{
    if (reposition_f(session, zmPositionGet(session->rxHeader)))
        frameBegin_f(session, true);
}

void skipped_f(zmSessionT *session)
{
    fail_f(session, LOADER_MSG_FILE_SKIPPED);
}

void rqinitEvent_f(zmSessionT *session, int32_t event)
{
    (void)event;
    zfileSend_f(session);
}

void zfileEvent_f(zmSessionT *session, int32_t event)
{
    switch (event) {
    case ZM_ZRINIT:
        session->phase = ZM_PHASE_ZPAD;
        zmDirectWait(session, ZM_ZPAD_WAIT);
        break;
    case ZM_ZSKIP:
        skipped_f(session);
        break;
    case ZM_ZCRC:
        hexSend_f(session, ZM_ZCRC, NO_FILE_CRC);
        zmHeaderRead(session, 1);
        break;
    case ZM_ZRPOS:
        repositionAndSend_f(session);
        break;
    default:
        fail_f(session, LOADER_MSG_ZM_RECEIVER_GONE);
        break;
    }
}

void ackEvent_f(zmSessionT *session, int32_t event)
{
    switch (event) {
    case ZM_ZACK:
        session->acked = zmPositionGet(session->rxHeader);
        if (session->waitAck == WAIT_AT_WINDOW) {
            sendMore_f(session);
        } else if (session->acked == session->position) {
            frameBegin_f(session, false);
        } else {
            zmHeaderRead(session, 0);
        }
        break;
    case ZM_ZRPOS:
        repositionAndSend_f(session);
        break;
    case ZM_ZRINIT:
        zfileSend_f(session);
        break;
    case ZM_ZSKIP:
        skipped_f(session);
        break;
    case ZM_EVENT_TIMEOUT:
    case ZM_ZCAN:
        fail_f(session, LOADER_MSG_ZM_RECEIVER_GONE);
        break;
    default:
        binSend_f(session, ZM_ZNAK, 0);
        zmHeaderRead(session, 0);
        break;
    }
}

void zeofEvent_f(zmSessionT *session, int32_t event)
{
    switch (event) {
    case ZM_ZRINIT:
    case ZM_ZSKIP:
        session->phase = ZM_PHASE_ZFIN;
        session->retries = ZM_SEND_FIN_EXTRA;
        hexSend_f(session, ZM_ZFIN, 0);
        zmHeaderRead(session, 0);
        break;
    case ZM_ZACK:
        // Acknowledgements of subpackets before the end still arrive after
        // ZEOF went out; only one of the end itself asks for ZEOF again.
        if (zmPositionGet(session->rxHeader) == session->position)
            binSend_f(session, ZM_ZEOF, session->position);
        zmHeaderRead(session, 0);
        break;
    case ZM_ZRPOS:
        repositionAndSend_f(session);
        break;
    default:
        fail_f(session, LOADER_MSG_ZM_RECEIVER_GONE);
        break;
    }
}

void zfinEvent_f(zmSessionT *session, int32_t event)
{
    if (event == ZM_ZFIN) {
        zmTextSend(session, "OO", 2);
        zmSessionEnd(session, true, LOADER_MSG_TRANSFER_OK);
        return;
    }
    if (event == ZM_EVENT_TIMEOUT || event == ZM_ZCAN) {
        zmSessionEnd(session, true, LOADER_MSG_TRANSFER_OK);
        return;
    }
    if (--session->retries < 0) {
        fail_f(session, LOADER_MSG_ZM_RECEIVER_GONE);
        return;
    }
    hexSend_f(session, ZM_ZFIN, 0);
    zmHeaderRead(session, 0);
}

void frameEvent_f(zmSessionT *session, int32_t event)
{
    switch (session->phase) {
    case ZM_PHASE_RQINIT:
        rqinitEvent_f(session, event);
        break;
    case ZM_PHASE_ZFILE:
        zfileEvent_f(session, event);
        break;
    case ZM_PHASE_ACK_WAIT:
        ackEvent_f(session, event);
        break;
    case ZM_PHASE_ZEOF:
        zeofEvent_f(session, event);
        break;
    case ZM_PHASE_ZFIN:
        zfinEvent_f(session, event);
        break;
    default:
        break;
    }
}

// The wait for the ZPAD of the receiver's answer to ZFILE; flow-control
// characters are not an answer.
void directEvent_f(zmSessionT *session, int32_t event)
{
    if (event == ZM_ZPAD || event == (ZM_ZPAD | 0x80)) {
        session->phase = ZM_PHASE_ZFILE;
        zmHeaderRead(session, 1);
        zmFrameInput(session, static_cast<uint8_t>(event));
        return;
    }
    if (event >= 0 && ((event & 0x7f) == ZM_XON || (event & 0x7f) == ZM_XOFF))
        return;
    zfileSend_f(session);
}

// The file information: the remote name after its last ':' in lower case,
// a NUL, then length, time, mode, serial, files and bytes remaining.
void fileInfoMake_f(zmSessionT *session, const char *remoteName)
{
    const char *colon = std::strrchr(remoteName, ':');
    const char *name = colon != nullptr ? colon + 1 : remoteName;
    uint32_t length = 0;
    for (; length < ZM_NAME_MAX && name[length] != '\0'; ++length)
        session->name[length] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[length])));
    session->name[length] = '\0';
    std::memcpy(session->data, session->name, length + 1);
    const int written = std::snprintf(reinterpret_cast<char *>(session->data) + length + 1,
                                      ZM_SUBPACKET_MAX - length - 1, "%u 0 0 0 1 %u",
                                      static_cast<unsigned>(session->fileSize),
                                      static_cast<unsigned>(session->fileSize));
    session->infoLength = length + 1 + static_cast<uint32_t>(written);
}

}  // namespace

uint32_t zmSendStart(utlPrintHandleT handle, uint32_t asynPort, const char *localName, const char *remoteName)
{
    const uint32_t tty = ttyFindByAsynPort(asynPort);
    if (tty == 0)
        return 1;
    zmSessionT *session = zmSessionTake(handle, asynPort, tty);
    if (session == nullptr)
        return 1;
    session->sender = 1;
    session->frameEvent = frameEvent_f;
    session->directEvent = directEvent_f;
    session->blockLength = ZM_BLOCK_MAX;
    session->lastRpos = UINT32_MAX;
    std::snprintf(session->path, sizeof session->path, "%s", localName != nullptr ? localName : "");
    if (localName == nullptr || zmLoaderFileOpenRead(localName, &session->fileSize) != FILE_OK) {
        zmSessionEnd(session, false, LOADER_MSG_UPLOAD_READ_ERROR, session->path);
        return 1;
    }
    fileInfoMake_f(session, remoteName != nullptr ? remoteName : localName);
    session->phase = ZM_PHASE_RQINIT;
    hexSend_f(session, ZM_ZRQINIT, 0);
    zmHeaderRead(session, 0);
    return 0;
}
