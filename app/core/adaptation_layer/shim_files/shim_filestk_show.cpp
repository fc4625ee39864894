// The content of the file distribution's records in the stack database
// display. Names came from other units: they go through the secret mask as
// every display of such text does.
#include "shim_filestk_int.h"
#include "stkint.h"
#include "utlprint.h"
#include "utlsecret.h"

namespace {

constexpr int32_t COLUMN_f = 24;

void line_f(utlPrintHandleT out, const char *label, const char *format, uintptr_t value)
{
    const int32_t used = 2 + static_cast<int32_t>(std::char_traits<char>::length(label)) + 1;
    utlPrint(out, "  %s %r ", label, '.', static_cast<uint32_t>(used < COLUMN_f ? COLUMN_f - used : 1));
    utlPrint(out, format, value);
    utlPrint(out, "\r\n");
}

void nameLine_f(utlPrintHandleT out, const char *label, const char *name)
{
    char shown[FILE_STK_NAME_MAX + 1];
    utlSecretMask(name, shown, sizeof shown, false);
    line_f(out, label, "%s", reinterpret_cast<uintptr_t>(shown));
}

void infoShow_f(utlPrintHandleT out, const fileStkInfoT &info)
{
    line_f(out, "host", "%u", info.host);
    nameLine_f(out, "fileName", info.name);
    line_f(out, "fileDevice", "%u", info.fileDevice);
    line_f(out, "size", "%u", info.size);
    line_f(out, "checksum", "%y", info.checksum);
    line_f(out, "Date", "%D", reinterpret_cast<uintptr_t>(&info.dateTime));
    line_f(out, "Time", "%T", reinterpret_cast<uintptr_t>(&info.dateTime));
}

bool usable_f(const stkSdrT *record)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR) {
        stkUtilError("fileStkSdrShow", "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return false;
    }
    return true;
}

}  // namespace

void fileStkSdrShow(stkSdrT *record, uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    if (!usable_f(record))
        return;
    const std::span<const uint8_t> data{record->data, record->dataLength};
    switch (record->header.type) {
    case FILE_STK_INFO_TYPE: {
        fileStkInfoT info{};
        if (fileStkInfoDecode(data, &info) == fileStkDecodeT::OK)
            infoShow_f(out, info);
        return;
    }
    case FILE_STK_REQUEST_TYPE: {
        fileStkRequestT request{};
        if (fileStkRequestDecode(data, &request) != fileStkDecodeT::OK)
            return;
        line_f(out, "targetHost", "%u", request.targetHost);
        line_f(out, "fileDevice", "%u", request.fileDevice);
        nameLine_f(out, "fileName", request.name);
        return;
    }
    case FILE_STK_DATA_TYPE: {
        fileStkFragmentT fragment{};
        if (fileStkFragmentDecode(data, &fragment) != fileStkDecodeT::OK)
            return;
        line_f(out, "dataLength", "%u", fragment.dataLength);
        line_f(out, "requestId", "%u", fragment.requestId);
        line_f(out, "fragment", "%u", fragment.number);
        line_f(out, "sendingHost", "%u", fragment.sendingHost);
        line_f(out, "targetHost", "%u", fragment.targetHost);
        return;
    }
    default:
        stkUtilError(__func__, "sdrPt invalid type:%u", record->header.type);
    }
}

void fileStkCopySdrShow(stkSdrT *record, uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    if (!usable_f(record))
        return;
    fileStkCopyInfoT copy{};
    if (fileStkCopyInfoDecode({record->data, record->dataLength}, &copy) != fileStkDecodeT::OK)
        return;
    line_f(out, "sourceHost", "%u", copy.sourceHost);
    line_f(out, "destHostMap", "%y", copy.destinationHosts);
    line_f(out, "flashBusy", "%u", copy.flashBusy);
    line_f(out, "sendingInProgress", "%u", copy.sendingInProgress);
    line_f(out, "freeBuffers", "%u", copy.freeBuffers);
    line_f(out, "freeNvs", "%u", copy.freeNvs);
    line_f(out, "freeFlash", "%u", copy.freeFlash);
    line_f(out, "srcFilePresent", "%u", copy.sourcePresent);
    line_f(out, "dstFilePresent", "%u", copy.destinationPresent);
    line_f(out, "originatorTtyDevice", "%u", copy.originatorDevice);
    infoShow_f(out, copy.source);
    infoShow_f(out, copy.destination);
}
