// The boot sector: reading it (through a partition table when there is one),
// choosing the parameters of a new volume and writing them.
#include <cctype>
#include <cstring>

#include "fat_int.h"

namespace {

constexpr uint32_t FAT_BPB_BYTES_PER_SECTOR = 11;
constexpr uint32_t FAT_BPB_SECTORS_PER_CLUSTER = 13;
constexpr uint32_t FAT_BPB_RESERVED = 14;
constexpr uint32_t FAT_BPB_FAT_COUNT = 16;
constexpr uint32_t FAT_BPB_ROOT_ENTRIES = 17;
constexpr uint32_t FAT_BPB_TOTAL16 = 19;
constexpr uint32_t FAT_BPB_MEDIA = 21;
constexpr uint32_t FAT_BPB_FAT_SECTORS = 22;
constexpr uint32_t FAT_BPB_SECTORS_PER_TRACK = 24;
constexpr uint32_t FAT_BPB_HEADS = 26;
constexpr uint32_t FAT_BPB_HIDDEN = 28;
constexpr uint32_t FAT_BPB_TOTAL32 = 32;
constexpr uint32_t FAT_BPB_DRIVE = 36;
constexpr uint32_t FAT_BPB_EXTENDED = 38;
constexpr uint32_t FAT_BPB_SERIAL = 39;
constexpr uint32_t FAT_BPB_LABEL = 43;
constexpr uint32_t FAT_BPB_TYPE = 54;
constexpr uint32_t FAT_BPB_CODE = 62;
constexpr uint8_t FAT_EXTENDED_SIGNATURE = 0x29;
constexpr uint8_t FAT_FIXED_DISK = 0x80;
constexpr uint32_t FAT_RESERVED_SECTORS = 1;
constexpr uint32_t FAT_COPIES = 2;
constexpr uint32_t FAT12_ROOT_ENTRIES = 224;
constexpr uint32_t FAT16_ROOT_ENTRIES = 512;
constexpr uint32_t FAT_CLUSTER_SECTORS_MAX = 64;
constexpr uint32_t FAT16_CLUSTERS_MIN = FAT12_CLUSTERS_MAX + 1;
constexpr char FAT_OEM_NAME[] = "QUILLON ";
constexpr char FAT_NO_LABEL[] = "NO NAME    ";
constexpr uint8_t FAT_JUMP[] = {0xEB, 0x3C, 0x90};
// The boot code of a volume that is not bootable: stop, and halt again.
constexpr uint8_t FAT_HALT_CODE[] = {0xFA, 0xF4, 0xEB, 0xFD};

bool PowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

}  // namespace

bool fatHasSignature(const uint8_t *sector)
{
    return sector[FAT_SIGNATURE_OFFSET] == 0x55 && sector[FAT_SIGNATURE_OFFSET + 1] == 0xAA;
}

bool fatIsBootSector(const uint8_t *sector)
{
    return (sector[0] == 0xEB || sector[0] == 0xE9) &&
           fatGet16(sector + FAT_BPB_BYTES_PER_SECTOR) == FAT_SECTOR_SIZE &&
           PowerOfTwo(sector[FAT_BPB_SECTORS_PER_CLUSTER]);
}

bool fatPartitionGet(const uint8_t *sector, uint32_t *start, uint32_t *size)
{
    const uint8_t *entry = sector + FAT_MBR_FIRST_ENTRY;
    *start = fatGet32(entry + FAT_MBR_START);
    *size = fatGet32(entry + FAT_MBR_SIZE);
    return entry[FAT_MBR_TYPE] != 0 && *start != 0 && *size != 0;
}

void fatSignatureSet(uint8_t *sector)
{
    sector[FAT_SIGNATURE_OFFSET] = 0x55;
    sector[FAT_SIGNATURE_OFFSET + 1] = 0xAA;
}

namespace {

uint32_t RootSectors(uint32_t rootEntries)
{
    return (rootEntries * FAT_ENTRY_SIZE + FAT_SECTOR_SIZE - 1) / FAT_SECTOR_SIZE;
}

uint32_t FatSectorsFor(uint32_t clusters, uint32_t bits)
{
    uint32_t bytes = ((clusters + FAT_FIRST_CLUSTER) * bits + 7) / 8;
    return (bytes + FAT_SECTOR_SIZE - 1) / FAT_SECTOR_SIZE;
}

// Places the parts of a volume from the fixed fields; FALSE when they leave
// no data area.
bool LayoutPlace(fatLayoutT *layout)
{
    layout->rootSectors = RootSectors(layout->rootEntries);
    uint32_t overhead =
        layout->reservedSectors + layout->fatCount * layout->fatSectors + layout->rootSectors;
    if (layout->totalSectors <= overhead) {
        return false;
    }
    layout->rootStart =
        layout->bpbSector + layout->reservedSectors + layout->fatCount * layout->fatSectors;
    layout->dataStart = layout->rootStart + layout->rootSectors;
    layout->clusterCount = (layout->totalSectors - overhead) / layout->sectorsPerCluster;
    return layout->clusterCount > 0;
}

bool BootSectorDecode(const uint8_t *sector, uint32_t bpbSector, fatLayoutT *layout)
{
    if (!fatHasSignature(sector)) {
        return fatFail(FAT_ERR_NO_BPB);
    }
    fatLayoutT decoded{};
    decoded.bpbSector = bpbSector;
    decoded.sectorsPerCluster = sector[FAT_BPB_SECTORS_PER_CLUSTER];
    decoded.reservedSectors = fatGet16(sector + FAT_BPB_RESERVED);
    decoded.fatCount = sector[FAT_BPB_FAT_COUNT];
    decoded.rootEntries = fatGet16(sector + FAT_BPB_ROOT_ENTRIES);
    decoded.totalSectors = fatGet16(sector + FAT_BPB_TOTAL16);
    if (decoded.totalSectors == 0) {
        decoded.totalSectors = fatGet32(sector + FAT_BPB_TOTAL32);
    }
    decoded.media = sector[FAT_BPB_MEDIA];
    decoded.fatSectors = fatGet16(sector + FAT_BPB_FAT_SECTORS);
    if (!fatIsBootSector(sector) || decoded.reservedSectors == 0 || decoded.fatCount == 0 ||
        decoded.rootEntries == 0 || decoded.fatSectors == 0 || !LayoutPlace(&decoded)) {
        return fatFail(FAT_ERR_NOT_RECOGNISED);
    }
    if (decoded.clusterCount <= FAT12_CLUSTERS_MAX) {
        decoded.fatBits = 12;
    } else if (decoded.clusterCount <= FAT16_CLUSTERS_MAX) {
        decoded.fatBits = 16;
    } else {
        return fatFail(FAT_ERR_NOT_RECOGNISED);
    }
    if (FatSectorsFor(decoded.clusterCount, decoded.fatBits) > decoded.fatSectors) {
        return fatFail(FAT_ERR_NOT_RECOGNISED);
    }
    *layout = decoded;
    return true;
}

// One candidate layout: FAT sizes grow until they hold every cluster.
bool LayoutTry(uint32_t bits, uint32_t sectorsPerCluster, fatLayoutT *layout)
{
    layout->fatBits = bits;
    layout->sectorsPerCluster = sectorsPerCluster;
    layout->rootEntries = bits == 12 ? FAT12_ROOT_ENTRIES : FAT16_ROOT_ENTRIES;
    layout->fatSectors = 1;
    for (;;) {
        if (!LayoutPlace(layout)) {
            return false;
        }
        uint32_t needed = FatSectorsFor(layout->clusterCount, bits);
        if (needed <= layout->fatSectors) {
            break;
        }
        layout->fatSectors = needed;
    }
    uint32_t minimum = bits == 12 ? 1 : FAT16_CLUSTERS_MIN;
    uint32_t maximum = bits == 12 ? FAT12_CLUSTERS_MAX : FAT16_CLUSTERS_MAX;
    return layout->clusterCount >= minimum && layout->clusterCount <= maximum;
}

}  // namespace

void fatLabelEncode(const char *label, uint8_t *field)
{
    if (label == nullptr || label[0] == '\0') {
        std::memcpy(field, FAT_NO_LABEL, 11);
        return;
    }
    std::memset(field, ' ', 11);
    for (uint32_t i = 0; i < 11 && label[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(label[i]);
        bool allowed = std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c >= 0x80;
        field[i] = allowed ? static_cast<uint8_t>(std::toupper(c)) : '_';
    }
}

bool fatLayoutRead(fatDriveT &drive, fatLayoutT *layout)
{
    std::array<uint8_t, FAT_SECTOR_SIZE> sector{};
    if (!fatSectorsRead(drive, 0, sector.data(), 1, FAT_ERR_BPB_READ)) {
        return false;
    }
    if (!fatHasSignature(sector.data())) {
        return fatFail(FAT_ERR_NO_BPB);
    }
    if (fatIsBootSector(sector.data())) {
        return BootSectorDecode(sector.data(), 0, layout);
    }
    uint32_t start = 0;
    uint32_t size = 0;
    if (!fatPartitionGet(sector.data(), &start, &size)) {
        return fatFail(FAT_ERR_NO_PARTITION);
    }
    if (!fatSectorsRead(drive, start, sector.data(), 1, FAT_ERR_BPB_READ)) {
        return false;
    }
    return BootSectorDecode(sector.data(), start, layout);
}

bool fatLayoutCompute(uint32_t bpbSector, uint32_t totalSectors, fatLayoutT *layout)
{
    fatLayoutT candidate{};
    candidate.bpbSector = bpbSector;
    candidate.totalSectors = totalSectors;
    candidate.reservedSectors = FAT_RESERVED_SECTORS;
    candidate.fatCount = FAT_COPIES;
    candidate.media = FAT_MEDIA_FIXED;
    // FAT12 with one sector per cluster for the smallest volumes, FAT16 with
    // the smallest clusters that fit, and FAT12 with larger clusters for the
    // few sizes in between.
    bool found = LayoutTry(12, 1, &candidate);
    for (uint32_t spc = 1; !found && spc <= FAT_CLUSTER_SECTORS_MAX; spc *= 2) {
        found = LayoutTry(16, spc, &candidate);
    }
    for (uint32_t spc = 2; !found && spc <= FAT_CLUSTER_SECTORS_MAX; spc *= 2) {
        found = LayoutTry(12, spc, &candidate);
    }
    if (!found) {
        return fatFail(FAT_ERR_INVALID);
    }
    *layout = candidate;
    return true;
}

void fatBootSectorEncode(const fatLayoutT &layout, const fatGeometryT &geometry,
                         const char *label, uint32_t serial, uint8_t *sector)
{
    std::memset(sector, 0, FAT_SECTOR_SIZE);
    std::memcpy(sector, FAT_JUMP, sizeof FAT_JUMP);
    std::memcpy(sector + 3, FAT_OEM_NAME, 8);
    fatPut16(sector + FAT_BPB_BYTES_PER_SECTOR, FAT_SECTOR_SIZE);
    sector[FAT_BPB_SECTORS_PER_CLUSTER] = static_cast<uint8_t>(layout.sectorsPerCluster);
    fatPut16(sector + FAT_BPB_RESERVED, layout.reservedSectors);
    sector[FAT_BPB_FAT_COUNT] = static_cast<uint8_t>(layout.fatCount);
    fatPut16(sector + FAT_BPB_ROOT_ENTRIES, layout.rootEntries);
    if (layout.totalSectors <= 0xFFFF) {
        fatPut16(sector + FAT_BPB_TOTAL16, layout.totalSectors);
    } else {
        fatPut32(sector + FAT_BPB_TOTAL32, layout.totalSectors);
    }
    sector[FAT_BPB_MEDIA] = layout.media;
    fatPut16(sector + FAT_BPB_FAT_SECTORS, layout.fatSectors);
    fatPut16(sector + FAT_BPB_SECTORS_PER_TRACK, geometry.sectorsPerTrack);
    fatPut16(sector + FAT_BPB_HEADS, geometry.heads);
    fatPut32(sector + FAT_BPB_HIDDEN, layout.bpbSector);
    sector[FAT_BPB_DRIVE] = FAT_FIXED_DISK;
    sector[FAT_BPB_EXTENDED] = FAT_EXTENDED_SIGNATURE;
    fatPut32(sector + FAT_BPB_SERIAL, serial);
    fatLabelEncode(label, sector + FAT_BPB_LABEL);
    std::memcpy(sector + FAT_BPB_TYPE, layout.fatBits == 12 ? "FAT12   " : "FAT16   ", 8);
    std::memcpy(sector + FAT_BPB_CODE, FAT_HALT_CODE, sizeof FAT_HALT_CODE);
    fatSignatureSet(sector);
}
