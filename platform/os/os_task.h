// Task records: one pthread each, created halted. Internal to the
// operating-system layer.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <pthread.h>

#include "os.h"
#include "os_object.h"

struct osActivitySetT;

struct osTaskRecordT : osRecordT {
    osTaskRecordT() : osRecordT(osKindT::Task) {}

    // 1 while the task may run, 0 while it is halted (futex word).
    std::atomic<uint32_t> gate{0};
    // The thread's Linux id, published by the thread itself (futex word).
    std::atomic<uint32_t> tid{0};
    osTaskEntryT entry = nullptr;
    uintptr_t argument = 0;

    std::mutex lock;  // guards the fields below
    pthread_t thread{};
    bool threadLive = false;  // the thread exists and has not finished
    osObjectT number = 0;     // the number OsThreadCurrent answers with
    char name[OS_TASK_NAME_MAX + 1] = {};
    uint32_t priority = 0;
    uintptr_t identification = 0;
    uint32_t setting = 0;
    std::shared_ptr<osActivitySetT> activities;  // created on first use
};

// The calling thread's task record; a thread the layer did not create is
// adopted (given a record and an object number) on first use. nullptr only
// when the record cannot be made.
std::shared_ptr<osTaskRecordT> OsTaskCurrentRecord();
