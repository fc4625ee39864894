// Named interfaces: the AddressSpace's interface list, client registration
// and the publication of server components.
#include <cstring>

#include "svr_communication.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_interface";

namespace {

constexpr uint32_t interfaceSerialLimit_f = 0x01000000;
constexpr uint32_t registrationRetryMs_f = 1000;

utlContainerT *serverInterfacesPt_f = nullptr;
osObjectT serverInterfaceListLockSemaphore_f = 0;
uint32_t interfaceSerial_f = 0;

uint32_t nameMatch(const void *item, const void *key)
{
    const int result = std::strcmp(static_cast<const svrIfaceRecordT *>(item)->name,
                                   static_cast<const char *>(key));
    if (result == 0)
        return UTL_COMPARE_EQUAL;
    return result > 0 ? UTL_COMPARE_GREATER : UTL_COMPARE_LESS;
}

svrIfaceRecordT *findByName(const char *name)
{
    char field[SVR_THREAD_NAME_MAX + 1];
    SvrNameCopy(field, name);
    // The list is ordered by handle: a search by name visits every record.
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, serverInterfacesPt_f, UTL_ITERATOR_FORWARD);
    svrIfaceRecordT *found = nullptr;
    while (auto *record = static_cast<svrIfaceRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
        if (nameMatch(record, field) == UTL_COMPARE_EQUAL) {
            found = record;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return found;
}

uint64_t monotonicMs()
{
    const osTimeT now = OsTimeNow();
    return static_cast<uint64_t>(now.seconds) * 1000 +
           ((static_cast<uint64_t>(now.fraction) * 1000) >> 32);
}

svrHandleT interfaceHandleAllocate()
{
    interfaceSerial_f += 1;
    if (interfaceSerial_f >= interfaceSerialLimit_f)
        interfaceSerial_f = 1;
    return (SVR_HANDLE_TYPE_INTERFACE << 24) | interfaceSerial_f;
}

// Under the list lock: the record of the name, made and listed when new.
svrStatusT recordGetOrAdd(const char *name, uint32_t version, svrIfaceRecordT **recordOut)
{
    if (svrIfaceRecordT *existing = findByName(name)) {
        *recordOut = existing;
        return SVR_STATUS_SUCCESS;
    }
    auto *record = static_cast<svrIfaceRecordT *>(UtlMallocNoTrap(sizeof(svrIfaceRecordT)));
    if (record == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *record = {};
    record->apiVersion = SVR_API_VERSION_2;
    record->handle = interfaceHandleAllocate();
    record->version = version;
    SvrNameCopy(record->name, name);
    if (OsSemaphoreCreateBinary(&record->mgmtConnSemaphore) != Success) {
        UtlFree(record);
        return SVR_STATUS_OS_ERROR;
    }
    const svrStatusT status =
        SvrContainerStatusConvert(UtlContainerSortedAdd(serverInterfacesPt_f, record));
    if (status != SVR_STATUS_SUCCESS) {
        OsObjectClose(record->mgmtConnSemaphore);
        UtlFree(record);
        return status;
    }
    *recordOut = record;
    return SVR_STATUS_SUCCESS;
}

}  // namespace

void SvrInterfaceListInitialise()
{
    // Main creates the list before the framework starts; the framework's own
    // start-up step must not replace it and lose the records made meanwhile.
    if (serverInterfacesPt_f != nullptr)
        return;
    serverInterfacesPt_f = UtlContainerSortedCreate(UtlCompareFirstWord);
    UTL_ASSERT_TRUE(serverInterfacesPt_f != ((void *)0));
    UTL_ASSERT_OS(OsSemaphoreCreateBinary( &serverInterfaceListLockSemaphore_f ));
}

void SvrIfaceInitialise() { SvrInterfaceListInitialise(); }

svrStatusT SvrIfaceServerProcure(svrIfaceRecordT *record, uint32_t waitMs)
{
    UTL_ASSERT_OS(OsSemaphoreWait( record->mgmtConnSemaphore ));
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (record->managementConnection == 0) {
        osObjectT connection = 0;
        if (OsResourceRequestWait(record->name, nullptr, waitMs, &connection) == Success)
            record->managementConnection = connection;
        else
            status = SVR_STATUS_SERVER_UNAVAILABLE;
    }
    OsSemaphoreRelease(record->mgmtConnSemaphore);
    return status;
}

svrStatusT SvrIfaceRegisterServerInterfaceV2(const char *name, uint32_t version,
                                             svrHandleT *interfaceHandle,
                                             const svrClientApiV2T **clientApi)
{
    if (name == nullptr || name[0] == '\0')
        return SVR_STATUS_INVALID_PARAMETER;
    if (interfaceHandle == nullptr || clientApi == nullptr)
        return SVR_STATUS_NULL_POINTER;
    if (serverInterfacesPt_f == nullptr)
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;

    if (OsSemaphoreWait(serverInterfaceListLockSemaphore_f) != Success)
        return SVR_STATUS_OS_ERROR;
    svrIfaceRecordT *record = nullptr;
    const svrStatusT status = recordGetOrAdd(name, version, &record);
    OsSemaphoreRelease(serverInterfaceListLockSemaphore_f);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    // Every registrant of the name waits until its server exists, asking
    // again once a second; the list stays free for other names meanwhile.
    // Each ask waits for the name's registration for the rest of its second,
    // so a server that registers meanwhile is taken the moment it does and
    // never later than the next whole-second ask would have taken it; an ask
    // answered at once (no broker yet, a refusal) sleeps out its second, so
    // the asks never come faster than once a second either.
    for (;;) {
        const uint64_t asked = monotonicMs();
        if (SvrIfaceServerProcure(record, registrationRetryMs_f) == SVR_STATUS_SUCCESS)
            break;
        const uint64_t spent = monotonicMs() - asked;
        if (spent < registrationRetryMs_f)
            OsSleepMicroseconds(static_cast<uint32_t>(registrationRetryMs_f - spent) * 1000);
    }

    *interfaceHandle = record->handle;
    *clientApi = &svrApiV2_g.client;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrIfaceRegisterServerInterface(const char *name, uint32_t version,
                                           svrHandleT *interfaceHandle,
                                           const svrClientApiV1T **clientApi)
{
    svrHandleT handle = 0;
    const svrClientApiV2T *apiV2 = nullptr;
    const svrStatusT status = SvrIfaceRegisterServerInterfaceV2(
        name, version, interfaceHandle == nullptr ? nullptr : &handle,
        clientApi == nullptr ? nullptr : &apiV2);
    svrIfaceRecordT *record = SvrIfaceRecordFind(handle);
    if (record == nullptr) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        if (clientApi != nullptr)
            *clientApi = nullptr;
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    record->apiVersion = SVR_API_VERSION_1;
    *interfaceHandle = handle;
    *clientApi = &svrApiV1_g.client;
    return status;
}

svrIfaceRecordT *SvrIfaceRecordFind(svrHandleT interfaceHandle)
{
    if (serverInterfacesPt_f == nullptr || interfaceHandle == 0)
        return nullptr;
    if (OsSemaphoreWait(serverInterfaceListLockSemaphore_f) != Success)
        return nullptr;
    auto *record = static_cast<svrIfaceRecordT *>(
        UtlContainerSortedGetByKey(serverInterfacesPt_f, &interfaceHandle, UtlMatchFirstWord));
    OsSemaphoreRelease(serverInterfaceListLockSemaphore_f);
    return record;
}

void SvrIfaceManagementConnectionDrop(svrIfaceRecordT *serverInterfacePt)
{
    UTL_ASSERT_OS(OsSemaphoreWait( serverInterfacePt->mgmtConnSemaphore ));
    if (serverInterfacePt->managementConnection != 0) {
        OsObjectClose(serverInterfacePt->managementConnection);
        serverInterfacePt->managementConnection = 0;
    }
    OsSemaphoreRelease(serverInterfacePt->mgmtConnSemaphore);
}

svrStatusT SvrIfaceComponentPublish(svrComponentT *component)
{
    svrThreadContextT *context = component->threadContextPt;
    auto *record = static_cast<svrMgmtRecordT *>(UtlMallocNoTrap(sizeof(svrMgmtRecordT)));
    if (record == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *record = {};
    record->componentHandle = component->handle;
    record->component = component;

    osObjectT published = 0;
    const osErrorT error = OsConnectionCreatePair(&record->connection, &published);
    if (error != Success) {
        UtlFree(record);
        return SvrOsErrorKeep(context, error);
    }
    record->event = SvrEventCreate(context, SVR_EVENT_KIND_MANAGEMENT, context->priority,
                                   record->connection, &record->descriptor,
                                   SvrCommManagementEventHandle,
                                   reinterpret_cast<uintptr_t>(record));
    if (record->event == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;

    OsResourceDelete(component->name, nullptr);
    const osErrorT registerError = OsResourceRegisterLinkable(component->name, published, nullptr);
    if (registerError != Success)
        return SvrOsErrorKeep(context, registerError);
    return SvrContainerStatusConvert(
        UtlContainerSortedAdd(context->managementConnectionTable, record));
}
