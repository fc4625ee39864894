// The object table of the process: object numbers (from 1) naming records of
// the layer's kinds. Internal to the operating-system layer.
#pragma once

#include <memory>

#include "os_error.h"
#include "os_types.h"

enum class osKindT : uint32_t {
    Task = 1,
    Semaphore,
    Clock,
    Activity,
    Connection,
    IoDevice,
    Watchdog = 0x101,
    WatchdogLink = 0x102,
    TaskReceived = 0x103,   // a task of another process, held by identity
    AddressSpace = 0x104,
    RobustSemaphore = 0x105,  // a binary semaphore whose holder's death frees it
    MemoryRegion = 0x106,     // a region of memory backed by a file
};

// Every record starts with its kind. A record lives while an object number
// or an operation in progress holds it.
struct osRecordT {
    explicit osRecordT(osKindT k) : kind(k) {}
    virtual ~osRecordT() = default;
    osRecordT(const osRecordT &) = delete;
    osRecordT &operator=(const osRecordT &) = delete;

    const osKindT kind;
};

// Enters a record under a new object number.
osErrorT OsObjectInstall(std::shared_ptr<osRecordT> record, osObjectT *object);
// The record of an object number: IllegalObjectNumber when there is none.
osErrorT OsObjectFind(osObjectT object, std::shared_ptr<osRecordT> *record);

// The record of an object number of a given kind: IllegalObjectType when the
// object is of another kind.
template <typename RecordT>
osErrorT OsObjectFindKind(osObjectT object, osKindT kind, std::shared_ptr<RecordT> *record)
{
    std::shared_ptr<osRecordT> found;
    osErrorT error = OsObjectFind(object, &found);
    if (error != Success) {
        return error;
    }
    if (found->kind != kind) {
        return IllegalObjectType;
    }
    *record = std::static_pointer_cast<RecordT>(std::move(found));
    return Success;
}
