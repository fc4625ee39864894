// The exception handler on a unit of its own: each test runs in a child
// that plays the thread monitor's AddressSpace with the file server on the
// board model's blank flash and NVS, a scratch area as the kernel publishes
// it, and a kernel stand-in that counts reboot requests. The child drives
// the handler's operations directly and checks the console, the log and the
// core files it leaves.
#include <gtest/gtest.h>

#include <unistd.h>
#include <unzip.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board_scratch.h"
#include "char_session.h"
#include "file_server_test_unit.h"
#include "stderr_capture.h"
#include "test_addrspace.h"
#include "tms_exception.h"
#include "tms_server_int.h"
#include "tms_test_unit.h"
#include "utl_wire.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t rebootRequest = 5;
constexpr size_t scratchSize = 256 * 1024;

// Reboot requests, and the reason word each one found.
std::atomic<uint32_t> reboots_g{0};
std::atomic<uint32_t> reasonAtReboot_g{0};

// The kernel as a board that refuses to reboot: the handler comes back
// from its request and tells whether the partition continues.
osErrorT kernelStandIn(uint32_t, uint32_t request, osErrorT *status, uint32_t *, uint32_t *)
{
    *status = Success;
    if (request == rebootRequest) {
        reasonAtReboot_g = SystemScratchAreaRebootReasonGet();
        ++reboots_g;
        *status = Failure;
    }
    return Success;
}

// The running release: 1.2.3-B45 of 16 December 2025, 18:28:00.
bootRecordT runningRelease()
{
    bootRecordT record{};
    record.major = 1;
    record.minor = 2;
    record.maintenance = 3;
    record.build = 45;
    record.kind = 1;
    record.built = {0, 18, 28, 0, 12, 16, 0, 2025, 2};
    return record;
}

// The monitor's start on a scratch area left with `reasonWord` and, when
// given, a work area filled by `preload` (the previous boot's region).
void monitorStart(uint32_t reasonWord,
                  const std::function<void(uint8_t *workArea)> &preload = {})
{
    unsetenv("QUILLON_UNIT_ID");
    TestAddressSpaceSet("Thread_Monitor", TRUE, FALSE);
    // Outside a unit still: the character sessions write to the console.
    ASSERT_TRUE(CharSessionInitialise());
    ASSERT_TRUE(fileservertest::Unit::StartWithClients());
    ASSERT_EQ(OsSystemCallHandlerInstall(kernelStandIn), Success);
    const std::filesystem::path scratch =
        fileservertest::Unit::Directory() / SYSTEM_SCRATCH_AREA_FILE_NAME;
    std::ofstream(scratch).close();
    std::filesystem::resize_file(scratch, scratchSize);
    const bootRecordT release = runningRelease();
    uintptr_t workArea = 0;
    uintptr_t regionLast = 0;
    ASSERT_TRUE(SystemScratchAreaInitialise(&release, &workArea, &regionLast));
    SystemScratchAreaRebootReasonSet(reasonWord);
    if (preload)
        preload(reinterpret_cast<uint8_t *>(workArea));
    TmsExceptionAreaInitialise();
}

// Runs the scenario in a child; its exit status (0 when every check
// passed). The child removes its board directory when it is done.
int inMonitor(const char *name, const std::function<void()> &scenario)
{
    tmstest::Unit unit(name);
    return unit.Wait(unit.Start([&scenario] {
                         scenario();
                         std::error_code error;
                         std::filesystem::remove_all(fileservertest::Unit::Directory(), error);
                     }),
                     60s);
}

// A fault report of a thread of this process.
osExceptionReportT report(uint32_t code, const char *addressSpace = "Quillon",
                          uint32_t addressSpaceId = static_cast<uint32_t>(getpid()))
{
    osExceptionReportT report{};
    report.reportKind = OS_EXCEPTION_REPORT_FAULT;
    report.addressSpaceId = addressSpaceId;
    std::strcpy(report.addressSpaceName, addressSpace);
    report.taskUniqueId = tmstest::CurrentTid();
    std::strcpy(report.taskName, "main_thread");
    report.code = code;
    report.registerCount = 2;
    report.registers[0] = 0xAAAA;
    report.registers[1] = 0xBBBB;
    return report;
}

constexpr uint32_t recoverableTrap = 0x28005;
constexpr uint32_t fatalFault = OS_EXCEPTION_CODE_DATA_ACCESS;

std::string progress(const std::string &text)
{
    return text + std::string(66 - text.size(), '.') + " ";
}

std::vector<uint8_t> fileRead(const char *name)
{
    std::vector<uint8_t> bytes;
    const fileHandleT file = FileIfaceOpen(name, FILE_MODE_READ, nullptr);
    if (FileIfaceHandleIsInvalid(file))
        return bytes;
    uint8_t chunk[4096];
    for (uint32_t got; (got = FileIfaceRead(file, chunk, sizeof chunk, nullptr)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    FileIfaceClose(file, nullptr);
    return bytes;
}

void fileWrite(const char *name, const std::vector<uint8_t> &bytes)
{
    const fileHandleT file =
        FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(file)) << name;
    EXPECT_EQ(FileIfaceWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr),
              bytes.size());
    EXPECT_TRUE(FileIfaceClose(file, nullptr));
}

// The members of a zip archive on the unit: name and contents.
std::vector<std::pair<std::string, std::vector<uint8_t>>> zipMembers(const char *name)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    const std::vector<uint8_t> bytes = fileRead(name);
    const std::filesystem::path copy = fileservertest::Unit::Directory() / "copy.zip";
    std::ofstream(copy, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    unzFile archive = unzOpen64(copy.c_str());
    if (archive == nullptr)
        return members;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK;
         status = unzGoToNextFile(archive)) {
        char member[64];
        unz_file_info64 information{};
        unzGetCurrentFileInfo64(archive, &information, member, sizeof member, nullptr, 0,
                                nullptr, 0);
        std::vector<uint8_t> contents(information.uncompressed_size);
        unzOpenCurrentFile(archive);
        EXPECT_EQ(unzReadCurrentFile(archive, contents.data(), unsigned(contents.size())),
                  int(contents.size()));
        EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK);  // the checksum holds
        members.emplace_back(member, contents);
    }
    unzClose(archive);
    return members;
}

std::vector<tmsExceptionRecordT> logEntries()
{
    std::vector<tmsExceptionRecordT> entries;
    EXPECT_EQ(TmsExceptionLogRead(&entries), uint32_t{TMS_LOG_STATUS_SUCCESS});
    return entries;
}

tmsExceptionRecordT entry(const char *coreFile)
{
    tmsExceptionRecordT record{};
    std::strcpy(record.threadName, "old_thread");
    std::strcpy(record.partitionName, "Quillon");
    std::strcpy(record.coreFileName, coreFile);
    record.kind = 3;
    return record;
}

// ------------------------------------------------------------ handling

// A recoverable trap in an application partition: its two lines, a core
// file and a log entry, no reboot, the reason word back at 0. A fatal
// fault then: the exception line, the core file and log entry before the
// reboot request, which finds the reason "logged"; the board refuses it, so
// the handler answers that the thread stays stopped and clears the reason.
void partitionExceptions()
{
    monitorStart(TMS_REASON_NONE);
    TmsServerThreadRecord(static_cast<uint32_t>(getpid()), "Quillon", FALSE, 0, 0,
                          tmstest::CurrentTid(), "main_thread");
    TmsStartupExceptionReport();
    // A file left under the name the core file takes is replaced whole.
    fileWrite("flash:/quillon00123b45.zip", std::vector<uint8_t>(100 * 1024, 0x77));
    StderrCapture console;

    const osExceptionReportT trap = report(recoverableTrap);
    EXPECT_TRUE(TmsExceptionHandle(&trap));
    EXPECT_EQ(console.Text(),
              "\r\n ERROR: Process partition Quillon generated a recoverable exception\r\n"
              " Info:  Continuing process partition Quillon\r\n" +
                  progress(" Writing core file to quillon00123b45.zip ") + "done\r\n" +
                  progress(" Logging the exception ") + "done\r\n");
    EXPECT_EQ(reboots_g.load(), 0u);
    EXPECT_EQ(SystemScratchAreaRebootReasonGet(), uint32_t{TMS_REASON_NONE});

    const auto members = zipMembers("flash:/quillon00123b45.zip");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first, "quillon00123b45.core");
    EXPECT_EQ(UtlWireGetU32(members[0].second.data()), 0x51434F52u);
    EXPECT_EQ(members[1].first, "quillon00123b45.txt");
    const std::vector<uint8_t> &text = members[1].second;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), 0);  // stored with its NUL
    const std::string line(text.begin(), text.end() - 1);
    EXPECT_EQ(line.rfind("quillon00123b45.core main_thread class: 1 type: 5 build: ", 0), 0u)
        << line;
    EXPECT_EQ(line.find('\0'), std::string::npos);

    // Reports arrive on threads of the OS layer, which take a framework
    // context of their own for the file client.
    const osExceptionReportT fault = report(fatalFault);
    std::thread([&fault] {
        ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_NON_FRAMEWORK), SVR_STATUS_SUCCESS);
        EXPECT_FALSE(TmsExceptionHandle(&fault));
    }).join();
    EXPECT_NE(console.Text().find(
                  "\r\n ERROR: Process partition Quillon generated an EXCEPTION\r\n" +
                  progress(" Writing core file to quillon01123b45.zip ") + "done\r\n" +
                  progress(" Logging the exception ") + "done\r\n"),
              std::string::npos)
        << console.Text();
    EXPECT_EQ(reboots_g.load(), 1u);
    EXPECT_EQ(reasonAtReboot_g.load(), uint32_t{TMS_REASON_EXCEPTION_LOGGED});
    EXPECT_EQ(SystemScratchAreaRebootReasonGet(), uint32_t{TMS_REASON_NONE});
    tmsRegionHeaderT header{};
    ASSERT_TRUE(TmsRegionHeaderGet(&header));
    EXPECT_EQ(header.dumpSize, 0u);
    EXPECT_EQ(header.exceptionClass, uint32_t{TMS_CLASS_OTHER});

    const std::vector<tmsExceptionRecordT> entries = logEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].sequenceKey, 1u);
    EXPECT_EQ(entries[0].kind, 1u);
    EXPECT_EQ(entries[0].code, 5u);
    EXPECT_STREQ(entries[0].coreFileName, "quillon00123b45.zip");
    EXPECT_EQ(entries[1].kind, 3u);
    EXPECT_EQ(entries[1].code, 0x300u);
    EXPECT_STREQ(entries[1].threadName, "main_thread");
    EXPECT_STREQ(entries[1].partitionName, "Quillon");
    tmsExceptionRecordT last{};
    TmsExceptionLastGet(&last);
    EXPECT_EQ(last.sequenceKey, 0u);
    EXPECT_STREQ(last.coreFileName, "quillon01123b45.zip");
}

// A process that ended without a report (kind 19, on its main thread):
// class 2 with the status as type, not recoverable, logged under the first
// registered thread of its AddressSpace.
void processEnded()
{
    monitorStart(TMS_REASON_NONE);
    constexpr uint32_t quillonId = 0x7FFFFF10;
    TmsServerThreadRecord(quillonId, "Quillon", FALSE, 0, 0, 501, "Quillon_Main");
    TmsServerThreadRecord(quillonId, "Quillon", FALSE, 0, 0, 502, "Quillon_Worker");
    TmsStartupExceptionReport();
    osExceptionReportT ended = report(OS_EXCEPTION_ENDED | 9, "quillon", quillonId);
    ended.reportKind = OS_EXCEPTION_REPORT_ENDED;
    ended.taskUniqueId = quillonId;
    std::strcpy(ended.taskName, "quillon");
    ended.registerCount = 0;
    EXPECT_FALSE(TmsExceptionHandle(&ended));
    EXPECT_EQ(reboots_g.load(), 1u);
    const std::vector<tmsExceptionRecordT> entries = logEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, 2u);
    EXPECT_EQ(entries[0].code, 9u);
    EXPECT_STREQ(entries[0].threadName, "Quillon_Main");
    EXPECT_STREQ(entries[0].partitionName, "Quillon");
    EXPECT_STREQ(entries[0].coreFileName, "quillon00123b45.zip");
}

TEST(TmsExceptionHandling, ProcessThatEndedIsClassTwoAndNotContinued)
{
    EXPECT_EQ(inMonitor("ended", processEnded), 0);
}

TEST(TmsExceptionHandling, PartitionContinuesOnARecoverableTrapAndRebootsOnAFault)
{
    EXPECT_EQ(inMonitor("partition", partitionExceptions), 0);
}

// A fatal exception of the system image reboots at once: the dump stays in
// the region for the next start, reason "dumped". A recoverable one of the
// system image continues.
void systemExceptions()
{
    monitorStart(TMS_REASON_NONE);
    constexpr uint32_t kernelId = 0x7FFFFF00;  // no such process: nothing to halt
    TmsServerThreadRecord(kernelId, "system", TRUE, 0, 0, 77, "Uart_Thread");
    TmsStartupExceptionReport();
    StderrCapture console;

    osExceptionReportT recoverable = report(recoverableTrap, "system", kernelId);
    EXPECT_TRUE(TmsExceptionHandle(&recoverable));
    EXPECT_EQ(console.Text(), "\r\n ERROR: System recoverable exception - Continuing\r\n"
                              " Info:  Exception information could not be recorded\r\n");
    EXPECT_EQ(reboots_g.load(), 0u);

    osExceptionReportT fault = report(fatalFault, "system", kernelId);
    fault.taskUniqueId = 77;
    EXPECT_FALSE(TmsExceptionHandle(&fault));
    EXPECT_NE(console.Text().find("\r\n ERROR: System exception - rebooting the switch\r\n"),
              std::string::npos);
    EXPECT_EQ(console.Text().find("Writing core file"), std::string::npos);
    EXPECT_EQ(reboots_g.load(), 1u);
    EXPECT_EQ(reasonAtReboot_g.load(), uint32_t{TMS_REASON_EXCEPTION_DUMPED});
    tmsRegionHeaderT header{};
    ASSERT_TRUE(TmsRegionHeaderGet(&header));
    EXPECT_GT(header.dumpSize, 0u);
    EXPECT_EQ(header.exceptionClass, 3u);
    EXPECT_STREQ(header.threadName, "Uart_Thread");
    EXPECT_STREQ(header.addressSpaceName, "system");
    EXPECT_TRUE(logEntries().empty());
}

TEST(TmsExceptionHandling, SystemImageFaultKeepsItsDumpForTheNextStart)
{
    EXPECT_EQ(inMonitor("system", systemExceptions), 0);
}

// ------------------------------------------------------------ start-up report

// What the previous boot left: a dump of a fault in the "system"
// AddressSpace and the reason "dumped".
void previousDump(uint8_t *workArea)
{
    tmsRegionHeaderT header{100, 3, 0x300, "Uart_Thread", "system"};
    TmsRegionHeaderEncode(&header, workArea);
    std::memset(workArea + TMS_REGION_HEADER_SIZE, 0x5A, 100);
}

void startupAfterSystemException()
{
    monitorStart(TMS_REASON_EXCEPTION_DUMPED, previousDump);
    EXPECT_EQ(TmsRestartCauseGet(), uint32_t{TMS_CAUSE_SYSTEM_EXCEPTION});
    EXPECT_EQ(SystemScratchAreaRebootReasonGet(), 0u);
    StderrCapture console;
    TmsStartupExceptionReport();
    EXPECT_EQ(console.Text(), "\r\n Unit was rebooted because of system exception\r\n" +
                                  progress(" Writing core file to system00123b45.zip ") +
                                  "done\r\n" + progress(" Logging the exception ") + "done\r\n");
    const auto members = zipMembers("flash:/system00123b45.zip");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].second, std::vector<uint8_t>(100, 0x5A));
    const std::vector<tmsExceptionRecordT> entries = logEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].threadName, "Uart_Thread");
    EXPECT_EQ(entries[0].kind, 3u);
    // The region is empty now: the scratch area lock is free again.
    tmsRegionHeaderT header{};
    ASSERT_TRUE(TmsRegionHeaderGet(&header));
    EXPECT_EQ(header.dumpSize, 0u);
    EXPECT_TRUE(SystemScratchAreaLockGet());
}

void startupAfterWatchdog()
{
    monitorStart(TMS_REASON_HW_WATCHDOG, previousDump);
    EXPECT_EQ(TmsRestartCauseGet(), uint32_t{TMS_CAUSE_HW_WATCHDOG});
    StderrCapture console;
    TmsStartupExceptionReport();
    EXPECT_EQ(console.Text(),
              "\r\n Unit was rebooted because of hardware watchdog timeout\r\n"
              " Skipping core file creation because no core dump is available\r\n" +
                  progress(" Logging the exception ") + "done\r\n");
    const std::vector<tmsExceptionRecordT> entries = logEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, 5u);
    EXPECT_EQ(entries[0].code, 0u);
    EXPECT_STREQ(entries[0].coreFileName, "N/A");
    EXPECT_STREQ(entries[0].threadName, "N/A");
    EXPECT_STREQ(entries[0].partitionName, "N/A");
    EXPECT_FALSE(FileIfaceExists("flash:/system00123b45.zip", nullptr));
}

// Logged before the reboot: the next start reports cause 4 and writes
// nothing more.
void startupAfterLoggedException()
{
    monitorStart(TMS_REASON_EXCEPTION_LOGGED);
    EXPECT_EQ(TmsRestartCauseGet(), uint32_t{TMS_CAUSE_SYSTEM_EXCEPTION});
    StderrCapture console;
    TmsStartupExceptionReport();
    EXPECT_EQ(console.Text(), "");
    EXPECT_FALSE(FileIfaceExists("exception.log", nullptr));
}

// Before the start-up report the monitor itself holds the scratch area
// lock: an exception then is dumped without waiting for it, and the report
// logs it.
void exceptionBeforeTheReport()
{
    monitorStart(TMS_REASON_NONE);
    StderrCapture console;
    const osExceptionReportT trap = report(recoverableTrap);
    EXPECT_TRUE(TmsExceptionHandle(&trap));
    EXPECT_EQ(console.Text().find("Writing core file"), std::string::npos);
    TmsStartupExceptionReport();
    EXPECT_NE(console.Text().find(progress(" Writing core file to quillon00123b45.zip ") +
                                  "done\r\n"),
              std::string::npos)
        << console.Text();
    const std::vector<tmsExceptionRecordT> entries = logEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, 1u);
    EXPECT_TRUE(SystemScratchAreaLockGet());
}

TEST(TmsStartupReport, WritesWhatThePreviousBootLeft)
{
    EXPECT_EQ(inMonitor("cause4", startupAfterSystemException), 0);
    EXPECT_EQ(inMonitor("cause2", startupAfterWatchdog), 0);
    EXPECT_EQ(inMonitor("logged", startupAfterLoggedException), 0);
}

TEST(TmsStartupReport, LogsAnExceptionThatCameBeforeIt)
{
    EXPECT_EQ(inMonitor("early", exceptionBeforeTheReport), 0);
}

// ------------------------------------------------------------ the log

// 99 entries, then the 100th and 101st through the handler: the 101st goes
// to slot 1, deletes the core file the oldest entry names, and numbering
// goes on.
void logWraps()
{
    monitorStart(TMS_REASON_NONE);
    TmsStartupExceptionReport();
    fileWrite("flash:/quillon00123a44.zip", {1, 2, 3});
    tmsExceptionRecordT oldest = entry("quillon00123a44.zip");
    ASSERT_TRUE(TmsExceptionLogAppend(&oldest));
    for (uint32_t number = 2; number <= 99; ++number) {
        tmsExceptionRecordT filler = entry("N/A");
        ASSERT_TRUE(TmsExceptionLogAppend(&filler)) << number;
    }
    tmsLogHeaderT header{};
    ASSERT_TRUE(TmsExceptionLogHeaderRead(&header));
    EXPECT_EQ(header.nextSlot, 100u);
    EXPECT_EQ(header.count, 99u);
    EXPECT_EQ(header.offset, 16u + 99 * 348);

    const osExceptionReportT trap = report(recoverableTrap);
    ASSERT_TRUE(TmsExceptionHandle(&trap));
    EXPECT_TRUE(FileIfaceExists("flash:/quillon99123b45.zip", nullptr));
    EXPECT_TRUE(FileIfaceExists("flash:/quillon00123a44.zip", nullptr));
    ASSERT_TRUE(TmsExceptionLogHeaderRead(&header));
    EXPECT_EQ(header.nextSlot, 1u);
    EXPECT_EQ(header.offset, 16u);

    ASSERT_TRUE(TmsExceptionHandle(&trap));
    EXPECT_FALSE(FileIfaceExists("flash:/quillon00123a44.zip", nullptr));
    EXPECT_TRUE(FileIfaceExists("flash:/quillon00123b45.zip", nullptr));

    // The file: header {2, 101, 364}, the 101st entry in slot 1.
    const std::vector<uint8_t> log = fileRead("exception.log");
    ASSERT_EQ(log.size(), 16u + 100 * 348);
    EXPECT_EQ(UtlWireGetU32(log.data()), 2u);
    EXPECT_EQ(UtlWireGetU32(log.data() + 4), 101u);
    EXPECT_EQ(UtlWireGetU64(log.data() + 8), 364u);
    const uint8_t *slot1 = log.data() + 16;
    EXPECT_EQ(UtlWireGetU32(slot1), 101u);
    EXPECT_STREQ(reinterpret_cast<const char *>(slot1 + 4), "main_thread");
    EXPECT_STREQ(reinterpret_cast<const char *>(slot1 + 40), "Quillon");
    EXPECT_STREQ(reinterpret_cast<const char *>(slot1 + 61), "quillon00123b45.zip");
    EXPECT_EQ(UtlWireGetU32(slot1 + 324), 1u);
    EXPECT_EQ(UtlWireGetU32(slot1 + 328), 5u);

    const std::vector<tmsExceptionRecordT> entries = logEntries();
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries.front().sequenceKey, 2u);
    EXPECT_EQ(entries.back().sequenceKey, 101u);
}

TEST(TmsExceptionLog, HundredAndFirstEntryTakesSlotOneAndDeletesTheOldestCoreFile)
{
    EXPECT_EQ(inMonitor("wrap", logWraps), 0);
}

// The log as the file holds it: a header with a slot above 100 makes the
// log start again; a short entry makes it unreadable; at start-up the last
// entry written (slot 100 once the log has gone round) is the last
// exception.
void logOnTheFile()
{
    monitorStart(TMS_REASON_NONE);
    std::vector<uint8_t> image(16 + 348);
    UtlWirePutU32(image.data(), 101);
    UtlWirePutU32(image.data() + 4, 5);
    UtlWirePutU64(image.data() + 8, 16);
    fileWrite("exception.log", image);
    tmsExceptionRecordT first = entry("N/A");
    ASSERT_TRUE(TmsExceptionLogAppend(&first));
    std::vector<uint8_t> log = fileRead("exception.log");
    ASSERT_EQ(log.size(), 16u + 348);
    EXPECT_EQ(UtlWireGetU32(log.data()), 2u);
    EXPECT_EQ(UtlWireGetU32(log.data() + 4), 1u);
    EXPECT_EQ(UtlWireGetU64(log.data() + 8), 364u);
    EXPECT_EQ(UtlWireGetU32(log.data() + 16), 1u);

    log.resize(log.size() + 10);
    fileWrite("exception.log", log);
    std::vector<tmsExceptionRecordT> entries;
    EXPECT_EQ(TmsExceptionLogRead(&entries), uint32_t{TMS_LOG_STATUS_FAILURE});
    EXPECT_TRUE(entries.empty());

    ASSERT_TRUE(FileIfaceDelete("exception.log", nullptr));
    for (uint32_t number = 1; number <= 100; ++number) {
        tmsExceptionRecordT filler = entry("N/A");
        filler.code = number;
        ASSERT_TRUE(TmsExceptionLogAppend(&filler));
    }
    TmsStartupExceptionReport();
    tmsExceptionRecordT last{};
    TmsExceptionLastGet(&last);
    EXPECT_EQ(last.sequenceKey, 100u);
    EXPECT_EQ(last.code, 100u);
}

TEST(TmsExceptionLog, FileHeaderAndEntriesAreChecked)
{
    EXPECT_EQ(inMonitor("file", logOnTheFile), 0);
}

// Entries written by someone else name files the monitor never made: none
// of them is deleted, neither for the full log nor to make room.
void forgedEntries()
{
    monitorStart(TMS_REASON_NONE);
    TmsStartupExceptionReport();
    const char *victims[] = {"prefer.ins", "flash:/prefer.ins", "../prefer.ins", "nvs:/x.zip"};
    fileWrite("flash:/prefer.ins", {7});
    fileWrite("nvs:/x.zip", {7});
    for (uint32_t number = 1; number <= 100; ++number) {
        tmsExceptionRecordT forged = entry(victims[number % 4]);
        ASSERT_TRUE(TmsExceptionLogAppend(&forged));
    }
    const osExceptionReportT trap = report(recoverableTrap);
    ASSERT_TRUE(TmsExceptionHandle(&trap));
    EXPECT_TRUE(FileIfaceExists("flash:/prefer.ins", nullptr));
    EXPECT_TRUE(FileIfaceExists("nvs:/x.zip", nullptr));
    EXPECT_TRUE(FileIfaceExists("flash:/quillon00123b45.zip", nullptr));

    // Room that can never be made: only the core file of ours goes, and
    // the new archive is not left behind.
    fileWrite("flash:/quillon05123b45.zip", {1});
    std::vector<tmsExceptionRecordT> entries = logEntries();
    entries.insert(entries.begin() + 1, entry("quillon05123b45.zip"));
    const std::vector<uint8_t> dump(FileIfaceDeviceFreeSpaceGet("flash", nullptr));
    EXPECT_FALSE(TmsCoreFileWrite("quillon07123b45", dump, "text", entries));
    EXPECT_FALSE(FileIfaceExists("flash:/quillon05123b45.zip", nullptr));
    EXPECT_FALSE(FileIfaceExists("flash:/quillon07123b45.zip", nullptr));
    EXPECT_TRUE(FileIfaceExists("flash:/prefer.ins", nullptr));
    EXPECT_TRUE(FileIfaceExists("nvs:/x.zip", nullptr));
}

TEST(TmsExceptionLog, ForgedEntriesDeleteNothingElse)
{
    EXPECT_EQ(inMonitor("forged", forgedEntries), 0);
}

// Mask 2 keeps a copy on "nvs" that follows every logging; clearing the bit
// deletes it; a device without a medium fails the set.
void mirrors()
{
    monitorStart(TMS_REASON_NONE);
    TmsStartupExceptionReport();
    EXPECT_EQ(TmsExceptionLogMirrorGet(), 1u);
    tmsExceptionRecordT first = entry("N/A");
    ASSERT_TRUE(TmsExceptionLogAppend(&first));
    EXPECT_FALSE(FileIfaceExists("nvs:/exception.log", nullptr));
    EXPECT_EQ(TmsExceptionLogMirrorSet(1 | 2), uint32_t{TMS_LOG_STATUS_SUCCESS});
    EXPECT_TRUE(FileIfaceCompare("exception.log", "nvs:/exception.log", nullptr));
    tmsExceptionRecordT second = entry("N/A");
    ASSERT_TRUE(TmsExceptionLogAppend(&second));
    EXPECT_EQ(fileRead("nvs:/exception.log").size(), 16u + 2 * 348);
    EXPECT_TRUE(FileIfaceCompare("exception.log", "nvs:/exception.log", nullptr));

    EXPECT_EQ(TmsExceptionLogMirrorSet(1), uint32_t{TMS_LOG_STATUS_SUCCESS});
    EXPECT_FALSE(FileIfaceExists("nvs:/exception.log", nullptr));
    EXPECT_NE(TmsExceptionLogMirrorSet(1 | 4), uint32_t{TMS_LOG_STATUS_SUCCESS});
    EXPECT_EQ(TmsExceptionLogMirrorGet(), 5u);
}

// A file of `size` bytes made by the file server itself (a write past the
// end), to take the flash's space quickly.
void fillerWrite(const char *name, uint64_t size)
{
    const fileHandleT file = FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(file));
    ASSERT_TRUE(FileIfaceSeek(file, int64_t(size - 1), FILE_SEEK_START, nullptr));
    const uint8_t last = 0;
    EXPECT_EQ(FileIfaceWrite(file, &last, 1, nullptr), 1u);
    EXPECT_TRUE(FileIfaceClose(file, nullptr));
}

// With less free space than dump + text + 2 MB, old core files go, oldest
// first, until there is room; names not of the monitor's form are passed
// over.
void roomMadeOldestFirst()
{
    monitorStart(TMS_REASON_NONE);
    constexpr uint64_t kept = 0x200000;
    constexpr uint32_t oldSize = 64 * 1024;
    fillerWrite("flash:/filler.bin",
                FileIfaceDeviceFreeSpaceGet("flash", nullptr) - kept - 3 * oldSize - 100 * 1024);
    fileWrite("flash:/prefer.ins", {7});
    std::vector<tmsExceptionRecordT> entries = {entry("prefer.ins")};
    for (const char *name : {"quillon01123b45.zip", "quillon02123b45.zip", "quillon03123b45.zip"}) {
        fileWrite((std::string("flash:/") + name).c_str(), std::vector<uint8_t>(oldSize, 1));
        entries.push_back(entry(name));
    }
    const char text[] = "line";
    const uint64_t free = FileIfaceDeviceFreeSpaceGet("flash", nullptr);
    ASSERT_GT(free + 32 * 1024, kept + sizeof text);
    // 32 KB short of room: the oldest core file of ours is enough.
    const std::vector<uint8_t> dump(free + 32 * 1024 - kept - sizeof text, 0x33);
    EXPECT_TRUE(TmsCoreFileWrite("quillon04123b45", dump, text, entries));
    EXPECT_TRUE(FileIfaceExists("flash:/prefer.ins", nullptr));
    EXPECT_FALSE(FileIfaceExists("flash:/quillon01123b45.zip", nullptr));
    EXPECT_TRUE(FileIfaceExists("flash:/quillon02123b45.zip", nullptr));
    EXPECT_TRUE(FileIfaceExists("flash:/quillon03123b45.zip", nullptr));
    const auto members = zipMembers("flash:/quillon04123b45.zip");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].second, dump);
    EXPECT_EQ(members[1].second, std::vector<uint8_t>(text, text + sizeof text));
}

TEST(TmsExceptionLog, CoreFilesOfOldEntriesMakeRoomOldestFirst)
{
    EXPECT_EQ(inMonitor("room", roomMadeOldestFirst), 0);
}

TEST(TmsExceptionLog, MirrorsFollowTheMask)
{
    EXPECT_EQ(inMonitor("mirrors", mirrors), 0);
}

}  // namespace
