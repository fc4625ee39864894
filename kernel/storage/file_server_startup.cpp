// The file server's start-up of file-system access: the port callbacks it
// hands the storage drivers and the FAT layer, and the driver block it
// builds from the configuration records of the unit information service.
#include <cstdarg>
#include <string>

#include "apiinit.h"
#include "char_session.h"
#include "drsd.h"
#include "event_interface.h"
#include "file_server_maint_int.h"
#include "os.h"
#include "register_interface.h"
#include "spi.h"
#include "svr_sw_watchdog.h"
#include "time_interface.h"
#include "uis_interface.h"
#include "utl_format.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "file_server_main";

namespace {

BOOL fileSystemStartEnabled_f = FALSE;

// The main board's components are recorded at this start-up phase.
constexpr uint32_t FILE_PHASE_COMPONENTS = 1;
// Component classes, record sizes and where the configuration records lie.
constexpr uint32_t FILE_CLASS_NVS = 2;
constexpr uint32_t FILE_CLASS_FLASH = 3;
constexpr uint32_t FILE_CLASS_OPTIONS = 5;
constexpr uint32_t FILE_CLASS_SD_CARD = 6;
constexpr uint32_t FILE_NVS_RECORD_SIZE = 100;
constexpr uint32_t FILE_FLASH_RECORD_SIZE = 156;
constexpr uint32_t FILE_OPTIONS_RECORD_SIZE = 88;
constexpr uint32_t FILE_SD_RECORD_SIZE = 456;
constexpr uint32_t FILE_CONFIG_OFFSET = 80;
constexpr uint32_t FILE_NVS_CONFIG_SIZE = 20;
constexpr uint32_t FILE_FLASH_CONFIG_SIZE = 76;
// The SD card's record lies at 420; its words 2 to 6 are the first words of
// the sub-records of the card's four slot registers and its SPI controller.
constexpr uint32_t FILE_SD_CONFIG_OFFSET = 420;
constexpr uint32_t FILE_SD_CONFIG_SIZE = 36;
constexpr uint32_t FILE_SD_INDEX_FIRST_WORD = 2;
constexpr uint32_t FILE_SD_SUB_RECORDS[] = {88, 156, 224, 292, 360};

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

// The SPI bus of the SD card slot, through the SPI controller driver.
BOOL SpiClockSet(uint32_t controller, uint32_t kHz)
{
    return SpiControllerClockSet(controller, kHz, nullptr) == SPI_OK ? TRUE : FALSE;
}

BOOL SpiSelect(uint32_t controller, uint32_t chipSelect)
{
    return SpiControllerSelect(controller, chipSelect) == SPI_OK ? TRUE : FALSE;
}

BOOL SpiDeselect(uint32_t controller, uint32_t chipSelect)
{
    return SpiControllerDeselect(controller, chipSelect) == SPI_OK ? TRUE : FALSE;
}

BOOL SpiReceive(uint32_t controller, uint8_t *buffer, uint32_t count)
{
    return SpiControllerRead(controller, buffer, count) == SPI_OK ? TRUE : FALSE;
}

BOOL SpiSend(uint32_t controller, const uint8_t *buffer, uint32_t count)
{
    return SpiControllerWrite(controller, buffer, count) == SPI_OK ? TRUE : FALSE;
}

// The board registers beside the card slot (its lines), by logical index
// through the register driver, registered with once at start-up.
BOOL RegisterRead(uint32_t index, uint32_t *value)
{
    return RegisterIfaceRead(index, 0, value) == REGISTER_STATUS_SUCCESS ? TRUE : FALSE;
}

BOOL RegisterWrite(uint32_t index, uint32_t value)
{
    return RegisterIfaceWrite(index, 0, value) == REGISTER_STATUS_SUCCESS ? TRUE : FALSE;
}

// The kit's prompts and console input stay silent and no key is ever
// pressed.
const fsPortTableT filePortTable_f = {
    FS_PORT_TABLE_BYTES, nullptr,      nullptr,       ConsolePuts, ElapsedMs,    MemoryAlloc,
    MemoryFree,          DateTimeGet,  WatchdogKick,  Print,       AssertFailed, DelayUs,
    nullptr,             RegisterRead, RegisterWrite, SpiClockSet, SpiSelect,    SpiDeselect,
    SpiReceive,          SpiSend,      PrintToBuffer,
};

// ---------------------------------------------------------------- records

// Reads instance 0 of a component class into record: FALSE when it is
// announced but cannot be read. *present tells whether it was announced.
BOOL ComponentRecordRead(uint32_t componentClass, std::string *record, BOOL *present)
{
    const uisStatusT status = UisComptGetConfig(componentClass, 0, record->data(),
                                                static_cast<uint32_t>(record->size()));
    *present = status == UIS_STATUS_SUCCESS ? TRUE : FALSE;
    return status == UIS_STATUS_SUCCESS || status == UIS_STATUS_NOT_FOUND ? TRUE : FALSE;
}

// The configuration records of the driver block, each copied out of its
// component's record; a record that is not announced stays out (its driver
// stays unconfigured).
struct fileDriverRecordsT {
    uint8_t flash[FILE_FLASH_CONFIG_SIZE];
    uint8_t nvs[FILE_NVS_CONFIG_SIZE];
    uint8_t sdCard[FILE_SD_CONFIG_SIZE];
    BOOL flashPresent;
    BOOL nvsPresent;
    BOOL sdCardPresent;
};

// Copies size bytes at offset of a component's record out, when it is
// announced; FALSE when it is announced but cannot be read.
BOOL ConfigRecordRead(uint32_t componentClass, uint32_t recordSize, uint32_t offset,
                      uint8_t *config, uint32_t size, BOOL *present)
{
    std::string record(recordSize, '\0');
    if (!ComponentRecordRead(componentClass, &record, present))
        return FALSE;
    if (*present)
        record.copy(reinterpret_cast<char *>(config), size, offset);
    return TRUE;
}

// The SD card's record, with the logical indices of its registers and its
// SPI controller taken from its sub-records.
BOOL SdCardRecordRead(fileDriverRecordsT *records)
{
    std::string record(FILE_SD_RECORD_SIZE, '\0');
    if (!ComponentRecordRead(FILE_CLASS_SD_CARD, &record, &records->sdCardPresent))
        return FALSE;
    if (!records->sdCardPresent)
        return TRUE;
    record.copy(reinterpret_cast<char *>(records->sdCard), FILE_SD_CONFIG_SIZE,
                FILE_SD_CONFIG_OFFSET);
    uint32_t word = FILE_SD_INDEX_FIRST_WORD;
    for (const uint32_t subRecord : FILE_SD_SUB_RECORDS)
        record.copy(reinterpret_cast<char *>(records->sdCard) + 4 * word++, 4, subRecord);
    return TRUE;
}

// Reads the records class by class: flash, NVS, SD card, options. Every
// class is read even after a failure, except that a failed options read
// ends at once. No driver here takes the options record's 8 bytes; it is
// read so that one announced but unreadable fails the start-up. FALSE when
// any announced record could not be read.
BOOL DriverRecordsRead(fileDriverRecordsT *records)
{
    BOOL read = ConfigRecordRead(FILE_CLASS_FLASH, FILE_FLASH_RECORD_SIZE, FILE_CONFIG_OFFSET,
                                 records->flash, sizeof records->flash, &records->flashPresent);
    if (!ConfigRecordRead(FILE_CLASS_NVS, FILE_NVS_RECORD_SIZE, FILE_CONFIG_OFFSET, records->nvs,
                          sizeof records->nvs, &records->nvsPresent))
        read = FALSE;
    if (!SdCardRecordRead(records))
        read = FALSE;
    std::string options(FILE_OPTIONS_RECORD_SIZE, '\0');
    BOOL optionsPresent = FALSE;
    if (!ComponentRecordRead(FILE_CLASS_OPTIONS, &options, &optionsPresent))
        return FALSE;
    return read;
}

// Builds the start-up configuration block around the port table and the
// driver block, configures the drivers and starts the drives.
BOOL FileSystemStartRun()
{
    static fileDriverRecordsT records;
    static fsStartupBlockT block;
    static sdConfig sdCard;
    records = fileDriverRecordsT{};
    if (!DriverRecordsRead(&records))
        return FALSE;
    if (!fsStartupBlockBuild(&filePortTable_f, records.flashPresent ? records.flash : nullptr,
                             sizeof records.flash, records.nvsPresent ? records.nvs : nullptr,
                             sizeof records.nvs, &block))
        return FALSE;
    if (records.sdCardPresent) {
        // The card's lines are board registers: the register driver's
        // threads exist by now, so this only waits for it to publish.
        if (RegisterDriverInitialise() != REGISTER_STATUS_SUCCESS)
            return FALSE;
        if (!sdConfigDecode(records.sdCard, sizeof records.sdCard, &sdCard))
            return FALSE;
        block.drivers.sdCard = &sdCard;
    }
    return fsStartupConfigure(&block.header) && fsDrivesStart() ? TRUE : FALSE;
}

}  // namespace

void FileSystemStartEnable() { fileSystemStartEnabled_f = TRUE; }

void FileSystemAccessInitialise()
{
    if (!fileSystemStartEnabled_f)
        return;
    // The time and event services exist as soon as the kernel's components
    // are created; their answers may wait until they have started.
    TimeInitialise();
    EventApiAuxInitialise();
    if (UisInterfaceInitialise())
        UisReadyWait(FILE_PHASE_COMPONENTS);
    SpiControllersStart();
    UTL_ASSERT_TRUE(CharSessionOpenStartup(&startupSession_f) == CHAR_SESSION_STATUS_SUCCESS);
    const std::string line = FILE_TEXT_INITIALISING +
                             std::string(FILE_INITIALISING_COLUMNS -
                                             (sizeof FILE_TEXT_INITIALISING - 1),
                                         '.') +
                             " ";
    CharSessionWrite(&startupSession_f, FALSE, line.c_str());
    const BOOL started = FileSystemStartRun() && FileTablesCheck() ? TRUE : FALSE;
    CharSessionWrite(&startupSession_f, FALSE, started ? FILE_TEXT_DONE : FILE_TEXT_FAILED);
    CharSessionClose(&startupSession_f);
}
