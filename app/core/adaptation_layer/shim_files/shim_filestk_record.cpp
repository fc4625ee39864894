// Encoding, decoding and checking of the file distribution's record data.
#include "shim_filestk_record.h"

#include <cstring>

#include "shim_corstk_record.h"

namespace {

// File information offsets.
constexpr uint32_t I_HOST = 0;
constexpr uint32_t I_NAME = 4;
constexpr uint32_t I_NAME_FIELD = 264;
constexpr uint32_t I_FILE_DEVICE = 268;
constexpr uint32_t I_SECOND_DEVICE = 272;
constexpr uint32_t I_SIZE = 276;
constexpr uint32_t I_CHECKSUM = 280;
constexpr uint32_t I_TIME = 284;
constexpr uint32_t I_TIME_SIZE = 9;
constexpr uint32_t I_ZERO = 293;
constexpr uint32_t I_KEPT_FILL = 3;  // bytes after the time that keep the copy record's fill
constexpr uint32_t I_TAG = 312;

// Request offsets.
constexpr uint32_t R_TARGET = 0;
constexpr uint32_t R_FILE_DEVICE = 4;
constexpr uint32_t R_NAME = 8;
constexpr uint32_t R_NAME_FIELD = 260;
constexpr uint32_t R_TAG = 288;

// Fragment offsets.
constexpr uint32_t F_LENGTH = 0;
constexpr uint32_t F_REQUEST = 4;
constexpr uint32_t F_NUMBER = 8;
constexpr uint32_t F_SENDER = 12;
constexpr uint32_t F_TARGET = 16;
constexpr uint32_t F_TAG = 36;

// Copy record offsets.
constexpr uint32_t C_SOURCE_HOST = 0;
constexpr uint32_t C_DESTINATIONS = 4;
constexpr uint32_t C_FLASH_BUSY = 8;
constexpr uint32_t C_SENDING = 12;
constexpr uint32_t C_BUFFERS = 16;
constexpr uint32_t C_NVS = 20;
constexpr uint32_t C_FLASH = 24;
constexpr uint32_t C_ZERO = 28;
constexpr uint32_t C_SOURCE_PRESENT = 32;
constexpr uint32_t C_DESTINATION_PRESENT = 36;
constexpr uint32_t C_ORIGINATOR = 40;
constexpr uint32_t C_SOURCE = 44;
constexpr uint32_t C_DESTINATION = 360;
constexpr uint32_t C_TAIL = 676;
constexpr uint32_t C_TAIL_SIZE = 16;
constexpr uint32_t C_TAG = 692;

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

void namePut_f(uint8_t *at, const char *name, uint32_t field)
{
    const size_t length = strnlen(name, field - 1);
    std::memcpy(at, name, length);
}

// The name must end inside its field and fit FILE_STK_NAME_MAX.
bool nameGet_f(const uint8_t *at, uint32_t field, char (&name)[FILE_STK_NAME_MAX + 1])
{
    const auto *text = reinterpret_cast<const char *>(at);
    const size_t length = strnlen(text, field);
    if (length >= field || length > FILE_STK_NAME_MAX)
        return false;
    std::memcpy(name, text, length);
    name[length] = '\0';
    return true;
}

// The information record at `at` (316 bytes), whose bytes the caller has
// already filled with zero or the copy record's fill.
void infoPut_f(uint8_t *at, const fileStkInfoT &info, bool embedded)
{
    std::memset(at, 0, I_ZERO);
    put32_f(at + I_HOST, info.host);
    namePut_f(at + I_NAME, info.name, I_NAME_FIELD);
    put32_f(at + I_FILE_DEVICE, info.fileDevice);
    put32_f(at + I_SECOND_DEVICE, info.secondDevice);
    put32_f(at + I_SIZE, info.size);
    put32_f(at + I_CHECKSUM, info.checksum);
    const utlDateTimeT &t = info.dateTime;
    const uint8_t fields[I_TIME_SIZE] = {t.hundredths, t.hour, t.minute, t.second, t.month,
                                         t.day,        t.year, t.weekday, t.kind};
    std::memcpy(at + I_TIME, fields, sizeof fields);
    const uint32_t zeroFrom = embedded ? I_ZERO + I_KEPT_FILL : I_ZERO;
    std::memset(at + zeroFrom, 0, I_TAG - zeroFrom);
    put32_f(at + I_TAG, FILE_STK_TAG_FILE);
}

fileStkDecodeT infoGet_f(const uint8_t *at, fileStkInfoT *info)
{
    if (get32_f(at + I_TAG) != FILE_STK_TAG_FILE)
        return fileStkDecodeT::BAD_TAG;
    fileStkInfoT out{};
    if (!nameGet_f(at + I_NAME, I_NAME_FIELD, out.name))
        return fileStkDecodeT::BAD_NAME;
    out.host = get32_f(at + I_HOST);
    out.fileDevice = get32_f(at + I_FILE_DEVICE);
    out.secondDevice = get32_f(at + I_SECOND_DEVICE);
    out.size = get32_f(at + I_SIZE);
    out.checksum = get32_f(at + I_CHECKSUM);
    const uint8_t *t = at + I_TIME;
    out.dateTime = utlDateTimeT{t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]};
    if (out.dateTime.kind != UTL_DATE_TIME_KIND_NONE && !corStkDateTimeValid(out.dateTime))
        return fileStkDecodeT::BAD_TIME;
    *info = out;
    return fileStkDecodeT::OK;
}

}  // namespace

void fileStkInfoEncode(const fileStkInfoT &info, std::span<uint8_t, FILE_STK_INFO_SIZE> data)
{
    std::memset(data.data(), 0, data.size());
    infoPut_f(data.data(), info, false);
}

fileStkDecodeT fileStkInfoDecode(std::span<const uint8_t> data, fileStkInfoT *info)
{
    if (data.size() != FILE_STK_INFO_SIZE)
        return fileStkDecodeT::BAD_SIZE;
    return infoGet_f(data.data(), info);
}

void fileStkRequestEncode(const fileStkRequestT &request, std::span<uint8_t, FILE_STK_REQUEST_SIZE> data)
{
    std::memset(data.data(), 0, data.size());
    put32_f(&data[R_TARGET], request.targetHost);
    put32_f(&data[R_FILE_DEVICE], request.fileDevice);
    namePut_f(&data[R_NAME], request.name, R_NAME_FIELD);
    put32_f(&data[R_TAG], FILE_STK_TAG_FILE);
}

fileStkDecodeT fileStkRequestDecode(std::span<const uint8_t> data, fileStkRequestT *request)
{
    if (data.size() != FILE_STK_REQUEST_SIZE)
        return fileStkDecodeT::BAD_SIZE;
    if (get32_f(&data[R_TAG]) != FILE_STK_TAG_FILE)
        return fileStkDecodeT::BAD_TAG;
    fileStkRequestT out{};
    if (!nameGet_f(&data[R_NAME], R_NAME_FIELD, out.name))
        return fileStkDecodeT::BAD_NAME;
    out.targetHost = get32_f(&data[R_TARGET]);
    out.fileDevice = get32_f(&data[R_FILE_DEVICE]);
    *request = out;
    return fileStkDecodeT::OK;
}

void fileStkFragmentEncode(const fileStkFragmentT &fragment, std::span<uint8_t, FILE_STK_FRAGMENT_HEADER> data)
{
    std::memset(data.data(), 0, data.size());
    put32_f(&data[F_LENGTH], fragment.dataLength);
    put32_f(&data[F_REQUEST], fragment.requestId);
    put32_f(&data[F_NUMBER], fragment.number);
    put32_f(&data[F_SENDER], fragment.sendingHost);
    put32_f(&data[F_TARGET], fragment.targetHost);
    put32_f(&data[F_TAG], FILE_STK_TAG_FILE);
}

fileStkDecodeT fileStkFragmentDecode(std::span<const uint8_t> data, fileStkFragmentT *fragment)
{
    if (data.size() < FILE_STK_FRAGMENT_HEADER || data.size() > FILE_STK_DATA_SIZE)
        return fileStkDecodeT::BAD_SIZE;
    if (get32_f(&data[F_TAG]) != FILE_STK_TAG_FILE)
        return fileStkDecodeT::BAD_TAG;
    fileStkFragmentT out{};
    out.dataLength = get32_f(&data[F_LENGTH]);
    if (out.dataLength == 0 || out.dataLength > FILE_STK_FRAGMENT_MAX ||
        out.dataLength != data.size() - FILE_STK_FRAGMENT_HEADER)
        return fileStkDecodeT::BAD_LENGTH;
    out.requestId = get32_f(&data[F_REQUEST]);
    out.number = get32_f(&data[F_NUMBER]);
    if (out.number == 0)
        return fileStkDecodeT::BAD_LENGTH;
    out.sendingHost = get32_f(&data[F_SENDER]);
    out.targetHost = get32_f(&data[F_TARGET]);
    out.data = &data[FILE_STK_FRAGMENT_HEADER];
    *fragment = out;
    return fileStkDecodeT::OK;
}

void fileStkCopyInfoEncode(const fileStkCopyInfoT &copy, std::span<uint8_t, FILE_STK_COPY_SIZE> data)
{
    std::memset(data.data(), FILE_STK_COPY_FILL, data.size());
    put32_f(&data[C_SOURCE_HOST], copy.sourceHost);
    put32_f(&data[C_DESTINATIONS], copy.destinationHosts);
    put32_f(&data[C_FLASH_BUSY], copy.flashBusy);
    put32_f(&data[C_SENDING], copy.sendingInProgress);
    put32_f(&data[C_BUFFERS], copy.freeBuffers);
    put32_f(&data[C_NVS], copy.freeNvs);
    put32_f(&data[C_FLASH], copy.freeFlash);
    put32_f(&data[C_ZERO], 0);
    put32_f(&data[C_SOURCE_PRESENT], copy.sourcePresent);
    put32_f(&data[C_DESTINATION_PRESENT], copy.destinationPresent);
    put32_f(&data[C_ORIGINATOR], copy.originatorDevice);
    infoPut_f(&data[C_SOURCE], copy.source, true);
    infoPut_f(&data[C_DESTINATION], copy.destination, true);
    std::memset(&data[C_TAIL], 0, C_TAIL_SIZE);
    put32_f(&data[C_TAG], FILE_STK_TAG_COPY);
}

fileStkDecodeT fileStkCopyInfoDecode(std::span<const uint8_t> data, fileStkCopyInfoT *copy)
{
    if (data.size() != FILE_STK_COPY_SIZE)
        return fileStkDecodeT::BAD_SIZE;
    if (get32_f(&data[C_TAG]) != FILE_STK_TAG_COPY)
        return fileStkDecodeT::BAD_TAG;
    fileStkCopyInfoT out{};
    if (const fileStkDecodeT result = infoGet_f(&data[C_SOURCE], &out.source); result != fileStkDecodeT::OK)
        return result;
    if (const fileStkDecodeT result = infoGet_f(&data[C_DESTINATION], &out.destination); result != fileStkDecodeT::OK)
        return result;
    out.sourceHost = get32_f(&data[C_SOURCE_HOST]);
    out.destinationHosts = get32_f(&data[C_DESTINATIONS]);
    out.flashBusy = get32_f(&data[C_FLASH_BUSY]);
    out.sendingInProgress = get32_f(&data[C_SENDING]);
    out.freeBuffers = get32_f(&data[C_BUFFERS]);
    out.freeNvs = get32_f(&data[C_NVS]);
    out.freeFlash = get32_f(&data[C_FLASH]);
    out.sourcePresent = get32_f(&data[C_SOURCE_PRESENT]);
    out.destinationPresent = get32_f(&data[C_DESTINATION_PRESENT]);
    out.originatorDevice = get32_f(&data[C_ORIGINATOR]);
    *copy = out;
    return fileStkDecodeT::OK;
}
