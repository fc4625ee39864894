// The server's self-tests (primitive 0x56), chosen by name without regard
// to case. Every test but "Card" prints its progress and verdict to the
// caller's character session and leaves the report empty. On this unit the
// card slot, the flash and the NVS are host directories: the file-system
// tests check those, and the memory and flash-write tests, which need the
// raw media, say that they are not available here.
#include <string>

#include "char_session.h"
#include "file_server_int.h"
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

struct selfTestT {
    char options[FILE_SELF_TEST_OPTIONS][fileOptionMax_f + 1];
    BOOL optionsBad;  // an option too long for its room
    charSessionT session;
    std::string report;
};

using selfTestRunT = int32_t (*)(selfTestT *test);

int32_t fileSystemTest(selfTestT *test, uint32_t device)
{
    const char *name = FileDeviceGet(device)->name;
    CharSessionPrintfDirect(&test->session, "\r\n Running file system self-test on %s... ", name);
    fileStatusT status{};
    const BOOL passed = FileVolumeSelfTest(device, &status);
    CharSessionPrintfDirect(&test->session, " File system self-test on %s %s\r\n", name,
                            passed ? "passed" : "failed.");
    return 0;
}

int32_t flashFileSystemRun(selfTestT *test)
{
    return fileSystemTest(test, FileDeviceFind("flash"));
}

int32_t nvsFileSystemRun(selfTestT *test)
{
    return fileSystemTest(test, FileDeviceFind("nvs"));
}

int32_t memoryTest(selfTestT *test, const char *medium)
{
    CharSessionPrintfDirect(&test->session,
                            " Memory test on %s: not available (the %s is a host directory)\r\n",
                            medium, medium);
    return 0;
}

int32_t flashMemoryRun(selfTestT *test)
{
    return memoryTest(test, "flash");
}

int32_t nvsMemoryRun(selfTestT *test)
{
    return memoryTest(test, "NVS");
}

// Options 2 to 5: offset (hexadecimal), count (decimal), byte (hexadecimal)
// and "erase" or nothing.
int32_t flashWriteRun(selfTestT *test)
{
    uint32_t offset = 0;
    uint32_t count = 0;
    uint32_t byte = 0;
    const char *erase = test->options[4];
    if (test->optionsBad || !UtlHexToU32(test->options[1], &offset) ||
        !UtlDecimalToU32(test->options[2], &count) || !UtlHexToU32(test->options[3], &byte) ||
        byte > fileByteMax_f || (erase[0] != '\0' && !UtlStringCaseEqual(erase, "erase"))) {
        CharSessionPrintfDirect(&test->session,
                                " Test options not recognised.\r\n"
                                " Options: 2 = offset in flash of the first byte (hexadecimal)\r\n"
                                "          3 = number of bytes to write (decimal)\r\n"
                                "          4 = byte value to write (hexadecimal)\r\n"
                                "          5 = erase, to erase the flash block first\r\n");
        return FILE_SELF_TEST_BAD_OPTIONS;
    }
    CharSessionPrintfDirect(&test->session,
                            " Flash write: not available (the flash is a host directory)\r\n");
    return 0;
}

// Option 2 names the device; -1 when it is no device.
uint32_t volumeDevice(selfTestT *test)
{
    const uint32_t device = test->optionsBad ? 0 : FileDeviceFind(test->options[1]);
    if (device == 0)
        CharSessionPrintfDirect(&test->session,
                                " Please name the device in option 2 (e.g. flash).\r\n");
    return device;
}

int32_t volumeCheckRun(selfTestT *test)
{
    const uint32_t device = volumeDevice(test);
    if (device == 0)
        return FILE_SELF_TEST_BAD_OPTIONS;
    fileStatusT status{};
    const BOOL clean = FileVolumeCheck(device, &status);
    const char *name = FileDeviceGet(device)->name;
    if (status.code != FILE_CODE_SUCCESS)
        CharSessionPrintfDirect(&test->session, "\r\n Failure checking device %s: code %u.\r\n",
                                name, status.code);
    else
        CharSessionPrintfDirect(&test->session, "\r\n Volume on %s: %s.\r\n", name,
                                clean ? "is OK" : "has errors");
    return 0;
}

int32_t volumeRepairRun(selfTestT *test)
{
    const uint32_t device = volumeDevice(test);
    if (device == 0)
        return FILE_SELF_TEST_BAD_OPTIONS;
    fileStatusT status{};
    const char *name = FileDeviceGet(device)->name;
    CharSessionPrintfDirect(&test->session, "\r\n Repairing volume on %s:\r\n", name);
    const BOOL clean = FileVolumeCheck(device, &status);
    if (status.code != FILE_CODE_SUCCESS)
        CharSessionPrintfDirect(&test->session, " Failure repairing device %s: code %u.\r\n",
                                name, status.code);
    else if (clean)
        CharSessionPrintfDirect(&test->session, " Volume on %s: no errors.\r\n", name);
    else
        CharSessionPrintfDirect(&test->session,
                                " Volume on %s: still has errors (objects of the host that no "
                                "file name reaches are left as they are).\r\n",
                                name);
    return 0;
}

// The card slot is the "card" directory: the report tells whether it holds
// a usable volume.
int32_t cardRun(selfTestT *test)
{
    const uint32_t device = FileDeviceFind("card");
    fileStatusT status{};
    test->report = "\r\nCard slot test\r\n";
    if (!FileHostDevicePresent(device))
        test->report += " Card: not present\r\n";
    else
        test->report += FileVolumeSelfTest(device, &status)
                            ? " Card: present, volume readable\r\n"
                            : " Card: present, volume not readable\r\n";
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

// The six options: a boolean TRUE and the option, or FALSE; an option that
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

// Where the progress goes: the caller's session when the first word is 0,
// else the default session; the console when that session is not here.
void sessionOpen(const fileSelfTestOutputT *output, charSessionT *session)
{
    const uint32_t number = output->first == 0 ? output->session & fileSessionMask_f
                                               : fileDefaultSession_f;
    if (CharSessionOpenUart(number, fileSessionMode_f, session) != CHAR_SESSION_STATUS_SUCCESS)
        CharSessionOpenUart(fileConsolePort_f, fileSessionMode_f, session);
}

// Primitive 0x56: output, value n, options -> value result, report (n + 1).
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
    sessionOpen(&output, &test.session);
    int32_t result = FILE_SELF_TEST_UNKNOWN;
    const selfTestEntryT *chosen = nullptr;
    for (const selfTestEntryT &entry : fileSelfTests_f)
        if (UtlStringCaseEqual(test.options[0], entry.name))
            chosen = &entry;
    if (chosen != nullptr)
        result = chosen->run(&test);
    else
        CharSessionPrintfDirect(&test.session, "\r\n");
    CharSessionClose(&test.session);

    svrHandleT reply = 0;
    UTL_ASSERT_SVR(fileSvrApiPt_g->messages.MsgCreate(&reply));
    fileSvrApiPt_g->messages.MsgAddValue(reply, static_cast<valueT>(result));
    FileMsgTextAdd(reply, test.report.c_str(), status.code == FILE_CODE_SUCCESS ? reportSize : 0);
    FileReplySend(transaction, reply);
}

constexpr storageHandlerEntryT fileSelfTestHandlers_f[] = {
    {FILE_PRIM_SELF_TEST, selfTestHandle},
};

}  // namespace

std::span<const storageHandlerEntryT> FileSelfTestHandlers()
{
    return fileSelfTestHandlers_f;
}
