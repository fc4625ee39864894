// The software-manager client against a scripted "SoftwareMgmtService" on a
// framework thread of its own: message contents both ways, the failure
// paths the client must report, and the unload hand-shake.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "sms_interface.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "utl_string.h"

namespace {

// ---------------------------------------------------------------- the test server

const svrApiV2T *api = nullptr;
svrHandleT componentHandle = 0;
// What the requests carried, in order, and the semaphores of the unload
// registrations. Never destroyed: the server thread outlives the tests.
std::string &requestLog = *new std::string;
std::vector<osObjectT> &unloadSemaphores = *new std::vector<osObjectT>;

svrHandleT ReplyCreate()
{
    svrHandleT reply = 0;
    EXPECT_EQ(api->messages.MsgCreate(&reply), SVR_STATUS_SUCCESS);
    return reply;
}

void Reply(svrHandleT transaction, svrHandleT reply)
{
    api->MsgSend(transaction, reply);
    api->transactions.TransactionStop(transaction);
}

void AddNamedRecord(svrHandleT message, const char *name, uint32_t size)
{
    std::vector<uint8_t> image(size, 0);
    std::memcpy(image.data(), name, std::strlen(name) + 1);
    api->messages.MsgAddStructure(message, image.data(), size);
}

void AddPartition(svrHandleT message, const char *name, std::vector<const char *> threads)
{
    smsPartitionInfoT info{};
    UtlStringCopyBounded(info.name, name, sizeof info.name - 1);
    info.memorySize = 4096;
    info.memoryInUse = 1024;
    uint8_t image[SMS_PARTITION_RECORD_SIZE];
    SmsPartitionInfoEncode(&info, image);
    api->messages.MsgAddStructure(message, image, sizeof image);
    uint32_t id = 100;
    for (const char *thread : threads) {
        smsThreadInfoT record{};
        UtlStringCopyBounded(record.name, thread, sizeof record.name - 1);
        UtlStringCopyBounded(record.state, "Pended", sizeof record.state - 1);
        record.priority = 127;
        record.threadId = id++;
        uint8_t threadImage[SMS_THREAD_RECORD_SIZE];
        SmsThreadInfoEncode(&record, threadImage);
        api->messages.MsgAddStructure(message, threadImage, sizeof threadImage);
    }
}

void InstallSet(svrHandleT transaction, svrHandleT request)
{
    valueT kind = 0;
    uint8_t image[SMS_INSTALL_RECORD_SIZE];
    api->messages.MsgRemoveValue(request, &kind);
    api->messages.MsgRemoveStructure(request, image, sizeof image);
    api->messages.MsgClose(request);
    smsInstallInfoT record;
    SmsInstallInfoDecode(image, &record);
    const svrHandleT reply = ReplyCreate();
    if (std::strcmp(record.releaseFileName, "bad.rel") == 0) {
        api->messages.MsgAddValue(reply, 7);
        api->messages.MsgAddValue(reply, 42);
    } else {
        requestLog += "1:" + std::to_string(kind) + ":" + record.releaseFileName + ":" +
                      record.helpFileName + ";";
        api->messages.MsgAddValue(reply, 0);
    }
    Reply(transaction, reply);
}

// The current install has a record; any other kind answers a bare status.
void InstallGet(svrHandleT transaction, svrHandleT request)
{
    valueT kind = 0;
    api->messages.MsgRemoveValue(request, &kind);
    api->messages.MsgClose(request);
    const svrHandleT reply = ReplyCreate();
    if (kind == SMS_INSTALL_CURRENT) {
        smsInstallInfoT record{};
        record.firstWord = 5;
        std::strcpy(record.releaseFileName, "current.rel");
        std::strcpy(record.guiFileName, "gui.zip");
        uint8_t image[SMS_INSTALL_RECORD_SIZE];
        SmsInstallInfoEncode(&record, image);
        api->messages.MsgAddStructure(reply, image, sizeof image);
    } else {
        api->messages.MsgAddValue(reply, SMS_STATUS_NOT_AVAILABLE);
    }
    Reply(transaction, reply);
}

void BootConfigSet(svrHandleT transaction, svrHandleT request)
{
    char name[64] = "";
    api->messages.MsgRemoveStringBounded(request, name, sizeof name);
    api->messages.MsgClose(request);
    requestLog += std::string("3:") + name + ";";
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddValue(reply, 0);
    Reply(transaction, reply);
}

// stored TRUE: the request log; FALSE: a failure without a name.
void NameQuery(svrHandleT transaction, svrHandleT request)
{
    BOOL stored = FALSE;
    api->messages.MsgRemoveBoolean(request, &stored);
    api->messages.MsgClose(request);
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddValue(reply, stored ? 0 : 6);
    if (stored)
        api->messages.MsgAddString(reply, requestLog.c_str());
    Reply(transaction, reply);
}

// A reply without the record (the software manager could not read it).
void SystemRecordGet(svrHandleT transaction, svrHandleT request)
{
    api->messages.MsgClose(request);
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddValue(reply, SMS_STATUS_NOT_AVAILABLE);
    Reply(transaction, reply);
}

void ReleaseContentsGet(svrHandleT transaction, svrHandleT request)
{
    api->messages.MsgClose(request);
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddValue(reply, 0);
    AddNamedRecord(reply, "b.img", SMS_RELEASE_CONTENT_RECORD_SIZE);
    AddNamedRecord(reply, "A.img", SMS_RELEASE_CONTENT_RECORD_SIZE);
    AddNamedRecord(reply, "c.img", SMS_RELEASE_CONTENT_RECORD_SIZE);
    api->messages.MsgAddValue(reply, 99);  // not a record: the list ends here
    AddNamedRecord(reply, "d.img", SMS_RELEASE_CONTENT_RECORD_SIZE);
    Reply(transaction, reply);
}

void PackageListGet(svrHandleT transaction, svrHandleT request)
{
    api->messages.MsgClose(request);
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddValue(reply, 10);
    Reply(transaction, reply);
}

void PackageInfoGet(svrHandleT transaction, svrHandleT request)
{
    api->messages.MsgClose(request);
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddValue(reply, 0);
    AddNamedRecord(reply, "x.pkg", SMS_PACKAGE_RECORD_SIZE);
    Reply(transaction, reply);
}

void UnloadRegister(svrHandleT transaction, svrHandleT request)
{
    char addressSpace[SMS_PARTITION_NAME_SIZE] = "";
    BOOL inSystemImage = TRUE;
    osObjectT addressSpaceObject = 0;
    osObjectT task = 0;
    osObjectT semaphore = 0;
    api->messages.MsgRemoveStringBounded(request, addressSpace, sizeof addressSpace);
    api->messages.MsgRemoveBoolean(request, &inSystemImage);
    api->messages.MsgRemoveOsObject(request, &addressSpaceObject);
    api->messages.MsgRemoveOsObject(request, &task);
    api->messages.MsgRemoveOsObject(request, &semaphore);
    api->messages.MsgClose(request);
    api->transactions.TransactionStop(transaction);

    uint32_t pid = 0;
    uint32_t tid = 0;
    uint32_t unused = 0;
    char taskName[OS_TASK_NAME_MAX + 1] = "?";
    OsTaskIdentityGet(addressSpaceObject, &pid, &unused);
    OsTaskIdentityGet(task, &unused, &tid);
    OsTaskIdentityNameGet(task, taskName, sizeof taskName);
    requestLog += std::string("15:") + addressSpace + ":" + std::to_string(inSystemImage) + ":" +
                  (pid == OsAddressSpaceUniqueIdGet() ? "pid" : "other") + ":" + taskName + ":" +
                  std::to_string(tid) + ";";
    unloadSemaphores.push_back(semaphore);
    OsObjectClose(addressSpaceObject);
    OsObjectClose(task);
}

// One-way requests whose only content is an optional string.
void OneWayLogged(svrHandleT transaction, svrHandleT request)
{
    svrMsgTransHeaderT header{};
    SvrMsgTransHeaderGet(request, &header);
    char text[64] = "-";
    api->messages.MsgRemoveStringBounded(request, text, sizeof text);
    valueT value = 0;
    const bool hasValue = api->messages.MsgRemoveValue(request, &value) == SVR_STATUS_SUCCESS;
    api->messages.MsgClose(request);
    api->transactions.TransactionStop(transaction);
    requestLog += std::to_string(header.primitive) + ":" + text +
                  (hasValue ? ":" + std::to_string(value) : "") + ";";
    if (header.primitive == SMS_PRIM_PARTITION_STOP) {
        for (osObjectT semaphore : unloadSemaphores)
            OsSemaphoreRelease(semaphore);
    }
}

void CpuGet(svrHandleT transaction, svrHandleT request)
{
    api->messages.MsgClose(request);
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddBoolean(reply, FALSE);  // no sample yet
    Reply(transaction, reply);
}

void MemoryGet(svrHandleT transaction, svrHandleT request)
{
    api->messages.MsgClose(request);
    const smsMemoryInfoT record{262144, 2000, 3000};
    uint8_t image[SMS_MEMORY_RECORD_SIZE];
    SmsMemoryInfoEncode(&record, image);
    const svrHandleT reply = ReplyCreate();
    api->messages.MsgAddBoolean(reply, TRUE);
    api->messages.MsgAddStructure(reply, image, sizeof image);
    Reply(transaction, reply);
}

// "none": status 0 and count 0. Otherwise two partitions, one a message.
void PartitionListGet(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_PARTITION_NAME_SIZE] = "";
    api->messages.MsgRemoveStringBounded(request, name, sizeof name);
    api->messages.MsgClose(request);
    svrHandleT reply = ReplyCreate();
    api->messages.MsgAddValue(reply, 0);
    if (std::strcmp(name, "none") == 0) {
        api->messages.MsgAddValue(reply, 0);
        Reply(transaction, reply);
        return;
    }
    api->messages.MsgAddValue(reply, 2);
    AddPartition(reply, "system", {"Software_Manager", "kernel_main"});
    api->MsgSend(transaction, reply);
    reply = ReplyCreate();
    AddPartition(reply, "Quillon", {"Main", "CLI_Shell", "cli_agent"});
    Reply(transaction, reply);
}

void OnStartup(const void *serverApi)
{
    api = static_cast<const svrApiV2T *>(serverApi);
    const struct {
        uint16_t primitive;
        bool twoWay;
        svrRequestHandlerT handler;
    } handlers[] = {
        {SMS_PRIM_INSTALL_INFO_SET, true, InstallSet},
        {SMS_PRIM_INSTALL_INFO_GET, true, InstallGet},
        {SMS_PRIM_BOOT_CONFIG_SET, true, BootConfigSet},
        {SMS_PRIM_NAME_QUERY, true, NameQuery},
        {SMS_PRIM_SYSTEM_RECORD_GET, true, SystemRecordGet},
        {SMS_PRIM_RELEASE_CONTENTS_GET, true, ReleaseContentsGet},
        {SMS_PRIM_PACKAGE_LIST_GET, true, PackageListGet},
        {SMS_PRIM_PACKAGE_INFO_GET, true, PackageInfoGet},
        {SMS_PRIM_UNLOAD_REGISTER, false, UnloadRegister},
        {SMS_PRIM_UNLOAD_READY, false, OneWayLogged},
        {SMS_PRIM_CPU_UTILISATION_GET, true, CpuGet},
        {SMS_PRIM_CPU_UTILISATION_RESET, false, OneWayLogged},
        {SMS_PRIM_MEMORY_INFO_GET, true, MemoryGet},
        {SMS_PRIM_PARTITION_LIST_GET, true, PartitionListGet},
        {SMS_PRIM_PARTITION_STOP, false, OneWayLogged},
        {SMS_PRIM_RESTART, false, OneWayLogged},
        {SMS_PRIM_RESTART_WITH_CONFIG, false, OneWayLogged},
        {SMS_PRIM_NO_OP, false, OneWayLogged},
    };
    for (const auto &entry : handlers) {
        const svrStatusT status =
            entry.twoWay ? api->transactions.TransactionRegisterTwoWay(componentHandle,
                                                                       entry.primitive, entry.handler)
                         : api->transactions.TransactionRegisterOneWay(componentHandle,
                                                                       entry.primitive, entry.handler);
        EXPECT_EQ(status, SVR_STATUS_SUCCESS);
    }
}

const svrRequiredInterfaceT testServer = {OnStartup, nullptr, nullptr, nullptr, nullptr};

// ---------------------------------------------------------------- the client side

std::atomic<int> unloadCallbacks{0};
void MainUnload() { ++unloadCallbacks; }

// The server's request log, read through the name query.
std::string ServerLog()
{
    char buffer[2048] = "";
    EXPECT_EQ(SmsNameQuery(buffer, sizeof buffer, TRUE), SMS_STATUS_SUCCESS);
    return buffer;
}

// Runs body on a task of the given name made a framework thread; bounded.
void RunOnNamedThread(const char *name, const std::function<void()> &body)
{
    struct job {
        std::function<void()> body;
        std::promise<void> done;
    } work{body, {}};
    auto entry = [](uintptr_t argument) {
        auto *w = reinterpret_cast<job *>(argument);
        if (SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK) == SVR_STATUS_SUCCESS)
            w->body();
        w->done.set_value();
    };
    osObjectT task = 0;
    ASSERT_EQ(OsTaskCreate(entry, reinterpret_cast<uintptr_t>(&work), 100, 0, name, &task), Success);
    ASSERT_EQ(OsTaskRun(task), Success);
    ASSERT_EQ(work.done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

class SmsInterface : public ::testing::Test {
protected:
    // The process plays the kernel's part for the start-up semaphores, runs
    // the test server on the thread "Software_Manager" and registers the
    // test's main thread as a non-framework thread with an unload callback.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t serverThread = 0;
        ASSERT_EQ(SvrThreadCreate(SMS_THREAD_NAME, 120, 0, 0, 0, 0, &serverThread),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreateV2(serverThread, SMS_INTERFACE_NAME, SMS_INTERFACE_VERSION,
                                       &testServer, &componentHandle),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(SmsInterfaceInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, MainUnload), SVR_STATUS_SUCCESS);
    }
};

TEST_F(SmsInterface, SecondInitialiseGivesFalse) { EXPECT_FALSE(SmsInterfaceInitialise()); }

TEST_F(SmsInterface, InstallRecordsAndTheirFailures)
{
    smsInstallInfoT record{};
    std::strcpy(record.releaseFileName, "r1.rel");
    std::strcpy(record.helpFileName, "help.zip");
    uint32_t detail = 0xAAAA;
    EXPECT_EQ(SmsInstallInfoSet(SMS_INSTALL_PREFERRED, &record, &detail), SMS_STATUS_SUCCESS);
    EXPECT_EQ(detail, 0xAAAAu);
    const smsInstallInfoT empty{};
    EXPECT_EQ(SmsInstallInfoSet(SMS_INSTALL_TEMPORARY, &empty, &detail), SMS_STATUS_SUCCESS);
    std::strcpy(record.releaseFileName, "bad.rel");
    EXPECT_EQ(SmsInstallInfoSet(SMS_INSTALL_FALLBACK, &record, &detail), 7u);
    EXPECT_EQ(detail, 42u);
    EXPECT_NE(ServerLog().find("1:1:r1.rel:help.zip;1:0::;"), std::string::npos);

    smsInstallInfoT current{};
    ASSERT_EQ(SmsInstallInfoGet(SMS_INSTALL_CURRENT, &current), SMS_STATUS_SUCCESS);
    EXPECT_EQ(current.firstWord, 5u);
    EXPECT_STREQ(current.releaseFileName, "current.rel");
    EXPECT_STREQ(current.guiFileName, "gui.zip");

    // A reply without the record is a failure and the caller's record stays.
    smsInstallInfoT untouched{};
    std::strcpy(untouched.releaseFileName, "keep");
    EXPECT_EQ(SmsInstallInfoGet(SMS_INSTALL_PREFERRED, &untouched), SMS_STATUS_RECORD_MISSING);
    EXPECT_STREQ(untouched.releaseFileName, "keep");

    smsSystemRecordT system;
    std::memset(system.bytes, 0x5A, sizeof system.bytes);
    EXPECT_EQ(SmsSystemRecordGet(&system), SMS_STATUS_RECORD_MISSING);
    EXPECT_EQ(system.bytes[0], 0x5A);
}

TEST_F(SmsInterface, NullPointersGiveThreeWithoutTransaction)
{
    uint32_t detail = 0;
    EXPECT_EQ(SmsInstallInfoSet(0, nullptr, &detail), SMS_STATUS_NULL_POINTER);
    EXPECT_EQ(SmsInstallInfoGet(0, nullptr), SMS_STATUS_NULL_POINTER);
    EXPECT_EQ(SmsBootConfigSet(nullptr), SMS_STATUS_NULL_POINTER);
    EXPECT_EQ(SmsNameQuery(nullptr, 10, TRUE), SMS_STATUS_NULL_POINTER);
    EXPECT_EQ(SmsSystemRecordGet(nullptr), SMS_STATUS_NULL_POINTER);
    EXPECT_EQ(SmsPartitionListGet(nullptr, nullptr), SMS_STATUS_NULL_POINTER);
    EXPECT_FALSE(SmsCpuUtilisationGet(nullptr));
}

TEST_F(SmsInterface, NamesAndBootConfiguration)
{
    EXPECT_EQ(SmsBootConfigSet("boot.cfg"), SMS_STATUS_SUCCESS);
    char name[8] = "same";
    EXPECT_EQ(SmsNameQuery(name, sizeof name, FALSE), 6u);
    EXPECT_STREQ(name, "same");
    EXPECT_NE(ServerLog().find("3:boot.cfg;"), std::string::npos);
}

TEST_F(SmsInterface, ListsAreOrderedByNameAndEndAtTheFirstOtherElement)
{
    utlContainerT *list = nullptr;
    ASSERT_EQ(SmsReleaseContentsGet("r1.rel", &list), SMS_STATUS_SUCCESS);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(UtlContainerSortedCount(list), 3u);
    const char *expected[] = {"A.img", "b.img", "c.img"};
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
    for (const char *name : expected) {
        auto *record = static_cast<smsReleaseContentT *>(UtlContainerSortedIteratorNext(&iterator));
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char *>(record->image), name);
    }
    UtlContainerSortedIteratorRelease(&iterator);
    SmsReleaseContentsFree(&list);
    EXPECT_EQ(list, nullptr);

    list = reinterpret_cast<utlContainerT *>(0x1);
    EXPECT_EQ(SmsPackageListGet(&list), 10u);
    EXPECT_EQ(list, reinterpret_cast<utlContainerT *>(0x1));  // no list on failure

    smsPackageRecordT package{};
    EXPECT_EQ(SmsPackageInfoGet("x.pkg", &package), SMS_STATUS_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<const char *>(package.image), "x.pkg");
}

TEST_F(SmsInterface, PartitionListAcrossSeveralReplies)
{
    utlContainerT *list = nullptr;
    EXPECT_EQ(SmsPartitionListGet("none", &list), SMS_STATUS_PARTITION_LIST_EMPTY);
    EXPECT_EQ(list, nullptr);

    ASSERT_EQ(SmsPartitionListGet(nullptr, &list), SMS_STATUS_SUCCESS);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(UtlContainerSortedCount(list), 2u);
    auto *first = static_cast<smsPartitionRecordT *>(UtlContainerSortedGetFirst(list));
    auto *last = static_cast<smsPartitionRecordT *>(UtlContainerSortedGetLast(list));
    smsPartitionInfoT info{};
    SmsPartitionInfoDecode(first->image, &info);
    EXPECT_STREQ(info.name, "Quillon");
    EXPECT_EQ(info.memorySize, 4096u);
    EXPECT_EQ(info.memoryInUse, 1024u);
    ASSERT_EQ(UtlContainerSortedCount(first->threads), 3u);
    // Case is ignored: "cli_agent" sorts before "CLI_Shell".
    smsThreadInfoT thread{};
    SmsThreadInfoDecode(static_cast<smsThreadRecordT *>(UtlContainerSortedGetFirst(first->threads))->image,
                        &thread);
    EXPECT_STREQ(thread.name, "cli_agent");
    EXPECT_STREQ(thread.state, "Pended");
    EXPECT_EQ(thread.priority, 127u);
    EXPECT_EQ(thread.threadId, 102u);
    SmsPartitionInfoDecode(last->image, &info);
    EXPECT_STREQ(info.name, "system");
    EXPECT_EQ(UtlContainerSortedCount(last->threads), 2u);
    SmsPartitionListFree(&list);
    EXPECT_EQ(list, nullptr);
}

TEST_F(SmsInterface, UtilisationBeforeTheFirstSampleLeavesTheRecord)
{
    smsCpuUtilisationT cpu{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(SmsCpuUtilisationGet(&cpu));
    EXPECT_EQ(cpu.maximumSinceStart, 1u);
    EXPECT_EQ(cpu.averageLast10Seconds, 6u);

    smsMemoryInfoT memory{};
    ASSERT_TRUE(SmsMemoryInfoGet(&memory));
    EXPECT_EQ(memory.totalKb, 262144u);
    EXPECT_EQ(memory.partitionsInUse, 2000u);
    EXPECT_EQ(memory.partitionsSize, 3000u);
}

TEST_F(SmsInterface, OneWayRequestsCarryTheirContents)
{
    SmsNoOpSend();
    SmsCpuUtilisationReset();
    SmsRestartWithConfig(nullptr);
    SmsRestartWithConfig("alt.cfg");
    SmsRestart();
    EXPECT_NE(ServerLog().find("30:-;18:-;29:-;29:alt.cfg;28:-;"), std::string::npos);
}

TEST_F(SmsInterface, SoftwareManagerThreadInAnyCaseSendsNoRegistration)
{
    svrHandleT ownEvent = 0;
    RunOnNamedThread("software_MANAGER", [&] {
        EXPECT_EQ(SmsUnloadRegister(), SVR_STATUS_SUCCESS);
        ownEvent = SmsOwnUnloadEventGet();
    });
    EXPECT_NE(ownEvent, 0u);
    RunOnNamedThread("Unload_Worker", [] { EXPECT_EQ(SmsUnloadRegister(), SVR_STATUS_SUCCESS); });
    const std::string log = ServerLog();
    EXPECT_EQ(log.find("software_MANAGER"), std::string::npos);
    EXPECT_EQ(log.find("Software_Manager"), std::string::npos);
    EXPECT_NE(log.find(":Unload_Worker:"), std::string::npos);
    EXPECT_NE(log.find("15:Quillon:0:pid:"), std::string::npos);
}

// The process's own object stays open for every other user of it: another
// thread may be adding it to a message of its own at the same moment.
TEST_F(SmsInterface, RegistrationLeavesTheProcessObjectOpen)
{
    const osObjectT addressSpace = OsAddressSpaceCurrent();
    ASSERT_NE(addressSpace, 0u);
    RunOnNamedThread("Unload_Worker", [] { EXPECT_EQ(SmsUnloadRegister(), SVR_STATUS_SUCCESS); });
    osObjectT copy = 0;
    EXPECT_EQ(OsObjectCopy(addressSpace, &copy), Success);
    OsObjectClose(copy);
}

// The test's main thread registered with an unload callback: a stop of its
// partition releases its unload semaphore, the unload event runs the
// callback, and the ready report names the partition and the thread.
TEST_F(SmsInterface, PartitionStopRunsTheUnloadCallbackThenReportsReady)
{
    uint32_t tid = 0;
    ASSERT_EQ(OsThreadIdGet(OsThreadCurrent(), &tid), Success);
    const int before = unloadCallbacks.load();
    SmsPartitionStop("Quillon");
    TestPollUntil([before] { return unloadCallbacks.load() != before; });
    ASSERT_EQ(unloadCallbacks.load(), before + 1);
    const std::string log = ServerLog();
    const size_t stop = log.find("27:Quillon;");
    const size_t ready = log.find("16:Quillon:" + std::to_string(tid) + ";");
    ASSERT_NE(stop, std::string::npos);
    ASSERT_NE(ready, std::string::npos);
    EXPECT_LT(stop, ready);
}

}  // namespace
