// The four stack record formats of the file distribution as they travel
// between units (big-endian, names NUL-terminated), and the checks every
// received one passes before any field of it is used.
#pragma once

#include <cstdint>
#include <span>

#include "utldate.h"

// Record types and their data sizes.
inline constexpr uint32_t FILE_STK_INFO_TYPE = 6;
inline constexpr uint32_t FILE_STK_REQUEST_TYPE = 7;
inline constexpr uint32_t FILE_STK_DATA_TYPE = 8;
inline constexpr uint32_t FILE_STK_COPY_TYPE = 11;
inline constexpr uint32_t FILE_STK_INFO_SIZE = 316;
inline constexpr uint32_t FILE_STK_REQUEST_SIZE = 292;
inline constexpr uint32_t FILE_STK_FRAGMENT_HEADER = 40;
inline constexpr uint32_t FILE_STK_FRAGMENT_MAX = 900;
inline constexpr uint32_t FILE_STK_DATA_SIZE = FILE_STK_FRAGMENT_HEADER + FILE_STK_FRAGMENT_MAX;
inline constexpr uint32_t FILE_STK_COPY_SIZE = 696;

// The data tags ("FILE" and "COPY") and the copy record's fill byte.
inline constexpr uint32_t FILE_STK_TAG_FILE = 0x46494c45;
inline constexpr uint32_t FILE_STK_TAG_COPY = 0x434f5059;
inline constexpr uint8_t FILE_STK_COPY_FILL = 0xa3;

// The longest name a record carries (device, colon, name).
inline constexpr uint32_t FILE_STK_NAME_MAX = 259;

// A file as one unit holds it.
struct fileStkInfoT {
    uint32_t host;
    char name[FILE_STK_NAME_MAX + 1];
    uint32_t fileDevice;
    uint32_t secondDevice;
    uint32_t size;
    uint32_t checksum;
    utlDateTimeT dateTime;
};

struct fileStkRequestT {
    uint32_t targetHost;
    uint32_t fileDevice;
    char name[FILE_STK_NAME_MAX + 1];
};

// A fragment's header; the data stay in the record they came in.
struct fileStkFragmentT {
    uint32_t dataLength;
    uint32_t requestId;
    uint32_t number;  // from 1
    uint32_t sendingHost;
    uint32_t targetHost;
    const uint8_t *data;
};

// One unit's part of a stack-wide copy.
struct fileStkCopyInfoT {
    uint32_t sourceHost;
    uint32_t destinationHosts;  // bit h - 1 for host h
    uint32_t flashBusy;
    uint32_t sendingInProgress;
    uint32_t freeBuffers;
    uint32_t freeNvs;
    uint32_t freeFlash;
    uint32_t sourcePresent;
    uint32_t destinationPresent;
    uint32_t originatorDevice;  // host id in bits 8-15, session in 0-7
    fileStkInfoT source;
    fileStkInfoT destination;
};

enum class fileStkDecodeT { OK, BAD_SIZE, BAD_TAG, BAD_NAME, BAD_TIME, BAD_LENGTH };

void fileStkInfoEncode(const fileStkInfoT &info, std::span<uint8_t, FILE_STK_INFO_SIZE> data);
fileStkDecodeT fileStkInfoDecode(std::span<const uint8_t> data, fileStkInfoT *info);
void fileStkRequestEncode(const fileStkRequestT &request, std::span<uint8_t, FILE_STK_REQUEST_SIZE> data);
fileStkDecodeT fileStkRequestDecode(std::span<const uint8_t> data, fileStkRequestT *request);
// The header into the first 40 bytes; the caller puts the data after it.
void fileStkFragmentEncode(const fileStkFragmentT &fragment, std::span<uint8_t, FILE_STK_FRAGMENT_HEADER> data);
// The data length must be 1..900 and fill the record exactly.
fileStkDecodeT fileStkFragmentDecode(std::span<const uint8_t> data, fileStkFragmentT *fragment);
void fileStkCopyInfoEncode(const fileStkCopyInfoT &copy, std::span<uint8_t, FILE_STK_COPY_SIZE> data);
fileStkDecodeT fileStkCopyInfoDecode(std::span<const uint8_t> data, fileStkCopyInfoT *copy);
