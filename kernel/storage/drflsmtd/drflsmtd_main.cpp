// The flash instance: initialisation from the configuration record, the
// chip identification, and the layout of the four areas.
#include "drflsmtd_int.h"
#include "portkern.h"
#include "utl_wire.h"

flashDriverT &flashDriver()
{
    static flashDriverT driver {};
    return driver;
}

flashInstanceT *flashInstanceGet()
{
    return &flashDriver().instance;
}

const flashRoutineTableT *flashRoutinesGet()
{
    return flashDriver().routines;
}

BOOL flashVerifyFailureFatalSwap(BOOL fatal)
{
    const BOOL previous = flashDriver().verifyFailureFatal;
    flashDriver().verifyFailureFatal = fatal ? TRUE : FALSE;
    return previous;
}

BOOL flashConfigDecode(const uint8_t *bytes, uint32_t length, flashConfigT *config)
{
    if (bytes == nullptr || config == nullptr || length < FLASH_CONFIG_BYTES)
        return FALSE;
    uint32_t words[FLASH_CONFIG_WORDS];
    for (uint32_t index = 0; index < FLASH_CONFIG_WORDS; index++)
        words[index] = UtlWireGetU32(bytes + 4 * index);
    *config = {words[0],  words[1],  words[2],  words[3],  words[4],  words[5],  words[6],
               words[7],  {words[8], words[9], words[10], words[11], words[12]},
               words[13], words[14], words[15], words[16], words[17], words[18]};
    return TRUE;
}

// The routine table of each flashType.
static const flashRoutineTableT *const FLASH_TYPE_TABLE[] = {nullptr, &flashStrata8Routines,
                                                              &flashStrata16Routines};

uint32_t flashFileSystemSpace(uint32_t fallbackSize)
{
    const flashInstanceT &instance = flashDriver().instance;
    const uint64_t used = static_cast<uint64_t>(fallbackSize) + instance.reservedAreaSize +
                          instance.databaseAreaSize;
    return used < instance.totalSize ? static_cast<uint32_t>(instance.totalSize - used) : 0;
}

// ---------------------------------------------------------------- the fallback frame

// Reads the big-endian word pair at a flash offset.
static BOOL flashWordPairRead_f(uint32_t offset, uint32_t *first, uint32_t *second)
{
    const flashInstanceT &instance = flashDriver().instance;
    uint8_t bytes[FLASH_FALLBACK_FRAME_PART];
    if (offset > instance.totalSize || instance.totalSize - offset < sizeof bytes ||
        !flashOffsetRead(offset, bytes, sizeof bytes))
        return FALSE;
    *first = UtlWireGetU32(bytes);
    *second = UtlWireGetU32(bytes + 4);
    return TRUE;
}

// The size the frame records when header and trailer agree, else 0.
static uint32_t flashFallbackFindFromStart_f(uint32_t start)
{
    uint32_t magic = 0, size = 0, trailerSize = 0, trailerMagic = 0;
    if (!flashWordPairRead_f(start, &magic, &size) || magic != FLASH_FALLBACK_HEADER_MAGIC ||
        size < FLASH_FALLBACK_FRAME ||
        static_cast<uint64_t>(start) + size > flashDriver().instance.totalSize ||
        !flashWordPairRead_f(start + size - FLASH_FALLBACK_FRAME_PART, &trailerSize,
                             &trailerMagic))
        return 0;
    return trailerMagic == FLASH_FALLBACK_TRAILER_MAGIC && trailerSize == size ? size : 0;
}

static uint32_t flashFallbackFindFromLimit_f(uint32_t limit)
{
    uint32_t magic = 0, size = 0, headerMagic = 0, headerSize = 0;
    if (limit < FLASH_FALLBACK_FRAME ||
        !flashWordPairRead_f(limit - FLASH_FALLBACK_FRAME_PART, &size, &magic) ||
        magic != FLASH_FALLBACK_TRAILER_MAGIC || size < FLASH_FALLBACK_FRAME || size > limit ||
        !flashWordPairRead_f(limit - size, &headerMagic, &headerSize))
        return 0;
    return headerMagic == FLASH_FALLBACK_HEADER_MAGIC && headerSize == size ? size : 0;
}

// ---------------------------------------------------------------- a FAT volume at offset 0

// Fields of a FAT boot sector.
inline constexpr uint32_t FAT_BOOT_SECTOR_BYTES = 512;
inline constexpr uint32_t FAT_BYTES_PER_SECTOR_AT = 11;
inline constexpr uint32_t FAT_SECTORS_PER_CLUSTER_AT = 13;
inline constexpr uint32_t FAT_RESERVED_SECTORS_AT = 14;
inline constexpr uint32_t FAT_FAT_COUNT_AT = 16;
inline constexpr uint32_t FAT_TOTAL_SECTORS16_AT = 19;
inline constexpr uint32_t FAT_TOTAL_SECTORS32_AT = 32;
inline constexpr uint32_t FAT_SIGNATURE_AT = 510;

static uint32_t flashLittle16_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8;
}

// The bytes a FAT volume at the start of flash covers, rounded up to whole
// blocks; 0 when offset 0 holds no sound boot sector or the volume would
// reach into the areas above the file system.
static uint32_t flashFatVolumeSize_f(uint32_t room)
{
    uint8_t sector[FAT_BOOT_SECTOR_BYTES];
    if (!flashOffsetRead(0, sector, sizeof sector))
        return 0;
    const uint32_t bytesPerSector = flashLittle16_f(sector + FAT_BYTES_PER_SECTOR_AT);
    const uint32_t sectorsPerCluster = sector[FAT_SECTORS_PER_CLUSTER_AT];
    uint64_t sectors = flashLittle16_f(sector + FAT_TOTAL_SECTORS16_AT);
    if (sectors == 0)
        sectors = flashLittle16_f(sector + FAT_TOTAL_SECTORS32_AT) |
                  flashLittle16_f(sector + FAT_TOTAL_SECTORS32_AT + 2) << 16;
    const BOOL sound = sector[FAT_SIGNATURE_AT] == 0x55 && sector[FAT_SIGNATURE_AT + 1] == 0xAA &&
                       (sector[0] == 0xEB || sector[0] == 0xE9) &&
                       (bytesPerSector == 512 || bytesPerSector == 1024 ||
                        bytesPerSector == 2048 || bytesPerSector == 4096) &&
                       sectorsPerCluster != 0 &&
                       (sectorsPerCluster & (sectorsPerCluster - 1)) == 0 &&
                       flashLittle16_f(sector + FAT_RESERVED_SECTORS_AT) != 0 &&
                       sector[FAT_FAT_COUNT_AT] != 0 && sectors != 0;
    if (!sound)
        return 0;
    const uint64_t blockSize = flashDriver().instance.blockSize;
    const uint64_t size = (sectors * bytesPerSector + blockSize - 1) / blockSize * blockSize;
    return size <= room ? static_cast<uint32_t>(size) : 0;
}

// ---------------------------------------------------------------- layout

// Areas at the start, low to high: reserved, database, fallback, file system.
static void flashLayoutFromStart_f(flashInstanceT &instance, const flashConfigT &config)
{
    instance.reservedStartOffset = config.areasFromStartOffset;
    instance.reservedLimitOffset = instance.reservedStartOffset + instance.reservedAreaSize;
    instance.databaseStartOffset = instance.reservedLimitOffset;
    instance.databaseLimitOffset = instance.databaseStartOffset + instance.databaseAreaSize;
    instance.fallbackStartOffset = instance.databaseLimitOffset;
    instance.fallbackSize = flashFallbackFindFromStart_f(instance.fallbackStartOffset);
    instance.fallbackLimitOffset = instance.fallbackStartOffset + instance.fallbackSize;
    instance.filesystemLimitOffset = instance.totalSize;
    instance.filesystemSize =
        instance.fallbackSize != 0 ? flashFileSystemSpace(instance.fallbackSize) : 0;
    instance.filesystemStartOffset = instance.totalSize - instance.filesystemSize;
}

// Areas at the end, low to high: file system, fallback, database, reserved.
// A damaged frame leaves the fallback area empty; a sound FAT volume at
// offset 0 then keeps the file-system area it covers, so a bad frame word
// does not hide (and the next resize does not erase) the files.
static void flashLayoutFromEnd_f(flashInstanceT &instance, const flashConfigT &config)
{
    instance.reservedLimitOffset = instance.totalSize - config.areasFromEndOffset;
    instance.reservedStartOffset = instance.reservedLimitOffset - instance.reservedAreaSize;
    instance.databaseLimitOffset = instance.reservedStartOffset;
    instance.databaseStartOffset = instance.databaseLimitOffset - instance.databaseAreaSize;
    instance.fallbackLimitOffset = instance.databaseStartOffset;
    instance.fallbackSize = flashFallbackFindFromLimit_f(instance.fallbackLimitOffset);
    instance.fallbackStartOffset = instance.fallbackLimitOffset - instance.fallbackSize;
    instance.filesystemSize = instance.fallbackSize != 0
                                  ? flashFileSystemSpace(instance.fallbackSize)
                                  : flashFatVolumeSize_f(instance.fallbackLimitOffset);
    instance.filesystemStartOffset = 0;
    instance.filesystemLimitOffset = instance.filesystemSize;
}

static BOOL flashLayout_f(flashInstanceT &instance, const flashConfigT &config)
{
    instance.reservedAreaSize = config.reservedAreaSize;
    instance.databaseAreaSize = config.databaseAreaSize;
    const uint64_t fixed = static_cast<uint64_t>(config.reservedAreaSize) + config.databaseAreaSize;
    if (config.areasFromStartOffset != FLASH_AREAS_NOT_HERE) {
        if (fixed + config.areasFromStartOffset > instance.totalSize)
            return FALSE;
        flashLayoutFromStart_f(instance, config);
        return TRUE;
    }
    if (config.areasFromEndOffset != FLASH_AREAS_NOT_HERE) {
        if (fixed + config.areasFromEndOffset > instance.totalSize)
            return FALSE;
        flashLayoutFromEnd_f(instance, config);
        return TRUE;
    }
    PORT_ASSERT(!"flash areas placed");
    return FALSE;
}

static BOOL flashConfigAccepted_f(const flashConfigT *config)
{
    return config != nullptr && config->configSize >= FLASH_CONFIG_BYTES &&
           config->configVersion == FLASH_CONFIG_VERSION &&
           config->flashType <= FLASH_TYPE_STRATA16 &&
           FLASH_TYPE_TABLE[config->flashType] != nullptr;
}

uint32_t flashMtdInitialise(const flashConfigT *config, BOOL verifyWrites)
{
    flashDriverT &driver = flashDriver();
    driver.verifyWrites = verifyWrites ? TRUE : FALSE;
    driver.verifyFailureFatal = TRUE;
    driver.routines = nullptr;
    if (!flashConfigAccepted_f(config))
        return 1;
    const flashRoutineTableT *routines = FLASH_TYPE_TABLE[config->flashType];
    driver.config = *config;
    driver.instance = {};
    flashInstanceT &instance = driver.instance;
    instance.configPt = &driver.config;
    if (!routines->open(&instance))
        return 1;
    instance.totalSize = config->flashTotalSize;
    instance.startAddress = config->flashStartAddress;
    instance.windowSize =
        config->windowSelectRegister != 0 ? config->flashWindowSize : config->flashTotalSize;
    if (instance.windowSize == 0)
        return 1;
    // The routines are needed by the window runs of the layout; they are
    // withdrawn again when anything below fails.
    driver.routines = routines;
    flashWindowSelect(0);
    if (!routines->identify(&instance) || !flashLayout_f(instance, driver.config)) {
        driver.routines = nullptr;
        return 1;
    }
    return 0;
}
