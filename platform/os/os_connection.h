// Connection ends: a data socket carrying frames and an acknowledgement
// socket carrying the peer's answers, so that answers never mix with
// frames. Internal to the operating-system layer.
#pragma once

#include <memory>
#include <mutex>
#include <span>

#include "os_fd.h"
#include "os_frame.h"
#include "os_object.h"

struct osConnectionRecordT : osRecordT {
    osConnectionRecordT() : osRecordT(osKindT::Connection) {}

    osFdT data;  // SOCK_SEQPACKET: frames out and in
    osFdT ack;   // SOCK_SEQPACKET: answers to our frames in, ours out
    std::mutex sendLock;     // one frame and its answer at a time
    std::mutex receiveLock;  // one frame taken at a time
    uint32_t sequence = 0;   // of the last frame sent; under sendLock
};

// Sends one frame (its header, the payload and any descriptors) and waits
// for the peer's answer, which is returned. `number` names the connection in
// the frame trace.
osErrorT OsConnectionFrameSend(osConnectionRecordT &connection, osObjectT number,
                               osFrameKindT kind, uint32_t byteCount,
                               std::span<const uint8_t> payload, std::span<const int> descriptors);
// Looks at the header of the next frame without taking it (waiting for one).
// Call with receiveLock held. A frame too short for a header, or of no known
// kind, is dropped: FrameMalformed.
osErrorT OsConnectionFramePeek(osConnectionRecordT &connection, osFrameHeaderT *header);
// Drops the next frame unread.
void OsConnectionFrameDiscard(osConnectionRecordT &connection);
// Answers the frame of `sequence`.
void OsConnectionFrameAnswer(osConnectionRecordT &connection, uint32_t sequence, osErrorT status);

// A record for a connection end received from elsewhere.
osErrorT OsConnectionImport(osFdT data, osFdT ack, std::shared_ptr<osRecordT> *record);
