// Connection frames: a fixed OS-layer header, then the frame's bytes; and
// the acknowledgement the receiver returns for each. Internal to the
// operating-system layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "os_error.h"

enum class osFrameKindT : uint32_t {
    Data = 1,       // the bytes of a COPY buffer
    Reference = 2,  // a token for a buffer handed over in the same process
    Object = 3,     // an object passed with its descriptors
    Link = 4,       // a further sender's sockets for the receiving end (not answered)
    Pack = 5,       // consecutive data frames of a series in one record (answered once)
};

// Header: kind, sequence, byte count, object count; 4 bytes each, big-endian.
inline constexpr size_t OS_FRAME_HEADER_SIZE = 16;
// In the object count of a data frame (which carries no object): the sender
// waits for a frame of the receiver's next, so the receiver may answer this
// one as late as just after its own next frame or before it waits for
// anything (the answer still says what it says, it only comes later).
inline constexpr uint32_t OS_FRAME_REPLY_AWAITED = 0x80000000;
// Also in the object count of a data frame marked OS_FRAME_REPLY_AWAITED:
// the capacity of the buffer its sender takes its next frame on the
// connection into (0 when it does not say).
inline constexpr uint32_t OS_FRAME_REPLY_CAPACITY = 0x0000FFFF;
// In the object count of a data frame folded into an answer: the frame
// fits the capacity its receiver announced, so its sender returned Success
// as soon as it went and waits for no answer (none is sent).
inline constexpr uint32_t OS_FRAME_TAKEN_AHEAD = 0x40000000;
// A pack's payload is its data frames one after the other, each a whole
// frame (header and payload) marked OS_FRAME_TAKEN_AHEAD; its object count
// is the number of frames. It holds at most this many bytes.
inline constexpr size_t OS_FRAME_PACK_PAYLOAD_MAX = 4096;
// Acknowledgement: sequence and status; 4 bytes each, big-endian.
inline constexpr size_t OS_FRAME_ACK_SIZE = 8;

struct osFrameHeaderT {
    osFrameKindT kind;
    uint32_t sequence;
    uint32_t byteCount;
    uint32_t objectCount;
};

struct osFrameAckT {
    uint32_t sequence;
    osErrorT status;
};

void OsFrameHeaderEncode(const osFrameHeaderT &header, uint8_t (&out)[OS_FRAME_HEADER_SIZE]);
// FrameMalformed when the kind is not one of the layer's (the other fields
// are decoded still, so the frame can be answered).
osErrorT OsFrameHeaderDecode(const uint8_t (&in)[OS_FRAME_HEADER_SIZE], osFrameHeaderT *header);

void OsFrameAckEncode(const osFrameAckT &ack, uint8_t (&out)[OS_FRAME_ACK_SIZE]);
osFrameAckT OsFrameAckDecode(const uint8_t (&in)[OS_FRAME_ACK_SIZE]);

// With the frame trace on, writes the frame to standard error in one piece:
// the header line, then the header and payload bytes in hex.
void OsFrameTrace(uint32_t connection, const osFrameHeaderT &header,
                  std::span<const uint8_t> encodedHeader, std::span<const uint8_t> payload);
