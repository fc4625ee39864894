// The file server's start-up of file-system access: the port callbacks it
// hands the storage drivers and the FAT layer, and the configuration
// records it reads from the unit information service.
#include <cstdarg>
#include <string>

#include "char_session.h"
#include "event_interface.h"
#include "file_server_int.h"
#include "os.h"
#include "svr_sw_watchdog.h"
#include "time_interface.h"
#include "uis_interface.h"
#include "utl_format.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "file_server_main";

namespace {

fileSystemStartT fileSystemStart_f = nullptr;

// The main board's components are recorded at this start-up phase.
constexpr uint32_t FILE_PHASE_COMPONENTS = 1;
// Component classes, record sizes and where the configuration records lie.
constexpr uint32_t FILE_CLASS_NVS = 2;
constexpr uint32_t FILE_CLASS_FLASH = 3;
constexpr uint32_t FILE_NVS_RECORD_SIZE = 100;
constexpr uint32_t FILE_FLASH_RECORD_SIZE = 156;
constexpr uint32_t FILE_CONFIG_OFFSET = 80;
constexpr uint32_t FILE_NVS_CONFIG_SIZE = 20;
constexpr uint32_t FILE_FLASH_CONFIG_SIZE = 76;

// The start-up line: the text and its dots fill this many columns.
constexpr char FILE_TEXT_INITIALISING[] = " Initialising file system access ";
constexpr size_t FILE_INITIALISING_COLUMNS = 65;
constexpr char FILE_TEXT_DONE[] = "done\r\n";
constexpr char FILE_TEXT_FAILED[] = "Failed\r\n";

// Formatted prints become log events of this type, source and line.
constexpr uint32_t FILE_PRINT_EVENT_TYPE = 2;
constexpr char FILE_PRINT_SOURCE[] =
    "system_storage\\service_file_system\\server\\file_server_fsimp";
constexpr uint32_t FILE_PRINT_LINE = 138;
constexpr uint32_t FILE_PRINT_BUFFER = 1000;

// The clock callback counts 1/1024 s: the fraction's top 10 bits.
constexpr uint32_t FILE_CLOCK_FRACTION_SHIFT = 22;
constexpr uint32_t FILE_CLOCK_TICKS = 1024;

charSessionT startupSession_f{};

// ---------------------------------------------------------------- port callbacks

// Console output; every line feed is written as CR, CR, LF.
void ConsolePuts(const char *text)
{
    std::string line;
    for (const char *at = text; *at != '\0'; ++at) {
        if (*at == '\n')
            line += "\r\r";
        line += *at;
    }
    CharSessionWrite(&startupSession_f, FALSE, line.c_str());
}

uint32_t ElapsedMs()
{
    const osTimeT now = OsTimeNow();
    return static_cast<uint32_t>(now.seconds) * FILE_CLOCK_TICKS +
           (now.fraction >> FILE_CLOCK_FRACTION_SHIFT);
}

void *MemoryAlloc(uint32_t size) { return UtlMallocNoTrap(size); }
void MemoryFree(void *memory) { UtlFree(memory); }

BOOL DateTimeGet(uint16_t *year, uint16_t *month, uint16_t *day, uint16_t *hour, uint16_t *minute,
                 uint16_t *second)
{
    utlCalendarTimeT now{};
    if (TimeIfaceSystemTimeGet(&now) != TIME_SUCCESS)
        return FALSE;
    *year = now.year;
    *month = static_cast<uint16_t>(now.month);
    *day = now.day;
    *hour = now.hour;
    *minute = now.minute;
    *second = now.second;
    return TRUE;
}

void WatchdogKick() { SvrWatchdogRefresh(); }

int32_t Print(const char *format, va_list args)
{
    char text[FILE_PRINT_BUFFER + 1];
    const uint32_t length = UtlStringVprintf(text, FILE_PRINT_BUFFER, format, args);
    EventIfaceLogSend(FILE_PRINT_EVENT_TYPE, FILE_PRINT_SOURCE, FILE_PRINT_LINE, 0, 0, "%s", text);
    return static_cast<int32_t>(length);
}

void AssertFailed(const char *expression, const char *message, const char *file, uint32_t line)
{
    UtlAssertTrue(expression, message, file, line);
}

void DelayUs(uint32_t microseconds) { OsSleepMicroseconds(microseconds); }

uint32_t PrintToBuffer(char *buffer, uint32_t size, const char *format, va_list args)
{
    return size == 0 ? 0 : UtlStringVprintf(buffer, size - 1, format, args);
}

// The kit's prompts and console input stay silent and no key is ever
// pressed. No register or SPI controller driver is built yet, so those
// callbacks are missing and their wrappers answer FALSE.
const fsPortTableT filePortTable_f = {
    FS_PORT_TABLE_BYTES, nullptr,  nullptr,      ConsolePuts,  ElapsedMs, MemoryAlloc,
    MemoryFree,          DateTimeGet, WatchdogKick, Print,      AssertFailed, DelayUs,
    nullptr,             nullptr,  nullptr,      nullptr,      nullptr,   nullptr,
    nullptr,             nullptr,  PrintToBuffer,
};

// ---------------------------------------------------------------- records

// Reads instance 0 of a component class and copies its configuration
// record out; FALSE when it is announced but cannot be read. *present
// tells whether it was announced.
BOOL ConfigRecordRead(uint32_t componentClass, uint32_t recordSize, uint8_t *config,
                      uint32_t configSize, BOOL *present)
{
    std::string record(recordSize, '\0');
    const uisStatusT status = UisInfoGet(componentClass, 0, record.data(), recordSize);
    *present = status != UIS_STATUS_NOT_FOUND ? TRUE : FALSE;
    if (status != UIS_STATUS_SUCCESS)
        return *present ? FALSE : TRUE;
    record.copy(reinterpret_cast<char *>(config), configSize, FILE_CONFIG_OFFSET);
    return TRUE;
}

BOOL FileSystemStartRun()
{
    uint8_t flash[FILE_FLASH_CONFIG_SIZE];
    uint8_t nvs[FILE_NVS_CONFIG_SIZE];
    BOOL flashPresent = FALSE;
    BOOL nvsPresent = FALSE;
    const BOOL flashRead = ConfigRecordRead(FILE_CLASS_FLASH, FILE_FLASH_RECORD_SIZE, flash,
                                            sizeof flash, &flashPresent);
    const BOOL nvsRead =
        ConfigRecordRead(FILE_CLASS_NVS, FILE_NVS_RECORD_SIZE, nvs, sizeof nvs, &nvsPresent);
    if (!flashRead || !nvsRead)
        return FALSE;
    return fileSystemStart_f(&filePortTable_f, flashPresent ? flash : nullptr, sizeof flash,
                             nvsPresent ? nvs : nullptr, sizeof nvs);
}

}  // namespace

void FileSystemStartSet(fileSystemStartT start) { fileSystemStart_f = start; }

void FileSystemAccessInitialise()
{
    if (fileSystemStart_f == nullptr)
        return;
    // The time and event services exist as soon as the kernel's components
    // are created; their answers may wait until they have started.
    TimeInitialise();
    EventApiAuxInitialise();
    if (UisInterfaceInitialise())
        UisReadyWait(FILE_PHASE_COMPONENTS);
    UTL_ASSERT_TRUE(CharSessionOpenStartup(&startupSession_f) == CHAR_SESSION_STATUS_SUCCESS);
    const std::string line = FILE_TEXT_INITIALISING +
                             std::string(FILE_INITIALISING_COLUMNS -
                                             (sizeof FILE_TEXT_INITIALISING - 1),
                                         '.') +
                             " ";
    CharSessionWrite(&startupSession_f, FALSE, line.c_str());
    const BOOL started = FileSystemStartRun();
    CharSessionWrite(&startupSession_f, FALSE, started ? FILE_TEXT_DONE : FILE_TEXT_FAILED);
}
