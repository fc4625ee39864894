// The request/reply exchange between an IODevice and its device model.
// Every word is big-endian. Internal to the operating-system layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os.h"
#include "os_fd.h"
#include "os_wire.h"

enum class osDeviceOpT : uint32_t {
    RegisterRead = 1,   // a = register
    RegisterWrite = 2,  // a = register, b = value
    BufferRead = 3,     // a = selector, length = bytes wanted
    BufferWrite = 4,    // a = selector, length = bytes that follow
    OpenChannel = 5,    // the reply carries a new channel's descriptor
    RegisterPost = 6,   // a = register, b = value; answered with no reply
};

// Request: op, sequence, a, b, length; then `length` bytes for BufferWrite.
inline constexpr size_t OS_DEVICE_REQUEST_SIZE = 20;
// Reply: sequence, status, value, length; then `length` bytes for BufferRead.
inline constexpr size_t OS_DEVICE_REPLY_SIZE = 16;

struct osDeviceRequestT {
    osDeviceOpT op;
    uint32_t sequence;
    uint32_t a;
    uint32_t b;
    uint32_t length;
};

struct osDeviceReplyT {
    uint32_t sequence;
    osErrorT status;
    uint32_t value;  // a register's value, or the bytes a write moved
    uint32_t length;
};

inline void OsDeviceRequestEncode(const osDeviceRequestT &request, uint8_t *out)
{
    OsPutU32(out, static_cast<uint32_t>(request.op));
    OsPutU32(out + 4, request.sequence);
    OsPutU32(out + 8, request.a);
    OsPutU32(out + 12, request.b);
    OsPutU32(out + 16, request.length);
}

inline osDeviceRequestT OsDeviceRequestDecode(const uint8_t *in)
{
    return osDeviceRequestT{static_cast<osDeviceOpT>(OsGetU32(in)), OsGetU32(in + 4),
                            OsGetU32(in + 8), OsGetU32(in + 12), OsGetU32(in + 16)};
}

inline void OsDeviceReplyEncode(const osDeviceReplyT &reply, uint8_t *out)
{
    OsPutU32(out, reply.sequence);
    OsPutU32(out + 4, static_cast<uint32_t>(reply.status));
    OsPutU32(out + 8, reply.value);
    OsPutU32(out + 12, reply.length);
}

inline osDeviceReplyT OsDeviceReplyDecode(const uint8_t *in)
{
    return osDeviceReplyT{OsGetU32(in), static_cast<osErrorT>(OsGetU32(in + 4)),
                          OsGetU32(in + 8), OsGetU32(in + 12)};
}

// Starts the thread that serves a model on its first channel; the thread
// ends when the last channel to it has closed.
osErrorT OsDeviceModelServe(const osDeviceModelT &ops, void *model, osFdT channel);
