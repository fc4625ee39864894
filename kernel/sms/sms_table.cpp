// The AddressSpace table: entries sorted by name, each with the threads that
// registered with the software manager, and the counters phase 2 and the
// restarts read.
#include "sms_table.h"
#include "utl_memory.h"
#include "utl_string.h"

static utlContainerT *smsAddressSpaces_f = nullptr;
static uint32_t smsRegisteredThreadCount_f = 0;
static uint32_t smsSystemImageCount_f = 0;

// Orders entries, and entries against names, by name without regard to case.
static uint32_t smsNameCompare_f(const void *item, const void *key)
{
    const int32_t difference =
        UtlStringCaseCompare(static_cast<const char *>(item), static_cast<const char *>(key));
    if (difference > 0)
        return UTL_COMPARE_GREATER;
    return difference == 0 ? UTL_COMPARE_EQUAL : UTL_COMPARE_LESS;
}

static uint32_t smsIdMatch_f(const void *item, const void *key)
{
    return static_cast<const smsAddressSpaceEntryT *>(item)->addressSpaceId ==
                   *static_cast<const uint32_t *>(key)
               ? UTL_COMPARE_EQUAL
               : UTL_COMPARE_NO_MATCH;
}

static void smsObjectClose_f(osObjectT object)
{
    if (object != 0)
        OsObjectClose(object);
}

void SmsThreadEntryFree(smsThreadEntryT *thread)
{
    smsObjectClose_f(thread->thread);
    smsObjectClose_f(thread->unloadSemaphore);
    UtlFree(thread);
}

static void smsStopTimerExpiry_f(svrHandleT timer, uintptr_t argument)
{
    SmsStopComplete(reinterpret_cast<smsAddressSpaceEntryT *>(argument), TRUE);
}

// A new entry, in the table; nullptr (objects left to the caller) when its
// timer or its place cannot be had.
static smsAddressSpaceEntryT *smsEntryCreate_f(const char *name, uint32_t addressSpaceId,
                                               osObjectT addressSpace, BOOL inSystemImage)
{
    auto *entry = static_cast<smsAddressSpaceEntryT *>(UtlMalloc(sizeof(smsAddressSpaceEntryT)));
    *entry = {};
    UtlStringCopyBounded(entry->name, name, SMS_ADDRESS_SPACE_NAME_MAX);
    entry->addressSpaceId = addressSpaceId;
    entry->inSystemImage = inSystemImage;
    entry->threads = UtlContainerListCreate();
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (!inSystemImage)
        status = smsSvrApiPt_g->timers.TimerCreate(SMS_STOP_TIMER_MS, FALSE, smsStopTimerExpiry_f,
                                                   reinterpret_cast<uintptr_t>(entry),
                                                   &entry->stopTimer);
    if (status == SVR_STATUS_SUCCESS &&
        UtlContainerSortedAdd(smsAddressSpaces_f, entry) == UTL_CONTAINER_STATUS_OK) {
        entry->addressSpace = addressSpace;
        if (inSystemImage)
            ++smsSystemImageCount_f;
        return entry;
    }
    if (entry->stopTimer != 0)
        smsSvrApiPt_g->timers.TimerDelete(entry->stopTimer);
    UtlContainerListDestroy(entry->threads);
    UtlFree(entry);
    return nullptr;
}

void SmsAddressSpaceEntryDestroy(smsAddressSpaceEntryT *entry)
{
    UtlContainerSortedRemoveByKey(smsAddressSpaces_f, entry, nullptr);
    if (entry->inSystemImage)
        --smsSystemImageCount_f;
    if (entry->stopTimer != 0)
        smsSvrApiPt_g->timers.TimerDelete(entry->stopTimer);
    while (auto *thread = static_cast<smsThreadEntryT *>(UtlContainerListRemoveHead(entry->threads)))
        SmsThreadEntryFree(thread);
    UtlContainerListDestroy(entry->threads);
    smsObjectClose_f(entry->addressSpace);
    UtlFree(entry);
}

svrStatusT SmsThreadRegister(osObjectT thread, osObjectT addressSpace, const char *name,
                             BOOL inSystemImage, osObjectT unloadSemaphore)
{
    uint32_t addressSpaceId = 0;
    uint32_t threadId = 0;
    uint32_t unused = 0;
    if (OsTaskIdentityGet(addressSpace, &addressSpaceId, &unused) != Success ||
        OsTaskIdentityGet(thread, &unused, &threadId) != Success) {
        smsObjectClose_f(thread);
        smsObjectClose_f(addressSpace);
        smsObjectClose_f(unloadSemaphore);
        return SVR_STATUS_INVALID_PARAMETER;
    }

    smsAddressSpaceEntryT *entry = SmsAddressSpaceFind(name);
    if (entry == nullptr)
        entry = smsEntryCreate_f(name, addressSpaceId, addressSpace, inSystemImage);
    else
        smsObjectClose_f(addressSpace);
    if (entry == nullptr) {
        smsObjectClose_f(thread);
        smsObjectClose_f(addressSpace);
        smsObjectClose_f(unloadSemaphore);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }

    auto *threadEntry = static_cast<smsThreadEntryT *>(UtlMalloc(sizeof(smsThreadEntryT)));
    *threadEntry = {thread, threadId, entry, unloadSemaphore};
    UtlContainerListAddTail(entry->threads, threadEntry);
    ++smsRegisteredThreadCount_f;
    // A thread that starts while its AddressSpace stops is asked at once.
    if (entry->stopCallback != nullptr)
        SmsThreadStopAsk(threadEntry);
    return SVR_STATUS_SUCCESS;
}

void SmsThreadDeregister(const char *name, uint32_t threadId)
{
    smsAddressSpaceEntryT *entry = SmsAddressSpaceFind(name);
    if (entry == nullptr)
        return;
    utlContainerIteratorT iterator;
    UtlContainerListIteratorCreate(&iterator, entry->threads, UTL_ITERATOR_FORWARD);
    while (auto *thread = static_cast<smsThreadEntryT *>(UtlContainerListIteratorNext(&iterator))) {
        if (thread->threadId == threadId) {
            UtlContainerListIteratorRemoveCurrent(&iterator);
            SmsThreadEntryFree(thread);
            break;
        }
    }
    UtlContainerListIteratorRelease(&iterator);
    // Only a stop that was asked for ends with the last thread: a report
    // alone never unloads an AddressSpace.
    if (UtlContainerListCount(entry->threads) == 0 && entry->stopCallback != nullptr &&
        !entry->unloadWaiting)
        SmsStopComplete(entry, FALSE);
}

smsAddressSpaceEntryT *SmsAddressSpaceFind(const char *name)
{
    if (smsAddressSpaces_f == nullptr || name == nullptr)
        return nullptr;
    return static_cast<smsAddressSpaceEntryT *>(
        UtlContainerSortedGetByKey(smsAddressSpaces_f, name, smsNameCompare_f));
}

smsAddressSpaceEntryT *SmsAddressSpaceFindById(uint32_t addressSpaceId)
{
    if (smsAddressSpaces_f == nullptr)
        return nullptr;
    return static_cast<smsAddressSpaceEntryT *>(
        UtlContainerSortedGetByKey(smsAddressSpaces_f, &addressSpaceId, smsIdMatch_f));
}

smsAddressSpaceEntryT *SmsAddressSpaceNext(const smsAddressSpaceEntryT *previous)
{
    if (smsAddressSpaces_f == nullptr)
        return nullptr;
    if (previous == nullptr)
        return static_cast<smsAddressSpaceEntryT *>(UtlContainerSortedGetFirst(smsAddressSpaces_f));
    return static_cast<smsAddressSpaceEntryT *>(
        UtlContainerSortedGetNextByKey(smsAddressSpaces_f, previous, smsNameCompare_f));
}

// The AddressSpace an image runs as: "kernel.elf" is "system"; otherwise the
// image name up to its first '.'.
static void smsImageAddressSpaceName_f(const char *imageName, char *name)
{
    if (UtlStringCaseEqual(imageName, SMS_KERNEL_IMAGE_NAME)) {
        UtlStringCopyBounded(name, SMS_SYSTEM_ADDRESS_SPACE_NAME, SMS_ADDRESS_SPACE_NAME_MAX);
        return;
    }
    UtlStringCopyBounded(name, imageName, SMS_ADDRESS_SPACE_NAME_MAX);
    if (char *dot = UtlStringFindChar(name, '.'))
        *dot = '\0';
}

BOOL SmsAddressSpacePresent(const char *name)
{
    if (name == nullptr)
        return FALSE;
    char addressSpaceName[SMS_ADDRESS_SPACE_NAME_MAX + 1];
    smsImageAddressSpaceName_f(name, addressSpaceName);
    return SmsAddressSpaceFind(name) != nullptr || SmsAddressSpaceFind(addressSpaceName) != nullptr;
}

uint32_t SmsAddressSpaceCount()
{
    return smsAddressSpaces_f == nullptr ? 0 : UtlContainerSortedCount(smsAddressSpaces_f);
}

uint32_t SmsSystemImageAddressSpaceCount() { return smsSystemImageCount_f; }

uint32_t SmsRegisteredThreadCount() { return smsRegisteredThreadCount_f; }

svrStatusT SmsAddressSpaceTableInitialise()
{
    if (smsAddressSpaces_f != nullptr) {
        while (auto *entry =
                   static_cast<smsAddressSpaceEntryT *>(UtlContainerSortedGetFirst(smsAddressSpaces_f)))
            SmsAddressSpaceEntryDestroy(entry);
        UtlContainerSortedDestroy(smsAddressSpaces_f);
    }
    smsRegisteredThreadCount_f = 0;
    smsSystemImageCount_f = 0;
    SmsStopStateReset();
    smsAddressSpaces_f = UtlContainerSortedCreate(smsNameCompare_f);

    // The kernel image with the Software_Manager thread, which never
    // registers through a request. The objects are copies the entry owns.
    osObjectT addressSpace = 0;
    osObjectT thread = 0;
    if (OsObjectCopy(OsAddressSpaceCurrent(), &addressSpace) != Success)
        return SVR_STATUS_OS_ERROR;
    if (OsObjectCopy(OsThreadCurrent(), &thread) != Success) {
        OsObjectClose(addressSpace);
        return SVR_STATUS_OS_ERROR;
    }
    return SmsThreadRegister(thread, addressSpace, SMS_SYSTEM_ADDRESS_SPACE_NAME, TRUE, 0);
}
