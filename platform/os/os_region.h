// Memory regions backed by a file, and robust semaphores on a shared page:
// their records and how they are rebuilt from descriptors passed by another
// process. Internal to the operating-system layer.
#pragma once

#include <memory>
#include <mutex>
#include <pthread.h>

#include "os_fd.h"
#include "os_object.h"

struct osMemoryRegionRecordT : osRecordT {
    osMemoryRegionRecordT() : osRecordT(osKindT::MemoryRegion) {}
    ~osMemoryRegionRecordT() override;

    osFdT file;              // open for reading and writing
    size_t size = 0;         // the file's size when the record was made
    std::mutex mapLock;      // guards base
    void *base = nullptr;    // the mapping of this process, once made
};

// The page every holder of a robust semaphore maps: a process-shared robust
// mutex, so the host marks it when its owner ends without unlocking it.
struct osRobustPageT {
    uint32_t magic;
    pthread_mutex_t mutex;
};

struct osRobustSemaphoreRecordT : osRecordT {
    osRobustSemaphoreRecordT() : osRecordT(osKindT::RobustSemaphore) {}
    ~osRobustSemaphoreRecordT() override;

    osFdT memory;  // the sealed memfd of the page
    osRobustPageT *page = nullptr;
};

// A record for a region received from elsewhere. IllegalDescriptor when the
// descriptor is not a non-empty regular file.
osErrorT OsMemoryRegionImport(osFdT file, std::shared_ptr<osRecordT> *record);
// A record for a robust semaphore received from elsewhere.
// IllegalDescriptor when the memory is not a sealed robust-semaphore page.
osErrorT OsRobustSemaphoreImport(osFdT memory, std::shared_ptr<osRecordT> *record);
