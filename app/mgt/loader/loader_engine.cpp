// The loader's state and its life: the module's initialiser and purge, the
// request records' initial values, and the small facts the other steps ask.
#include <cstring>

#include "loader_mib.h"
#include "loaderint.h"
#include "shim_file.h"
#include "tftp.h"
#include "utl_string.h"
#include "utlsprint.h"
#include "zm.h"

loaderStateT loader_g;
volatile uint32_t loaderWork_g = 0;

namespace {

// File types of the file-type table whose data go through the text-form
// installer: pat, rel, paz, rez, fbr, dmp, dme, dmz.
constexpr uint32_t RELEASE_TYPES_f[] = {31, 33, 8, 9, 3, 17, 16, 18};

// What a start, a purge and the initialiser all clear: the transfer's
// handles, flags and counts.
void transferClear_f()
{
    loader_g.upload = 0;
    loader_g.asynTransfer = 0;
    loader_g.directWrite = 0;
    loader_g.countingOff = 0;
    loader_g.requesterCallback = nullptr;
    loader_g.last = {};
    loader_g.stored = {};
    loader_g.byteCount = 0;
    loader_g.file = nullptr;
    loader_g.fileWriting = 0;
    loader_g.httpSession = nullptr;
    loader_g.httpFailure = 0;
    loader_g.ldapSession = 0;
    loader_g.ldapResult = 0;
    loader_g.dnsLookup = 0;
    loader_g.tftpSession = -1;
    loader_g.acksDue = 0;
    loader_g.acksHeld = 0;
    loader_g.lastBlockLength = 0;
}

}  // namespace

void loaderRequestInit(loaderRequestT *request)
{
    *request = {};
    request->destination = LOADER_DEST_FLASH;
    request->asynPort = LOADER_ASYN_NONE;
    request->port = LOADER_PROXY_PORT_DEFAULT;
    request->method = LOADER_METHOD_TFTP;
    request->ldapAttribute = LOADER_LDAP_CERT;
    request->keyId = LOADER_KEY_ID_NONE;
}

void loaderInit()
{
    loaderMibInit();
    loaderRequestInit(&loader_g.defaults);
    loader_g.current.method = 0;
    loader_g.current.destination = 0;
    loader_g.current.delay = 0;
    loader_g.current.serverIsIpv6 = 0;
    utlQueueInitNoLock(&loader_g.queue);
    loader_g.queueCount = 0;
    utlTimerInit(&loader_g.delayTimer, UTL_TIMER_TICK_1S, loaderDelayExpired, 0);
    loader_g.status = LOADER_STATUS_IDLE;
    loader_g.requesterHandle = 0;
    loader_g.scp = {};
    transferClear_f();
    loaderWork_g = 0;
    tftpInit();
    zmInit();
}

void loaderPurge()
{
    if (loaderIsBusy() != 0)
        loaderLoadAbort(LOADER_MSG_RESET);
    loaderRequestInit(&loader_g.defaults);
    loaderQueueEmpty();
    // A ZMODEM stop's end delay still holds the port: its second call at
    // the delay's end needs the flag and the stored message to end the
    // session and give the port back.
    const uint8_t asynTransfer = loader_g.asynTransfer;
    const loaderMessageT stored = loader_g.stored;
    transferClear_f();
    loader_g.asynTransfer = asynTransfer;
    loader_g.stored = stored;
}

void loaderRequesterSet(uint32_t handle)
{
    loader_g.requesterHandle = handle;
    loader_g.requesterCallback = nullptr;
    loader_g.countingOff = 0;
}

// A ZMODEM stop's end delay keeps the loader busy: the port is still the
// session's, and the delay's end stops whatever transfer runs then.
uint32_t loaderIsBusy()
{
    if (loader_g.asynTransfer != 0)
        return 1;
    return loader_g.status == LOADER_STATUS_WAITING || loader_g.status == LOADER_STATUS_LOADING ? 1 : 0;
}

const char *loaderDestName(uint32_t destination)
{
    if (destination == LOADER_DEST_NVS)
        return "NVS";
    if (destination == LOADER_DEST_FLASH)
        return "Flash";
    return "";
}

void loaderDestPathGet(char *text, const loaderRequestT *request)
{
    utlSnprint(text, FILE_NAME_MAX + 1, "%s:%s", loaderDestName(request->destination), request->destFile);
}

bool loaderTypeIsRelease(uint32_t type)
{
    for (const uint32_t release : RELEASE_TYPES_f)
        if (type == release)
            return true;
    return false;
}

uint32_t loaderFileStatusMessage(int32_t status)
{
    switch (status) {
    case FILE_NO_DEVICE:
        return LOADER_MSG_NO_DEVICE;
    case FILE_IN_USE:
        return LOADER_MSG_OPEN_FAILED;
    case FILE_NO_SPACE:
        return LOADER_MSG_NO_SPACE;
    default:
        return LOADER_MSG_WRITE_FAILED;
    }
}

void loaderExpectedSizeSet(uint32_t size)
{
    if (loader_g.countingOff != 0)
        return;
    loader_g.expectedSize = size;
    loader_g.byteCount = 0;
}
