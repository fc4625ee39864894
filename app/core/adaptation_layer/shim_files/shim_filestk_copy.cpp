// The stack-wide copy: every unit publishes its part (what it holds of the
// two files and its free resources), every unit checks the copy once all
// parts are in, the destinations then fetch the file from the source host,
// and the originating unit reports the end once each destination has
// published the copied file with the source's size and checksum.
#include <bit>
#include <cstring>

#include "mono.h"
#include "shim_filestk_int.h"
#include "shim_nvs.h"
#include "stkint.h"
#include "sys.h"

namespace {

// A copy needs this many free buffers for every 2048 bytes at each destination.
constexpr uint32_t BUFFERS_PER_BLOCK_f = 3;
constexpr uint32_t BUFFER_BLOCK_f = 2048;
// Copy ids carry the originating host above 16 bits of counter, so that
// copies started on two units never share an id.
constexpr uint32_t COPY_ID_SHIFT_f = 16;
constexpr uint32_t COPY_ID_MASK_f = 0xffff;

fileStkCopyT &copy_f = fileStk_g.copy;

uint32_t ownBit_f()
{
    uint32_t bit = 0;
    stkUtilSetHostBit(&bit, stkApiOwnHostId());
    return bit;
}

bool copyRecordExists_f()
{
    return stkApiSdrCustomFind(FILE_STK_COPY_TYPE, nullptr, 0) != nullptr;
}

// The file as this unit holds it, or the name alone.
void partOf_f(const char *name, uint32_t host, fileStkInfoT *info, uint32_t *present)
{
    fileStkInfoT local{};
    if (fileStkLocalInfo(name, &local)) {
        local.host = host;
        *info = local;
        *present = 1;
        return;
    }
    *info = fileStkInfoT{};
    std::strncpy(info->name, name, FILE_STK_NAME_MAX);
    if (host == 0) {
        uint32_t device = 0;
        if (fileNameDeviceClassGet(name, &device) == 0)
            info->fileDevice = device;
    }
    rtcDateTimeGet(&info->dateTime);
    *present = 0;
}

bool publish_f()
{
    fileStkCopyInfoT part{};
    part.sourceHost = copy_f.sourceHost;
    part.destinationHosts = copy_f.destinationHosts;
    part.sendingInProgress = fileStkSendingInProgress() ? 1 : 0;
    part.freeBuffers = monoAppBufferFreeCountGet();
    part.freeNvs = nvsFreeSpaceGet();
    part.freeFlash = fileFlashFreeSpaceGet();
    part.originatorDevice = copy_f.device;
    partOf_f(copy_f.source, stkApiOwnHostId() == copy_f.sourceHost ? copy_f.sourceHost : 0, &part.source,
             &part.sourcePresent);
    if (part.sourcePresent == 0)
        stkUtilTrace("fileStkSendCopyInfoInternal", "source file %s does not exist",
                     reinterpret_cast<uintptr_t>(copy_f.source));
    partOf_f(copy_f.destination, 0, &part.destination, &part.destinationPresent);
    part.destination.host = 0;
    uint8_t data[FILE_STK_COPY_SIZE];
    fileStkCopyInfoEncode(part, data);
    copy_f.published = 1;
    if (stkApiSdrAdd(FILE_STK_COPY_TYPE, copy_f.copyId, 0, nullptr, data, sizeof data, true) == nullptr) {
        stkUtilTrace("fileStkSendCopyInfoInternal", "Error adding SDR [%u,0]", copy_f.copyId);
        return false;
    }
    return true;
}

bool partOfHost_f(uint32_t host, fileStkCopyInfoT *part)
{
    const stkSdrT *record = stkApiSdrFind(FILE_STK_COPY_TYPE, copy_f.copyId, 0, host);
    return record != nullptr && record->header.age < STK_SDR_MAX_AGE &&
           fileStkCopyInfoDecode({record->data, record->dataLength}, part) == fileStkDecodeT::OK;
}

uint32_t repliedMap_f()
{
    uint32_t map = 0;
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        fileStkCopyInfoT part{};
        if (partOfHost_f(host, &part))
            stkUtilSetHostBit(&map, host);
    }
    return map;
}

void end_f(uint32_t status)
{
    fileStkSendMessage(copy_f.device, status, copy_f.destination);
    utlTimerStop(&copy_f.timer);
    copy_f.active = 0;
    copy_f.passed = 0;
}

// The checks of a destination host's part; 0 when it may take the file.
uint32_t destinationStatus_f(uint32_t host, const fileStkCopyInfoT &part, uint32_t size)
{
    constexpr const char *FN = "fileStkProcessCopyInfoResult";
    if (part.flashBusy != 0) {
        stkUtilTrace(FN, "host %u has busy flash", host);
        return FILE_STK_COPY_FLASH_BUSY;
    }
    if (part.sendingInProgress != 0) {
        stkUtilTrace(FN, "Previous remote file copy is active");
        return FILE_STK_COPY_BUSY;
    }
    const uint32_t needed = BUFFERS_PER_BLOCK_f * ((size + BUFFER_BLOCK_f - 1) / BUFFER_BLOCK_f);
    if (part.freeBuffers < needed) {
        stkUtilTrace(FN, "insufficient buffers to copy file - %u free req:%u", part.freeBuffers, needed);
        return FILE_STK_COPY_NO_MEMORY;
    }
    const uint32_t free = fileNameDeviceClass(copy_f.destination) == FILE_CLASS_NVS ? part.freeNvs : part.freeFlash;
    if (free < size) {
        stkUtilTrace(FN, "insufficient space for file:%s size:%u free:%u", reinterpret_cast<uintptr_t>(copy_f.destination),
                     size, free);
        return FILE_STK_COPY_NO_SPACE;
    }
    return 0;
}

// Run on every unit with every part in; each finds the same outcome, and
// only the originating unit prints it.
void evaluate_f()
{
    constexpr const char *FN = "fileStkProcessCopyInfoResult";
    fileStkCopyInfoT source{};
    if (!partOfHost_f(copy_f.sourceHost, &source) || source.sourcePresent == 0) {
        stkUtilTrace(FN, "source file:%s NOT present on src host:%u", reinterpret_cast<uintptr_t>(copy_f.source),
                     copy_f.sourceHost);
        end_f(FILE_STK_COPY_SOURCE_MISSING);
        return;
    }
    const uint32_t size = source.source.size;
    fileStkCopyInfoT parts[STK_HOST_MAX + 1]{};
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        if (!stkUtilIsHostBitSet(host, copy_f.destinationHosts))
            continue;
        if (!partOfHost_f(host, &parts[host])) {
            stkUtilTrace(FN, "no desthost");
            end_f(FILE_STK_COPY_NO_REPLY);
            return;
        }
        if (parts[host].destinationPresent != 0) {
            stkUtilTrace(FN, "dest file:%s present on dest host:%u", reinterpret_cast<uintptr_t>(copy_f.destination),
                         host);
            end_f(FILE_STK_COPY_DEST_EXISTS);
            return;
        }
    }
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        if (!stkUtilIsHostBitSet(host, copy_f.destinationHosts))
            continue;
        if (const uint32_t status = destinationStatus_f(host, parts[host], size); status != 0) {
            end_f(status);
            return;
        }
    }
    if (size > FILE_STK_MULTI_HOST_SIZE_MAX && std::popcount(copy_f.destinationHosts) > 1) {
        stkUtilTrace(FN, "file too large to send to more than 1 host - hosts:%u size:%u",
                     static_cast<uint32_t>(std::popcount(copy_f.destinationHosts)), size);
        end_f(FILE_STK_COPY_TOO_LARGE);
        return;
    }
    stkUtilTrace(FN, "copy pre-check passed dest:%u hostid:%u", copy_f.destinationHosts, stkApiOwnHostId());
    copy_f.active = 0;
    copy_f.passed = 1;
    // The source serves the file for as long as a destination may ask.
    utlTimerTimeoutSet(&copy_f.timer, FILE_STK_REQUEST_TIMEOUT);
    utlTimerStart(&copy_f.timer);
    if (((copy_f.device >> 8) & 0xff) == stkApiOwnHostId()) {
        copy_f.pending = copy_f.destinationHosts;
        copy_f.sourceInfo = source.source;
        utlTimerTimeoutSet(&copy_f.watchTimer, FILE_STK_REQUEST_TIMEOUT);
        utlTimerStart(&copy_f.watchTimer);
        fileStkSendMessage(copy_f.device, FILE_STK_COPY_UNDERWAY);
    }
    if (stkUtilIsHostBitSet(stkApiOwnHostId(), copy_f.destinationHosts)) {
        stkUtilTrace(FN, "requesting file %s", reinterpret_cast<uintptr_t>(source.source.name));
        fileStkInfoT info = source.source;
        info.host = copy_f.sourceHost;
        if (!fileStkSendRequest(info, copy_f.destination, true))
            stkUtilTrace(FN, "couldn't request file %s", reinterpret_cast<uintptr_t>(info.name));
    }
}

void checkReplies_f()
{
    const uint32_t expected = stkUtilValidHostsMap() | ownBit_f();
    const uint32_t replied = repliedMap_f();
    if ((replied & expected) != expected) {
        stkUtilTrace("fileStkProcessCopyInfo", "FileCopyInfo NOT received from all hosts: %y", replied);
        stkUtilTrace("fileStkProcessCopyInfo", "expected hostMap: %y", expected);
        return;
    }
    stkUtilTrace("fileStkProcessCopyInfo", "FileCopyInfo received from all hosts: %y copyId:%u", replied,
                 copy_f.copyId);
    utlTimerStop(&copy_f.timer);
    evaluate_f();
}

void start_f(uint32_t copyId, uint32_t device, const char *source, const char *destination, uint32_t sourceHost,
             uint32_t destinationHosts)
{
    utlTimerStop(&copy_f.timer);
    copy_f.active = 1;
    copy_f.passed = 0;
    copy_f.published = 0;
    copy_f.copyId = copyId;
    copy_f.device = device;
    copy_f.sourceHost = sourceHost;
    copy_f.destinationHosts = destinationHosts;
    std::strncpy(copy_f.source, source, FILE_STK_NAME_MAX);
    std::strncpy(copy_f.destination, destination, FILE_STK_NAME_MAX);
    utlTimerTimeoutSet(&copy_f.timer, FILE_STK_COPY_TIMEOUT);
    utlTimerStart(&copy_f.timer);
}

bool namesUsable_f(const char *source, const char *destination)
{
    return fileNameCheck(source) == 0 && fileNameCheck(destination) == 0 &&
           std::strlen(source) <= FILE_STK_NAME_MAX && std::strlen(destination) <= FILE_STK_NAME_MAX;
}

}  // namespace

void fileStkCopyReset()
{
    utlTimerStop(&copy_f.timer);
    utlTimerStop(&copy_f.watchTimer);
    copy_f.active = 0;
    copy_f.passed = 0;
    copy_f.pending = 0;
}

bool fileStkSendCopyInfo(uint32_t device, const char *source, const char *destination, uint32_t sourceHost,
                         uint32_t destinationHosts)
{
    constexpr const char *FN = "fileStkSendCopyInfo";
    const uint32_t own = stkApiOwnHostId();
    if (((device >> 8) & 0xff) == 0)
        device |= own << 8;
    if (source == nullptr || destination == nullptr || !namesUsable_f(source, destination)) {
        stkUtilTrace(FN, "invalid files src:%s dest:%s", reinterpret_cast<uintptr_t>(source),
                     reinterpret_cast<uintptr_t>(destination));
        fileStkSendMessage(device, FILE_STK_COPY_BAD_NAME);
        return false;
    }
    if (copy_f.active != 0 || copy_f.pending != 0 || copyRecordExists_f()) {
        fileStkSendMessage(device, FILE_STK_COPY_BUSY);
        return false;
    }
    fileStk_g.copyCounter = (fileStk_g.copyCounter + 1) & COPY_ID_MASK_f;
    const uint32_t copyId = own << COPY_ID_SHIFT_f | fileStk_g.copyCounter;
    stkUtilTrace(FN, "fileStkCopyTtyDevice: %u copyId:%u", device, copyId);
    start_f(copyId, device, source, destination, sourceHost, destinationHosts);
    if (!publish_f()) {
        end_f(FILE_STK_COPY_NO_MEMORY);
        return false;
    }
    return true;
}

void fileStkProcessCopyInfo(stkSdrT *record)
{
    constexpr const char *FN = "fileStkProcessCopyInfo";
    if (!fileStkRecordUsable(record, FILE_STK_COPY_TYPE, FN))
        return;
    fileStkCopyInfoT part{};
    if (fileStkCopyInfoDecode({record->data, record->dataLength}, &part) != fileStkDecodeT::OK) {
        stkUtilError(FN, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return;
    }
    const uint32_t copyId = record->header.id0;
    stkUtilTrace(FN, "SDR received from host:%u Map1:%u Map2:%u", record->header.host, part.destinationHosts,
                 part.sourceHost);
    if (copy_f.active == 0 && copy_f.copyId != copyId) {
        // Another unit started a copy: this one takes part.
        const uint32_t originator = (part.originatorDevice >> 8) & 0xff;
        if (!namesUsable_f(part.source.name, part.destination.name)) {
            stkUtilError(FN, "invalid files src:%s dest:%s", reinterpret_cast<uintptr_t>(part.source.name),
                         reinterpret_cast<uintptr_t>(part.destination.name));
            return;
        }
        if (originator != copyId >> COPY_ID_SHIFT_f || !stkApiIsHostValid(part.sourceHost) ||
            part.destinationHosts == 0) {
            stkUtilError(FN, "copy %u of device %u refused", copyId, part.originatorDevice);
            return;
        }
        start_f(copyId, part.originatorDevice, part.source.name, part.destination.name, part.sourceHost,
                part.destinationHosts);
    }
    if (copy_f.active == 0 || copy_f.copyId != copyId)
        return;
    if (copy_f.published == 0 && !publish_f())
        return;
    checkReplies_f();
}

void fileStkProcessCopyInfoTimeout(uintptr_t)
{
    if (copy_f.active == 0) {
        copy_f.passed = 0;  // the source no longer serves the copy's file
        return;
    }
    stkUtilTrace(__func__, "not all hosts responded");
    end_f(FILE_STK_COPY_NO_REPLY);
}

void fileStkCopyInfoSeen(const fileStkInfoT &info, uint32_t host)
{
    if (copy_f.pending == 0 || !stkUtilIsHostBitSet(host, copy_f.pending) ||
        !fileStkNamesSame(info.name, copy_f.destination) || info.size != copy_f.sourceInfo.size ||
        info.checksum != copy_f.sourceInfo.checksum)
        return;
    stkUtilClearHostBit(&copy_f.pending, host);
    if (copy_f.pending != 0)
        return;
    utlTimerStop(&copy_f.watchTimer);
    fileStkSendMessage(copy_f.device, FILE_STK_COPY_COMPLETE);
}

void fileStkCopyWatchTimeout(uintptr_t)
{
    if (copy_f.pending == 0)
        return;
    copy_f.pending = 0;
    fileStkSendMessage(copy_f.device, FILE_STK_COPY_DEST_INVALID);
}

bool fileStkIsCopySource(const char *name)
{
    return copy_f.passed != 0 && copy_f.sourceHost == stkApiOwnHostId() && fileStkNamesSame(name, copy_f.source);
}
