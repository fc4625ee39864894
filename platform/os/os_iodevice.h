// IODevice records: a request/reply channel to a device model and the
// socket on which the model pushes interrupt identifiers. Internal to the
// operating-system layer.
#pragma once

#include <memory>
#include <mutex>

#include "os_fd.h"
#include "os_object.h"

struct osIoDeviceRecordT : osRecordT {
    osIoDeviceRecordT() : osRecordT(osKindT::IoDevice) {}

    std::mutex lock;   // one call at a time on the channel
    osFdT channel;     // requests and replies (SOCK_SEQPACKET)
    osFdT interrupts;  // pending identifiers, 4 bytes a frame (read side)
    osFdT raise;       // the write side; held only by the model's own object
    uint32_t sequence = 0;
};

// True when an interrupt identifier is pending or the model has gone (then
// *status says so); an activity waiting on the device completes then.
bool OsIoDeviceInterruptReady(osIoDeviceRecordT &device, osErrorT *status);

// Opens a further channel to the same model (each holder of a device has a
// channel of its own, so replies never cross) and gives it with a duplicate
// of the interrupt socket, to be passed to another holder.
osErrorT OsIoDeviceExport(osIoDeviceRecordT &device, osFdT *channel, osFdT *interrupts);
// A record for a device received from elsewhere.
osErrorT OsIoDeviceImport(osFdT channel, osFdT interrupts, std::shared_ptr<osRecordT> *record);
