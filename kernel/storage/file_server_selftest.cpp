// The server's self-tests (primitive 0x56), chosen by name without regard
// to case: the card slot test (its report is the reply's text), the FAT
// layer's self-test on flash and NVS, the destructive memory tests, a
// bounded flash write, and the volume check and repair. Every test but
// "Card" prints its progress and verdict to the caller's character session.
#include <string>
#include <vector>

#include "char_session.h"
#include "drflsmtd.h"
#include "drsd.h"
#include "file_server_maint_int.h"
#include "utl_number.h"
#include "utl_string.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "file_server_selftest";

namespace {

constexpr uint32_t fileOptionMax_f = 64;
constexpr uint32_t fileDefaultSession_f = 0x10;
constexpr uint32_t fileConsolePort_f = 0;
constexpr uint32_t fileSessionMode_f = 1;
constexpr uint32_t fileSessionMask_f = 0xFFFF;
constexpr uint32_t fileByteMax_f = 0xFF;

constexpr char textPassed_f[] = "passed";
constexpr char textFailed_f[] = "failed.";
constexpr char textCardRunning_f[] = "\r\nRunning SD card slot test...\r\n";
constexpr char textFlashWriteUsage_f[] =
    " Test arguments not recognised.\r\n"
    " Please enter arg1= offset in flash of first byte to write to (hexadecimal)\r\n"
    "              arg2= number of bytes to write (decimal)\r\n"
    "              arg3= byte value to write (hexadecimal)\r\n"
    "              arg4=erase if you want to erase a flash block before writing\r\n";
constexpr char textDeviceUsage_f[] =
    " Please enter arg1= name of device to check (e.g. flash).\r\n";

struct selfTestT {
    char options[FILE_SELF_TEST_OPTIONS][fileOptionMax_f + 1];
    BOOL optionsBad;  // an option too long for its room
    charSessionT session;
    uint32_t reportSize;  // at most FILE_REPLY_TEXT_MAX
    std::string report;
};

using selfTestRunT = int32_t (*)(selfTestT *test);

// The FAT layer's self-test on the drive of a device, with its texts.
int32_t fatSelfTestRun(selfTestT *test, const char *device, const char *running,
                       const char *verdict)
{
    CharSessionPrintfDirect(&test->session, "\r\n");
    CharSessionPrintfDirect(&test->session, "%s", running);
    fileStatusT status{};
    const int32_t drive = FileMaintDriveGet(device, &status);
    const BOOL passed = drive >= 0 && fatSelfTest(drive) ? TRUE : FALSE;
    CharSessionPrintfDirect(&test->session, "\r\n");
    CharSessionPrintfDirect(&test->session, verdict, passed ? textPassed_f : textFailed_f);
    return 0;
}

int32_t flashFileSystemRun(selfTestT *test)
{
    return fatSelfTestRun(
        test, "flash", " Running ERTFS self-test on Flash. I may be some time (50s on Vornak)... ",
        " ERTFS self-test on Flash %s\r\n");
}

int32_t nvsFileSystemRun(selfTestT *test)
{
    return fatSelfTestRun(
        test, "nvs", " Running ERTFS self-test on NVS. I may be some time (6 sec on Vornak)... ",
        " ERTFS self-test on NVS %s\r\n");
}

int32_t flashMemoryRun(selfTestT *test)
{
    CharSessionPrintfDirect(&test->session,
                            " Running memory test on Flash (5 to 15 minutes on Vornak)... ");
    const fileMemoryTestsT *tests = FileMemoryTestsGet();
    const BOOL passed = tests->flash != nullptr && tests->flash(nullptr) ? TRUE : FALSE;
    CharSessionPrintfDirect(&test->session, " Memory test on Flash %s\r\n",
                            passed ? textPassed_f : textFailed_f);
    return 0;
}

int32_t nvsMemoryRun(selfTestT *test)
{
    CharSessionPrintfDirect(&test->session, " Running memory test on NVS... ");
    const fileMemoryTestsT *tests = FileMemoryTestsGet();
    const BOOL passed = tests->nvs != nullptr && tests->nvs() ? TRUE : FALSE;
    CharSessionPrintfDirect(&test->session, " Memory test on NVS %s\r\n",
                            passed ? textPassed_f : textFailed_f);
    return 0;
}

// TRUE when count bytes at offset lie inside the flash's file-system area
// and within one block: nothing else of the flash (the hardware database,
// the fallback and reserved areas) is ever written, and the buffer stays
// small.
BOOL flashWriteBounded(uint32_t offset, uint32_t count)
{
    const flashInstanceT *flash = flashInstanceGet();
    if (flash == nullptr || flashRoutinesGet()->write_bytes == nullptr)
        return FALSE;
    const uint64_t end = static_cast<uint64_t>(offset) + count;
    return count != 0 && count <= flash->blockSize && offset >= flash->filesystemStartOffset &&
                   end <= flash->filesystemLimitOffset
               ? TRUE
               : FALSE;
}

// Arguments 1 to 4: offset (hexadecimal), count (decimal), byte value
// (hexadecimal) and "erase" or nothing.
int32_t flashWriteRun(selfTestT *test)
{
    uint32_t offset = 0;
    uint32_t count = 0;
    uint32_t byte = 0;
    const char *erase = test->options[4];
    const BOOL eraseFirst = UtlStringCaseEqual(erase, "erase");
    if (test->optionsBad || !UtlHexToU32(test->options[1], &offset) ||
        !UtlDecimalToU32(test->options[2], &count) || !UtlHexToU32(test->options[3], &byte) ||
        byte > fileByteMax_f || (erase[0] != '\0' && !eraseFirst) ||
        !flashWriteBounded(offset, count)) {
        CharSessionPrintfDirect(&test->session, "%s", textFlashWriteUsage_f);
        return FILE_SELF_TEST_BAD_OPTIONS;
    }
    const std::vector<uint8_t> bytes(count, static_cast<uint8_t>(byte));
    flashRegionWrite(offset, bytes.data(), count, eraseFirst);
    return 0;
}

// Argument 1 names the device; FALSE, with the usage printed, when it is
// in no table.
BOOL volumeDeviceKnown(selfTestT *test)
{
    if (!test->optionsBad && FileDeviceFind(test->options[1]) != 0)
        return TRUE;
    CharSessionPrintfDirect(&test->session, "%s", textDeviceUsage_f);
    return FALSE;
}

int32_t volumeCheckRun(selfTestT *test)
{
    if (!volumeDeviceKnown(test))
        return FILE_SELF_TEST_BAD_OPTIONS;
    const char *name = test->options[1];
    fileStatusT status{};
    const BOOL clean = FileMaintVolumeCheck(name, &status);
    CharSessionPrintfDirect(&test->session, "\r\n");
    if (clean)
        CharSessionPrintfDirect(&test->session, " Volume on %s: %s. ", name, "is OK");
    else
        CharSessionPrintfDirect(&test->session, " Failure checking device %s; fileError = %u. ",
                                name, status.code);
    return 0;
}

int32_t volumeRepairRun(selfTestT *test)
{
    if (!volumeDeviceKnown(test))
        return FILE_SELF_TEST_BAD_OPTIONS;
    const char *name = test->options[1];
    fileStatusT status{};
    CharSessionPrintfDirect(&test->session, "\r\n");
    CharSessionPrintfDirect(&test->session, " Repairing volume on %s: \r\n", name);
    FileMaintVolumeRepair(name, &status);
    if (status.code == FILE_CODE_SUCCESS) {
        CharSessionPrintfDirect(&test->session, " Volume on %s: repaired successfully.\r\n", name);
        CharSessionPrintfDirect(&test->session,
                                " Any lost clusters have been converted to files FILEnnn.CHK. ");
    } else if (status.code == FILE_CODE_FAILURE) {
        CharSessionPrintfDirect(&test->session,
                                " Volume on %s: still has errors after repair.\r\n", name);
        CharSessionPrintfDirect(&test->session,
                                " Lost clusters may have been converted to files FILEnnn.CHK. ");
    } else {
        CharSessionPrintfDirect(&test->session, " Failure repairing device %s: fileError = %u. ",
                                name, status.code);
    }
    return 0;
}

// The card slot test writes its report into the reply's text.
int32_t cardRun(selfTestT *test)
{
    test->report = textCardRunning_f;
    const uint32_t used = static_cast<uint32_t>(test->report.size());
    if (test->reportSize <= used)
        return 0;
    const uint32_t limit = test->reportSize - used;
    std::string slot(limit + 1, '\0');
    uint32_t length = 0;
    sdSlotTest(slot.data(), limit, &length);
    test->report.append(slot.c_str());
    return 0;
}

struct selfTestEntryT {
    const char *name;
    selfTestRunT run;
};

constexpr selfTestEntryT fileSelfTests_f[] = {
    {"Card", cardRun},
    {"FlashFilesystem", flashFileSystemRun},
    {"NvsFilesystem", nvsFileSystemRun},
    {"FlashMemory", flashMemoryRun},
    {"NvsMemory", nvsMemoryRun},
    {"FlashWrite", flashWriteRun},
    {"VolumeCheck", volumeCheckRun},
    {"VolumeRepair", volumeRepairRun},
};

// The six arguments: a boolean TRUE and the argument, or FALSE; one that
// is left out or missing reads as empty.
void optionsTake(svrHandleT request, selfTestT *test)
{
    for (char(&option)[fileOptionMax_f + 1] : test->options) {
        BOOL present = FALSE;
        option[0] = '\0';
        if (fileSvrApiPt_g->messages.MsgRemoveBoolean(request, &present) != SVR_STATUS_SUCCESS ||
            !present)
            continue;
        const svrStatusT taken =
            fileSvrApiPt_g->messages.MsgRemoveStringBounded(request, option, sizeof option);
        if (taken == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
            test->optionsBad = TRUE;
        else if (taken != SVR_STATUS_SUCCESS)
            option[0] = '\0';
    }
}

// Where the progress goes: the caller's session when the record's kind word
// is 0, else session 0x10; the console when that session is not here.
void sessionOpen(const fileSelfTestOutputT *output, charSessionT *session)
{
    const uint32_t number = output->first == 0 ? output->session & fileSessionMask_f
                                               : fileDefaultSession_f;
    if (CharSessionOpenUart(number, fileSessionMode_f, session) != CHAR_SESSION_STATUS_SUCCESS)
        CharSessionOpenUart(fileConsolePort_f, fileSessionMode_f, session);
}

// Primitive 0x56: session record, text size n, arguments -> value result,
// report (n + 1). A text size no reply can carry gives -1 and runs nothing.
void selfTestHandle(svrHandleT transaction, svrHandleT request)
{
    selfTestT test{};
    fileSelfTestOutputT output{};
    fileStatusT status{};
    if (FileMsgSelfTestOutputRemove(request, &output) != SVR_STATUS_SUCCESS)
        output.first = 1;  // the default session
    const uint32_t reportSize = FileRequestValueTake(request, &status);
    optionsTake(request, &test);
    FileRequestClose(request);

    int32_t result = FILE_SELF_TEST_BAD_OPTIONS;
    if (reportSize <= FILE_REPLY_TEXT_MAX) {
        test.reportSize = status.code == FILE_CODE_SUCCESS ? reportSize : 0;
        sessionOpen(&output, &test.session);
        const selfTestEntryT *chosen = nullptr;
        for (const selfTestEntryT &entry : fileSelfTests_f)
            if (UtlStringCaseEqual(test.options[0], entry.name))
                chosen = &entry;
        if (chosen != nullptr) {
            result = chosen->run(&test);
        } else {
            CharSessionPrintfDirect(&test.session, "\r\n");
            result = FILE_SELF_TEST_UNKNOWN;
        }
        CharSessionClose(&test.session);
    }

    svrHandleT reply = 0;
    UTL_ASSERT_SVR(fileSvrApiPt_g->messages.MsgCreate(&reply));
    fileSvrApiPt_g->messages.MsgAddValue(reply, static_cast<valueT>(result));
    FileMsgTextAdd(reply, test.report.c_str(), test.reportSize);
    FileReplySend(transaction, reply);
}

constexpr storageHandlerEntryT fileSelfTestHandlers_f[] = {
    {FILE_PRIM_SELF_TEST, selfTestHandle},
};

fileMemoryTestsT fileMemoryTests_f{};

}  // namespace

std::span<const storageHandlerEntryT> FileSelfTestHandlers()
{
    return fileSelfTestHandlers_f;
}

void FileMemoryTestsSet(const fileMemoryTestsT *tests) { fileMemoryTests_f = *tests; }

const fileMemoryTestsT *FileMemoryTestsGet() { return &fileMemoryTests_f; }
