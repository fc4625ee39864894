// ZMODEM's receive procedure: the ready banner, ZRINIT cycles, the file
// information, the data subpackets into the file or the loader's queue,
// ZEOF and the next file, and ZFIN with the closing "OO".
#include <cctype>

#include "loaderint.h"
#include "shim_file.h"
#include "shim_nvs.h"
#include "tty.h"
#include "utlmsg.h"
#include "zmint.h"

namespace {

void frameEvent_f(zmSessionT *session, int32_t event);
void directEvent_f(zmSessionT *session, int32_t event);

void hexSend_f(zmSessionT *session, int32_t type, uint32_t position)
{
    zmPositionPut(session->txHeader, position);
    zmHexHeaderSend(session, type, session->txHeader);
}

void fail_f(zmSessionT *session, uint32_t number = LOADER_MSG_ZM_SENDER_GONE)
{
    if (session->fileOpen != 0 || session->queued != 0)
        zmLoaderFileDrop(session);
    session->fileOpen = 0;
    session->queued = 0;
    zmSessionEnd(session, false, number);
}

// ---------------------------------------------------------------- ZRINIT cycle

void rinitSend_f(zmSessionT *session)
{
    session->phase = ZM_PHASE_RINIT;
    uint8_t header[4] = {0, 0, 0, ZM_RINIT_FLAGS};
    const int32_t type = session->answerType;
    zmHexHeaderSend(session, type, header);
    session->answerType = ZM_ZRINIT;
    zmHeaderRead(session, 0);
}

void rinitCycle_f(zmSessionT *session)
{
    session->retries = ZM_RINIT_RETRIES;
    rinitSend_f(session);
}

void rinitRetry_f(zmSessionT *session)
{
    if (--session->retries < 0) {
        fail_f(session);
        return;
    }
    rinitSend_f(session);
}

void freeCountAnswer_f(zmSessionT *session)
{
    const bool nvs = (session->device[0] == 'n' && session->device[1] == 'v' && session->device[2] == 's');
    hexSend_f(session, ZM_ZACK, nvs ? nvsFreeSpaceGet() : fileFlashFreeSpaceGet());
    zmHeaderRead(session, 0);
}

void endBegin_f(zmSessionT *session)
{
    session->phase = ZM_PHASE_END;
    session->retries = ZM_FIN_EXTRA;
    session->count = 0;
    hexSend_f(session, ZM_ZFIN, 0);
    zmDirectWait(session, ZM_RELOAD_NORMAL);
}

void rinitEvent_f(zmSessionT *session, int32_t event)
{
    switch (event) {
    case ZM_ZFILE:
        session->zf0 = session->rxHeader[ZM_ZF0];
        session->zf1 = session->rxHeader[ZM_ZF1];
        session->zf2 = session->rxHeader[ZM_ZF2];
        session->phase = ZM_PHASE_FILE_INFO;
        zmSubpacketRead(session, session->data, ZM_SUBPACKET_MAX);
        break;
    case ZM_ZSINIT:
        session->escapeAll = (session->rxHeader[ZM_ZF0] & ZM_TESCCTL) != 0 ? 1 : 0;
        session->phase = ZM_PHASE_SINIT;
        zmSubpacketRead(session, session->data, ZM_SUBPACKET_MAX);
        break;
    case ZM_ZFREECNT:
        freeCountAnswer_f(session);
        break;
    case ZM_ZFIN:
        endBegin_f(session);
        break;
    case ZM_ZCOMPL:
        zmHeaderRead(session, 0);
        break;
    case ZM_ZCOMMAND:
    case ZM_ZCAN:
        fail_f(session);
        break;
    default:
        rinitRetry_f(session);
        break;
    }
}

// The file information: a good ZCRCW subpacket names the file.
void fileInfoEvent_f(zmSessionT *session, int32_t event)
{
    if (event == ZM_ZCAN) {
        fail_f(session);
        return;
    }
    if (event != (ZM_EVENT_END | ZM_ZCRCW)) {
        if (--session->retries < 0) {
            fail_f(session);
            return;
        }
        session->phase = ZM_PHASE_RINIT;
        hexSend_f(session, ZM_ZNAK, 0);
        zmHeaderRead(session, 0);
        return;
    }
    session->infoLength = session->subpacketLength;
    switch (zmReceivedFileOpen(session)) {
    case 0:
        session->phase = ZM_PHASE_DATA;
        session->position = 0;
        session->dataRetries = ZM_DATA_RETRIES;
        hexSend_f(session, ZM_ZRPOS, 0);
        zmHeaderRead(session, 0);
        break;
    case 1:
        session->answerType = ZM_ZSKIP;
        rinitCycle_f(session);
        break;
    default:
        break;
    }
}

// A good ZSINIT subpacket is acknowledged; a bad one makes the sender try
// again.
void sinitEvent_f(zmSessionT *session, int32_t event)
{
    if (event == ZM_ZCAN) {
        fail_f(session);
        return;
    }
    session->phase = ZM_PHASE_RINIT;
    hexSend_f(session, event == (ZM_EVENT_END | ZM_ZCRCW) ? ZM_ZACK : ZM_ZNAK, 1);
    zmHeaderRead(session, 0);
}

// ---------------------------------------------------------------- file data

bool dataRetry_f(zmSessionT *session)
{
    if (--session->dataRetries < 0) {
        fail_f(session);
        return false;
    }
    return true;
}

// A release-type file is reported transferred once the installer has
// completed its image (zmLoaderInstalled), not at its ZEOF.
void fileEnd_f(zmSessionT *session, uint32_t number)
{
    const bool queued = session->queued != 0;
    if (number == LOADER_MSG_FILE_TRANSFERRED) {
        const uint32_t failure = zmLoaderFileFinish(session);
        if (failure != 0) {
            fail_f(session, failure);
            return;
        }
    } else {
        zmLoaderFileDrop(session);
    }
    session->fileOpen = 0;
    session->queued = 0;
    if (zmReportsWanted(session) && !(queued && number == LOADER_MSG_FILE_TRANSFERRED))
        loaderReport(UTL_MSG_SEVERITY_INFO, number, reinterpret_cast<uintptr_t>(session->path));
    session->answerType = ZM_ZRINIT;
    rinitCycle_f(session);
}

void subpacketEvent_f(zmSessionT *session, uint8_t end)
{
    if (zmLoaderStore(session, session->data, session->subpacketLength) != 0) {
        if (session->queued == 0) {
            zmLoaderFileDrop(session);
            session->fileOpen = 0;
            zmSessionEnd(session, false, LOADER_MSG_WRITE_FAILED);
            return;
        }
        // The pool is short for the queue: the sender repeats from here.
        if (dataRetry_f(session)) {
            hexSend_f(session, ZM_ZRPOS, session->position);
            zmHeaderRead(session, 0);
        }
        return;
    }
    session->position += session->subpacketLength;
    session->dataRetries = ZM_DATA_RETRIES;
    switch (end) {
    case ZM_ZCRCG:
        zmSubpacketRead(session, session->data, ZM_SUBPACKET_MAX);
        break;
    case ZM_ZCRCQ:
        hexSend_f(session, ZM_ZACK, session->position);
        zmSubpacketRead(session, session->data, ZM_SUBPACKET_MAX);
        break;
    case ZM_ZCRCW:
        hexSend_f(session, ZM_ZACK, session->position);
        zmByteSend(session, ZM_XON);
        zmHeaderRead(session, 0);
        break;
    default:
        zmHeaderRead(session, 0);
        break;
    }
}

void dataEvent_f(zmSessionT *session, int32_t event)
{
    if (event >= 0 && (event & ZM_EVENT_END) != 0) {
        subpacketEvent_f(session, static_cast<uint8_t>(event));
        return;
    }
    const bool inSubpackets = session->subpacketRead != 0;
    switch (event) {
    case ZM_ZDATA:
        if (zmPositionGet(session->rxHeader) == session->position) {
            zmSubpacketRead(session, session->data, ZM_SUBPACKET_MAX);
            return;
        }
        // Data from elsewhere than our position: the sender is told ours,
        // else it would stream on past data we never take.
        if (dataRetry_f(session)) {
            hexSend_f(session, ZM_ZRPOS, session->position);
            zmHeaderRead(session, 0);
        }
        return;
    case ZM_ZEOF:
        if (zmPositionGet(session->rxHeader) == session->position) {
            fileEnd_f(session, LOADER_MSG_FILE_TRANSFERRED);
            return;
        }
        // The file ends past our data: the sender goes back to ours.
        if (dataRetry_f(session)) {
            hexSend_f(session, ZM_ZRPOS, session->position);
            zmHeaderRead(session, 0);
        }
        return;
    case ZM_ZSKIP:
        fileEnd_f(session, LOADER_MSG_FILE_SKIPPED);
        return;
    case ZM_ZFILE:
        session->phase = ZM_PHASE_FILE_AGAIN;
        zmSubpacketRead(session, session->data, ZM_SUBPACKET_MAX);
        return;
    case ZM_EVENT_BAD:
    case ZM_EVENT_TIMEOUT:
        if (!dataRetry_f(session))
            return;
        if (inSubpackets) {
            // The rest of the broken subpacket is let go: the first
            // character after it brings the sender back to our position.
            zmDirectWait(session, ZM_RELOAD_NORMAL);
            return;
        }
        // A broken header (bytes of it lost) or a search that ran out of
        // its allowance: the sender may be streaming subpackets we cannot
        // place, so it is asked for our position again, as on a time-out.
        hexSend_f(session, ZM_ZRPOS, session->position);
        zmHeaderRead(session, 0);
        return;
    case ZM_ZNAK:
        if (dataRetry_f(session))
            zmHeaderRead(session, 0);
        return;
    default:
        fail_f(session);
        return;
    }
}

// ---------------------------------------------------------------- the end

// The wait for the sender's "OO" after our ZFIN. A sender that flushes its
// line as it exits throws its "OO" away, so silence ends the session as
// well; what the sender still sends (its ZFIN again, when ours was lost) is
// answered with ZFIN, at most three times more.
void endDirect_f(zmSessionT *session, int32_t event)
{
    if (event == 'O') {
        if (++session->count >= 2) {
            zmSessionEnd(session, true, LOADER_MSG_ZM_SESSION_OVER);
            return;
        }
        zmDirectWait(session, ZM_RELOAD_AFTER_CAN);
        return;
    }
    if (event == ZM_EVENT_TIMEOUT || session->count != 0 || session->retries-- <= 0) {
        zmSessionEnd(session, true, LOADER_MSG_ZM_SESSION_OVER);
        return;
    }
    hexSend_f(session, ZM_ZFIN, 0);
    zmDirectWait(session, ZM_RELOAD_NORMAL);
}

void frameEvent_f(zmSessionT *session, int32_t event)
{
    switch (session->phase) {
    case ZM_PHASE_RINIT:
        rinitEvent_f(session, event);
        break;
    case ZM_PHASE_FILE_INFO:
        fileInfoEvent_f(session, event);
        break;
    case ZM_PHASE_SINIT:
        sinitEvent_f(session, event);
        break;
    case ZM_PHASE_DATA:
        dataEvent_f(session, event);
        break;
    case ZM_PHASE_FILE_AGAIN:
        if (event == ZM_ZCAN) {
            fail_f(session);
            return;
        }
        session->phase = ZM_PHASE_DATA;
        hexSend_f(session, ZM_ZRPOS, session->position);
        zmHeaderRead(session, 0);
        break;
    default:
        break;
    }
}

void directEvent_f(zmSessionT *session, int32_t event)
{
    if (session->phase == ZM_PHASE_END) {
        endDirect_f(session, event);
        return;
    }
    // The data phase's wait after a broken subpacket: a character (dropped)
    // or the time-out asks the sender for our position again.
    if (event == ZM_EVENT_TIMEOUT && !dataRetry_f(session))
        return;
    hexSend_f(session, ZM_ZRPOS, session->position);
    zmHeaderRead(session, 0);
}

}  // namespace

uint32_t zmReceiveStart(utlPrintHandleT handle, uint32_t asynPort, const char *destinationDisplayName)
{
    const uint32_t tty = ttyFindByAsynPort(asynPort);
    if (tty == 0)
        return 1;
    zmSessionT *session = zmSessionTake(handle, asynPort, tty);
    if (session == nullptr)
        return 1;
    session->frameEvent = frameEvent_f;
    session->directEvent = directEvent_f;
    const char *name = destinationDisplayName != nullptr ? destinationDisplayName : "";
    for (uint32_t i = 0; i < ZM_DEVICE_MAX && name[i] != '\0'; ++i)
        session->device[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    zmTextSend(session, ZM_READY_BANNER, sizeof ZM_READY_BANNER - 1);
    rinitCycle_f(session);
    return 0;
}
