// Directory entries: reading and writing them, long names, look-up without
// regard to case, and making, changing and removing entries.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fat_int.h"

namespace {

constexpr uint32_t FAT_SHORT_NAME = 0;
constexpr uint32_t FAT_SHORT_BASE_LENGTH = 8;
constexpr uint32_t FAT_LONG_CHECKSUM = 13;
constexpr uint32_t FAT_LONG_TYPE = 12;
constexpr uint8_t FAT_CASE_LOWER_BASE = 0x08;
constexpr uint8_t FAT_CASE_LOWER_EXTENSION = 0x10;
constexpr uint32_t FAT_LONG_ENTRIES_MAX = 20;
constexpr uint32_t FAT_TAIL_MAX = 999999;
constexpr uint32_t FAT_LONG_PAD = 0xFFFF;  // fills a last piece after the name's end
// Where the 13 characters of a long-name entry sit in it.
constexpr uint8_t FAT_LONG_OFFSETS[FAT_LONG_CHARS] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
constexpr char FAT_SHORT_SPECIAL[] = "$%'-_@~`!(){}^#&";

enum class DirStepT { Next, End, Broken, Loop };

DirStepT DirStep(const fatVolumeT &volume, fatDirWalkT *walk)
{
    uint32_t next = fatTableGet(volume, walk->cluster);
    if (fatIsEnd(volume, next)) {
        return DirStepT::End;
    }
    if (!fatIsData(volume, next)) {
        return DirStepT::Broken;
    }
    walk->cluster = next;
    if (next == walk->mark) {
        return DirStepT::Loop;
    }
    if (++walk->run == walk->power) {
        walk->mark = next;
        walk->power *= 2;
        walk->run = 0;
    }
    return DirStepT::Next;
}

// Finds the sector of a directory entry; *past when the directory ends
// before it (a chain that loops ends where it comes round).
bool EntrySector(fatDriveT &drive, uint32_t dir, uint32_t index, uint32_t *sector, bool *past)
{
    const fatVolumeT &volume = drive.volume;
    *past = false;
    if (index >= FAT_DIR_ENTRIES_MAX) {
        // No directory holds more entries than this.
        *past = true;
        return true;
    }
    if (dir == FAT_ROOT) {
        *past = index >= volume.layout.rootEntries;
        *sector = volume.layout.rootStart + index / FAT_ENTRIES_PER_SECTOR;
        return true;
    }
    if (!fatIsData(volume, dir)) {
        return fatFail(FAT_ERR_BAD_CLUSTER);
    }
    uint32_t perCluster = fatClusterBytes(volume) / FAT_ENTRY_SIZE;
    const uint32_t steps = index / perCluster;
    // The walk goes on from the spot the last one reached when it can: the
    // table is the same, so the steps after it are too.
    fatDirSpotT &spot = drive.volume.dirSpot;
    fatDirWalkT walk{dir, dir, 1, 0};
    uint32_t i = 0;
    if (spot.valid && spot.dir == dir && spot.steps <= steps) {
        walk = spot.walk;
        i = spot.steps;
    }
    for (; i < steps; ++i) {
        DirStepT step = DirStep(volume, &walk);
        if (step == DirStepT::Broken) {
            return fatFail(FAT_ERR_BAD_CLUSTER);
        }
        if (step != DirStepT::Next) {
            *past = true;
            return true;
        }
    }
    spot = fatDirSpotT{true, dir, steps, walk};
    *sector = fatClusterSector(volume, walk.cluster) + (index % perCluster) / FAT_ENTRIES_PER_SECTOR;
    return true;
}

bool CacheLoad(fatDriveT &drive, uint32_t sector)
{
    fatVolumeT &volume = drive.volume;
    if (volume.cacheValid && volume.cacheSector == sector) {
        return true;
    }
    volume.cacheValid = false;
    if (!fatSectorsRead(drive, sector, volume.cache.data(), 1, FAT_ERR_DIR_READ)) {
        return false;
    }
    volume.cacheSector = sector;
    volume.cacheValid = true;
    return true;
}

// Reads a directory's entries one after another a sector at a time: each
// sector is found and read once, not once for each of its entries.
struct EntryCursorT {
    uint32_t first = 0;  // the entries from first up to end lie in sector
    uint32_t end = 0;
    uint32_t sector = 0;
};

// The entry at index, through the cursor: *entry points into the sector
// kept and stays valid until the next sector is read or written. *past when
// the directory ends before the entry. The directory's chain must not change
// while a cursor is used, except by growing at its end.
bool CursorEntry(fatDriveT &drive, uint32_t dir, uint32_t index, EntryCursorT *cursor,
                 const uint8_t **entry, bool *past)
{
    const fatVolumeT &volume = drive.volume;
    *past = false;
    if (index < cursor->first || index >= cursor->end || !volume.cacheValid ||
        volume.cacheSector != cursor->sector) {
        uint32_t sector = 0;
        if (!EntrySector(drive, dir, index, &sector, past)) {
            return false;
        }
        if (*past) {
            return true;
        }
        if (!CacheLoad(drive, sector)) {
            return false;
        }
        cursor->sector = sector;
        cursor->first = index - index % FAT_ENTRIES_PER_SECTOR;
        cursor->end = cursor->first + FAT_ENTRIES_PER_SECTOR;
        if (dir == FAT_ROOT) {
            cursor->end = std::min(cursor->end, volume.layout.rootEntries);
        }
    }
    *entry = volume.cache.data() + (index % FAT_ENTRIES_PER_SECTOR) * FAT_ENTRY_SIZE;
    return true;
}

uint8_t LongChecksum(const uint8_t *shortName)
{
    uint8_t sum = 0;
    for (uint32_t i = 0; i < FAT_SHORT_LENGTH; ++i) {
        sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + shortName[i]);
    }
    return sum;
}

// "NAME.EXT" from the 11 characters; lower-cased parts when the entry says so.
void ShortDisplay(const uint8_t *raw, bool applyCase, char *text)
{
    size_t length = 0;
    bool lowerBase = applyCase && (raw[FAT_DIR_CASE] & FAT_CASE_LOWER_BASE) != 0;
    bool lowerExtension = applyCase && (raw[FAT_DIR_CASE] & FAT_CASE_LOWER_EXTENSION) != 0;
    for (uint32_t i = 0; i < FAT_SHORT_BASE_LENGTH && raw[i] != ' '; ++i) {
        uint8_t c = i == 0 && raw[i] == FAT_KANJI_E5 ? FAT_ENTRY_DELETED : raw[i];
        text[length++] = static_cast<char>(lowerBase ? std::tolower(c) : c);
    }
    if (raw[FAT_SHORT_BASE_LENGTH] != ' ') {
        text[length++] = '.';
        for (uint32_t i = FAT_SHORT_BASE_LENGTH; i < FAT_SHORT_LENGTH && raw[i] != ' '; ++i) {
            text[length++] = static_cast<char>(lowerExtension ? std::tolower(raw[i]) : raw[i]);
        }
    }
    text[length] = '\0';
}

// A volume label: all 11 characters, trailing spaces dropped.
void LabelDisplay(const uint8_t *raw, char *text)
{
    size_t length = FAT_SHORT_LENGTH;
    while (length > 0 && raw[length - 1] == ' ') {
        --length;
    }
    std::memcpy(text, raw, length);
    text[length] = '\0';
}

void ItemFill(const uint8_t *raw, uint32_t dir, uint32_t index, fatItemT *item)
{
    std::memcpy(item->raw, raw, FAT_ENTRY_SIZE);
    item->dirCluster = dir;
    item->index = index;
    item->attributes = raw[FAT_DIR_ATTRIBUTES];
    item->firstCluster = fatGet16(raw + FAT_DIR_CLUSTER);
    item->size = fatGet32(raw + FAT_DIR_SIZE);
    item->modified = {fatGet16(raw + FAT_DIR_MODIFIED_DATE), fatGet16(raw + FAT_DIR_MODIFIED_TIME)};
    ShortDisplay(raw, false, item->shortName);
}

// The long name being gathered from the entries before a short entry. The
// pieces come last piece first, each numbered one below the one before,
// down to 1; a piece out of that order, or with another checksum, ends the
// run and the short entry after it stands alone.
// Only the first `length` characters of text are ever read, and each of them
// is written by a piece before, so text needs no clearing.
struct LongNameT {
    bool active = false;
    uint32_t expected = 0;   // sequence number of the next piece
    uint8_t checksum = 0;
    uint32_t firstIndex = 0;
    uint32_t length = 0;     // of the whole name, known from the last piece
    char text[FAT_LONG_ENTRIES_MAX * FAT_LONG_CHARS];
};

// A character a stored long name may hold: what a new name may hold.
bool LongCharValid(uint32_t c)
{
    return c >= 0x20 && (c >= 0x80 || std::strchr(FAT_NAME_FORBIDDEN, static_cast<int>(c)) == nullptr);
}

// Takes one piece's characters into the name; FALSE when they do not form
// a name: a bad character, or an end inside a piece other than the last.
bool LongCharsTake(const uint8_t *raw, uint32_t order, bool last, LongNameT *name)
{
    uint32_t base = (order - 1) * FAT_LONG_CHARS;
    for (uint32_t i = 0; i < FAT_LONG_CHARS; ++i) {
        uint32_t c = fatGet16(raw + FAT_LONG_OFFSETS[i]);
        if (c == 0 || c == FAT_LONG_PAD) {
            if (!last) {
                return false;
            }
            name->length = base + i;
            return true;
        }
        if (!LongCharValid(c)) {
            return false;
        }
        name->text[base + i] = c < 0x100 ? static_cast<char>(c) : '_';
    }
    if (last) {
        name->length = base + FAT_LONG_CHARS;
    }
    return true;
}

void LongPiece(const uint8_t *raw, uint32_t index, LongNameT *name)
{
    uint32_t order = raw[0] & (0xFFu ^ FAT_LONG_LAST);
    bool last = (raw[0] & FAT_LONG_LAST) != 0;
    if (last) {
        name->active = true;
        name->checksum = raw[FAT_LONG_CHECKSUM];
        name->firstIndex = index;
    } else if (!name->active || name->expected == 0 || order != name->expected ||
               raw[FAT_LONG_CHECKSUM] != name->checksum) {
        name->active = false;
        return;
    }
    name->active = order >= 1 && order <= FAT_LONG_ENTRIES_MAX && raw[FAT_LONG_TYPE] == 0 &&
                   fatGet16(raw + FAT_DIR_CLUSTER) == 0 && LongCharsTake(raw, order, last, name);
    name->expected = order - 1;
}

// TRUE when a gathered run names the short entry that follows it.
bool LongNameFits(const LongNameT &name, const uint8_t *shortEntry)
{
    const bool dots = (name.length == 1 || name.length == 2) && name.text[0] == '.' &&
                      name.text[name.length - 1] == '.';
    return name.active && name.expected == 0 && name.checksum == LongChecksum(shortEntry) &&
           name.length > 0 && name.length <= FAT_NAME_MAX && !dots;
}

bool ShortCharValid(unsigned char c)
{
    return std::isupper(c) || std::isdigit(c) || c >= 0x80 ||
           (c != 0 && std::strchr(FAT_SHORT_SPECIAL, c) != nullptr);
}

// The 11 characters of a name that is a plain 8.3 name apart from its case;
// FALSE when it is not one.
bool ShortFromExact(const char *name, uint8_t *shortName)
{
    std::memset(shortName, ' ', FAT_SHORT_LENGTH);
    const char *dot = std::strrchr(name, '.');
    size_t baseLength = dot == nullptr ? std::strlen(name) : static_cast<size_t>(dot - name);
    size_t extensionLength = dot == nullptr ? 0 : std::strlen(dot + 1);
    if (baseLength == 0 || baseLength > FAT_SHORT_BASE_LENGTH ||
        extensionLength > FAT_SHORT_LENGTH - FAT_SHORT_BASE_LENGTH ||
        (dot != nullptr && extensionLength == 0)) {
        return false;
    }
    for (size_t i = 0; i < baseLength; ++i) {
        unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[i])));
        if (!ShortCharValid(c)) {
            return false;
        }
        shortName[i] = c;
    }
    for (size_t i = 0; i < extensionLength; ++i) {
        unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(dot[1 + i])));
        if (!ShortCharValid(c)) {
            return false;
        }
        shortName[FAT_SHORT_BASE_LENGTH + i] = c;
    }
    return true;
}

// The basis of a generated short name: upper case, characters a short name
// may not hold made '_', spaces and inner dots dropped.
void ShortBasis(const char *name, uint8_t *shortName, size_t *baseLength)
{
    std::memset(shortName, ' ', FAT_SHORT_LENGTH);
    const char *dot = std::strrchr(name, '.');
    if (dot == name) {
        dot = nullptr;
    }
    size_t length = 0;
    for (const char *p = name; *p != '\0' && p != dot && length < FAT_SHORT_BASE_LENGTH; ++p) {
        unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*p)));
        if (c == ' ' || c == '.') {
            continue;
        }
        shortName[length++] = ShortCharValid(c) ? c : '_';
    }
    if (length == 0) {
        shortName[length++] = '_';
    }
    *baseLength = length;
    size_t extension = FAT_SHORT_BASE_LENGTH;
    for (const char *p = dot == nullptr ? "" : dot + 1; *p != '\0' && extension < FAT_SHORT_LENGTH;
         ++p) {
        unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*p)));
        if (c == ' ') {
            continue;
        }
        shortName[extension++] = ShortCharValid(c) ? c : '_';
    }
}

bool ShortExists(fatDriveT &drive, uint32_t dir, const uint8_t *shortName, bool *exists)
{
    *exists = false;
    EntryCursorT cursor;
    for (uint32_t index = 0;; ++index) {
        const uint8_t *raw = nullptr;
        bool past = false;
        if (!CursorEntry(drive, dir, index, &cursor, &raw, &past)) {
            return false;
        }
        if (past || raw[0] == FAT_ENTRY_FREE) {
            return true;
        }
        if (raw[0] != FAT_ENTRY_DELETED && raw[FAT_DIR_ATTRIBUTES] != FAT_ATTR_LONG_NAME &&
            std::memcmp(raw, shortName, FAT_SHORT_LENGTH) == 0) {
            *exists = true;
            return true;
        }
    }
}

// The short name for a new entry; *needsLong when the long name must be kept
// beside it.
bool ShortNameMake(fatDriveT &drive, uint32_t dir, const char *name, uint8_t *shortName,
                   bool *needsLong)
{
    bool exists = false;
    if (ShortFromExact(name, shortName)) {
        char display[13];
        ShortDisplay(shortName, false, display);
        *needsLong = std::strcmp(display, name) != 0;
        if (!ShortExists(drive, dir, shortName, &exists)) {
            return false;
        }
        if (!exists) {
            return true;
        }
    }
    *needsLong = true;
    size_t baseLength = 0;
    ShortBasis(name, shortName, &baseLength);
    for (uint32_t tail = 1; tail <= FAT_TAIL_MAX; ++tail) {
        char suffix[9];
        int suffixLength = std::snprintf(suffix, sizeof suffix, "~%u", static_cast<unsigned>(tail));
        size_t keep = std::min(baseLength, FAT_SHORT_BASE_LENGTH - static_cast<size_t>(suffixLength));
        std::memset(shortName + keep, ' ', FAT_SHORT_BASE_LENGTH - keep);
        std::memcpy(shortName + keep, suffix, static_cast<size_t>(suffixLength));
        if (!ShortExists(drive, dir, shortName, &exists)) {
            return false;
        }
        if (!exists) {
            return true;
        }
    }
    return fatFail(FAT_ERR_EXISTS);
}

bool ClusterZero(fatDriveT &drive, uint32_t cluster)
{
    const fatVolumeT &volume = drive.volume;
    std::vector<uint8_t> zeros(fatClusterBytes(volume), 0);
    return fatSectorsWrite(drive, fatClusterSector(volume, cluster), zeros.data(),
                           volume.layout.sectorsPerCluster, FAT_ERR_DIR_WRITE);
}

bool DirExtend(fatDriveT &drive, uint32_t dir, uint32_t entries)
{
    fatVolumeT &volume = drive.volume;
    if (dir == FAT_ROOT || entries + fatClusterBytes(volume) / FAT_ENTRY_SIZE > FAT_DIR_ENTRIES_MAX) {
        return fatFail(FAT_ERR_NO_SPACE);
    }
    // Only a chain that ends properly grows; one that loops or breaks is
    // left for the check to mend.
    fatDirWalkT walk{dir, dir, 1, 0};
    DirStepT step = DirStepT::Next;
    while ((step = DirStep(volume, &walk)) == DirStepT::Next) {
    }
    if (step != DirStepT::End) {
        return fatFail(FAT_ERR_BAD_CLUSTER);
    }
    uint32_t cluster = 0;
    return fatClusterAllocate(drive, walk.cluster, &cluster) && ClusterZero(drive, cluster);
}

// Keeps the directory's end after entries written into its unused tail:
// whatever lies past the entry that ended it stays unseen.
bool EndKeep(fatDriveT &drive, uint32_t dir, uint32_t index)
{
    uint8_t raw[FAT_ENTRY_SIZE];
    bool past = false;
    if (!fatDirEntryRead(drive, dir, index, raw, &past)) {
        return false;
    }
    if (past || raw[0] == FAT_ENTRY_FREE) {
        return true;
    }
    std::memset(raw, 0, FAT_ENTRY_SIZE);
    return fatDirEntryWrite(drive, dir, index, raw);
}

// The first of `slots` unused entries in a row at or after `from` (the
// entries before it are known to be in use), growing the directory when it
// has none. Every entry from the first never-used one on is unused.
bool FreeRun(fatDriveT &drive, uint32_t dir, uint32_t from, uint32_t slots, uint32_t *start)
{
    uint32_t run = 0;
    bool tail = false;
    EntryCursorT cursor;
    for (uint32_t index = from;; ++index) {
        const uint8_t *raw = nullptr;
        bool past = false;
        if (!CursorEntry(drive, dir, index, &cursor, &raw, &past)) {
            return false;
        }
        if (past) {
            if (!DirExtend(drive, dir, index)) {
                return false;
            }
            --index;
            continue;
        }
        tail = tail || raw[0] == FAT_ENTRY_FREE;
        if (!tail && raw[0] != FAT_ENTRY_DELETED) {
            run = 0;
            continue;
        }
        if (++run == slots) {
            *start = index + 1 - slots;
            return !tail || EndKeep(drive, dir, index + 1);
        }
    }
}

void ShortEntryBuild(const uint8_t *shortName, uint8_t attributes, uint32_t firstCluster,
                     uint32_t size, uint8_t *raw)
{
    fatDateTimeT now = fatNow();
    std::memset(raw, 0, FAT_ENTRY_SIZE);
    std::memcpy(raw + FAT_SHORT_NAME, shortName, FAT_SHORT_LENGTH);
    if (raw[0] == FAT_ENTRY_DELETED) {
        raw[0] = FAT_KANJI_E5;
    }
    raw[FAT_DIR_ATTRIBUTES] = attributes;
    fatPut16(raw + FAT_DIR_CREATED_TIME, now.time);
    fatPut16(raw + FAT_DIR_CREATED_DATE, now.date);
    fatPut16(raw + FAT_DIR_ACCESSED_DATE, now.date);
    fatPut16(raw + FAT_DIR_MODIFIED_TIME, now.time);
    fatPut16(raw + FAT_DIR_MODIFIED_DATE, now.date);
    fatPut16(raw + FAT_DIR_CLUSTER, firstCluster);
    fatPut32(raw + FAT_DIR_SIZE, size);
}

void LongEntryBuild(const char *name, uint32_t order, uint32_t count, uint8_t checksum,
                    uint8_t *raw)
{
    std::memset(raw, 0, FAT_ENTRY_SIZE);
    raw[0] = static_cast<uint8_t>(order | (order == count ? FAT_LONG_LAST : 0));
    raw[FAT_DIR_ATTRIBUTES] = FAT_ATTR_LONG_NAME;
    raw[FAT_LONG_TYPE] = 0;
    raw[FAT_LONG_CHECKSUM] = checksum;
    size_t length = std::strlen(name);
    for (uint32_t i = 0; i < FAT_LONG_CHARS; ++i) {
        size_t at = (order - 1) * FAT_LONG_CHARS + i;
        uint32_t c = at < length ? static_cast<unsigned char>(name[at]) : at == length ? 0 : FAT_LONG_PAD;
        fatPut16(raw + FAT_LONG_OFFSETS[i], c);
    }
}

bool EntriesWrite(fatDriveT &drive, uint32_t dir, uint32_t start, const char *name,
                  uint32_t longCount, const uint8_t *shortEntry)
{
    uint8_t checksum = LongChecksum(shortEntry);
    for (uint32_t i = 0; i < longCount; ++i) {
        uint8_t raw[FAT_ENTRY_SIZE];
        LongEntryBuild(name, longCount - i, longCount, checksum, raw);
        if (!fatDirEntryWrite(drive, dir, start + i, raw)) {
            return false;
        }
    }
    return fatDirEntryWrite(drive, dir, start + longCount, shortEntry);
}

// Marks one entry of a directory deleted.
bool EntryDelete(fatDriveT &drive, uint32_t dir, uint32_t index)
{
    uint8_t raw[FAT_ENTRY_SIZE];
    bool past = false;
    if (!fatDirEntryRead(drive, dir, index, raw, &past)) {
        return false;
    }
    raw[0] = FAT_ENTRY_DELETED;
    if (past || !fatDirEntryWrite(drive, dir, index, raw)) {
        return past ? fatFail(FAT_ERR_UNEXPECTED) : false;
    }
    return true;
}

}  // namespace

bool fatDirEntryRead(fatDriveT &drive, uint32_t dir, uint32_t index, uint8_t *entry, bool *past)
{
    EntryCursorT cursor;
    const uint8_t *at = nullptr;
    if (!CursorEntry(drive, dir, index, &cursor, &at, past)) {
        return false;
    }
    if (!*past) {
        std::memcpy(entry, at, FAT_ENTRY_SIZE);
    }
    return true;
}

bool fatDirEntryWrite(fatDriveT &drive, uint32_t dir, uint32_t index, const uint8_t *entry)
{
    uint32_t sector = 0;
    bool past = false;
    if (!EntrySector(drive, dir, index, &sector, &past)) {
        return false;
    }
    if (past) {
        return fatFail(FAT_ERR_UNEXPECTED);
    }
    if (!CacheLoad(drive, sector)) {
        return false;
    }
    std::array<uint8_t, FAT_SECTOR_SIZE> copy = drive.volume.cache;
    std::memcpy(copy.data() + (index % FAT_ENTRIES_PER_SECTOR) * FAT_ENTRY_SIZE, entry,
                FAT_ENTRY_SIZE);
    return fatSectorsWrite(drive, sector, copy.data(), 1, FAT_ERR_DIR_WRITE);
}

bool fatDirNext(fatDriveT &drive, uint32_t dir, uint32_t *index, fatItemT *item, bool *end)
{
    LongNameT longName;
    EntryCursorT cursor;
    *end = false;
    for (;; ++*index) {
        const uint8_t *raw = nullptr;
        bool past = false;
        if (!CursorEntry(drive, dir, *index, &cursor, &raw, &past)) {
            return false;
        }
        if (past || raw[0] == FAT_ENTRY_FREE) {
            *end = true;
            return true;
        }
        if (raw[0] == FAT_ENTRY_DELETED) {
            longName.active = false;
            continue;
        }
        if (raw[FAT_DIR_ATTRIBUTES] == FAT_ATTR_LONG_NAME) {
            LongPiece(raw, *index, &longName);
            continue;
        }
        ItemFill(raw, dir, *index, item);
        if (LongNameFits(longName, raw)) {
            std::memcpy(item->name, longName.text, longName.length);
            item->name[longName.length] = '\0';
            item->firstIndex = longName.firstIndex;
        } else if ((item->attributes & FAT_ATTR_VOLUME) != 0) {
            LabelDisplay(raw, item->name);
            item->firstIndex = *index;
        } else {
            if ((raw[FAT_DIR_CASE] & (FAT_CASE_LOWER_BASE | FAT_CASE_LOWER_EXTENSION)) == 0) {
                std::memcpy(item->name, item->shortName, sizeof item->shortName);
            } else {
                ShortDisplay(raw, true, item->name);
            }
            item->firstIndex = *index;
        }
        ++*index;
        return true;
    }
}

bool fatDirEach(fatDriveT &drive, uint32_t dir, const fatDirVisitT &visit)
{
    uint32_t index = 0;
    // Every field of the item is set afresh for each entry.
    fatItemT item;
    for (bool stop = false; !stop;) {
        bool end = false;
        if (!fatDirNext(drive, dir, &index, &item, &end)) {
            return false;
        }
        if (end) {
            return true;
        }
        if (!visit(item, &stop)) {
            return false;
        }
    }
    return true;
}

bool fatDirFind(fatDriveT &drive, uint32_t dir, const char *name, fatItemT *item, bool *found)
{
    fatVolumeT &volume = drive.volume;
    const uint32_t changes = dir == FAT_ROOT ? volume.rootChanges : volume.changes;
    for (const fatLookupT &lookup : volume.lookups) {
        if (lookup.valid && lookup.changes == changes && lookup.dir == dir &&
            std::strcmp(lookup.name, name) == 0) {
            *found = lookup.found;
            if (lookup.found) {
                *item = lookup.item;
            }
            return true;
        }
    }
    *found = false;
    bool ok = fatDirEach(drive, dir, [&](fatItemT &entry, bool *stop) {
        *found = (entry.attributes & FAT_ATTR_VOLUME) == 0 &&
                 (fatSameName(entry.name, name) || fatSameName(entry.shortName, name));
        if (*found) {
            *item = entry;
            *stop = true;
        }
        return true;
    });
    if (ok && std::strlen(name) <= FAT_NAME_MAX) {
        if (volume.lookups.size() < FAT_LOOKUPS_KEPT) {
            volume.lookups.reserve(FAT_LOOKUPS_KEPT);
            volume.lookups.emplace_back();
        }
        fatLookupT &lookup = volume.lookups[volume.lookupNext];
        volume.lookupNext = (volume.lookupNext + 1) % FAT_LOOKUPS_KEPT;
        lookup.valid = true;
        lookup.changes = changes;
        lookup.dir = dir;
        std::strcpy(lookup.name, name);
        lookup.found = *found;
        if (*found) {
            lookup.item = *item;
        }
    }
    return ok;
}

bool fatDirAdd(fatDriveT &drive, uint32_t dir, const char *name, uint8_t attributes,
               uint32_t firstCluster, uint32_t size, fatItemT *item)
{
    uint8_t shortName[FAT_SHORT_LENGTH];
    bool needsLong = false;
    if (!ShortNameMake(drive, dir, name, shortName, &needsLong)) {
        return false;
    }
    uint32_t longCount =
        needsLong ? static_cast<uint32_t>((std::strlen(name) + FAT_LONG_CHARS - 1) / FAT_LONG_CHARS)
                  : 0;
    uint32_t start = 0;
    if (!FreeRun(drive, dir, 0, longCount + 1, &start)) {
        return false;
    }
    uint8_t raw[FAT_ENTRY_SIZE];
    ShortEntryBuild(shortName, attributes, firstCluster, size, raw);
    if (!EntriesWrite(drive, dir, start, name, longCount, raw)) {
        return false;
    }
    ItemFill(raw, dir, start + longCount, item);
    item->firstIndex = start;
    std::snprintf(item->name, sizeof item->name, "%s", name);
    return true;
}

bool fatDirAddShort(fatDriveT &drive, uint32_t dir, const char *shortName, uint8_t attributes,
                    uint32_t firstCluster, uint32_t size, uint32_t *from)
{
    uint32_t start = 0;
    if (!FreeRun(drive, dir, *from, 1, &start)) {
        return false;
    }
    uint8_t raw[FAT_ENTRY_SIZE];
    ShortEntryBuild(reinterpret_cast<const uint8_t *>(shortName), attributes, firstCluster, size, raw);
    *from = start + 1;
    return fatDirEntryWrite(drive, dir, start, raw);
}

bool fatDirIsDot(const uint8_t *raw)
{
    return std::memcmp(raw, ".          ", FAT_SHORT_LENGTH) == 0 ||
           std::memcmp(raw, "..         ", FAT_SHORT_LENGTH) == 0;
}

bool fatDirRemove(fatDriveT &drive, const fatItemT &item)
{
    for (uint32_t index = item.firstIndex; index <= item.index; ++index) {
        if (!EntryDelete(drive, item.dirCluster, index)) {
            return false;
        }
    }
    return true;
}

bool fatDirLongOrphans(fatDriveT &drive, uint32_t dir, bool remove, uint32_t *found)
{
    LongNameT longName;
    EntryCursorT cursor;
    std::vector<uint32_t> pieces;  // the long-name pieces since the last other entry
    std::vector<uint32_t> orphans;
    for (uint32_t index = 0;; ++index) {
        const uint8_t *raw = nullptr;
        bool past = false;
        if (!CursorEntry(drive, dir, index, &cursor, &raw, &past)) {
            return false;
        }
        const bool end = past || raw[0] == FAT_ENTRY_FREE;
        const bool used = !end && raw[0] != FAT_ENTRY_DELETED;
        if (used && raw[FAT_DIR_ATTRIBUTES] == FAT_ATTR_LONG_NAME) {
            LongPiece(raw, index, &longName);
            pieces.push_back(index);
            continue;
        }
        // A short entry keeps the pieces of the name that fits it.
        const uint32_t kept = used && LongNameFits(longName, raw) ? longName.firstIndex : index;
        for (uint32_t piece : pieces) {
            if (piece < kept) {
                orphans.push_back(piece);
            }
        }
        pieces.clear();
        longName.active = false;
        if (end) {
            break;
        }
    }
    *found = static_cast<uint32_t>(orphans.size());
    for (uint32_t index : orphans) {
        if (remove && !EntryDelete(drive, dir, index)) {
            return false;
        }
    }
    return true;
}

bool fatDirUpdate(fatDriveT &drive, uint32_t dir, uint32_t index, uint32_t firstCluster,
                  uint32_t size, uint8_t attributes)
{
    uint8_t raw[FAT_ENTRY_SIZE];
    bool past = false;
    if (!fatDirEntryRead(drive, dir, index, raw, &past)) {
        return false;
    }
    if (past) {
        return fatFail(FAT_ERR_UNEXPECTED);
    }
    fatDateTimeT now = fatNow();
    raw[FAT_DIR_ATTRIBUTES] = attributes;
    fatPut16(raw + FAT_DIR_ACCESSED_DATE, now.date);
    fatPut16(raw + FAT_DIR_MODIFIED_TIME, now.time);
    fatPut16(raw + FAT_DIR_MODIFIED_DATE, now.date);
    fatPut16(raw + FAT_DIR_CLUSTER, firstCluster);
    fatPut32(raw + FAT_DIR_SIZE, size);
    return fatDirEntryWrite(drive, dir, index, raw);
}

bool fatDirCreateBody(fatDriveT &drive, uint32_t parent, uint32_t *cluster)
{
    if (!fatClusterAllocate(drive, 0, cluster) || !ClusterZero(drive, *cluster)) {
        return false;
    }
    uint8_t raw[FAT_ENTRY_SIZE];
    ShortEntryBuild(reinterpret_cast<const uint8_t *>(".          "), FAT_ATTR_DIRECTORY, *cluster,
                    0, raw);
    if (!fatDirEntryWrite(drive, *cluster, 0, raw)) {
        return false;
    }
    ShortEntryBuild(reinterpret_cast<const uint8_t *>("..         "), FAT_ATTR_DIRECTORY, parent, 0,
                    raw);
    return fatDirEntryWrite(drive, *cluster, 1, raw);
}

bool fatDirHasEntries(fatDriveT &drive, uint32_t dir, bool *has)
{
    *has = false;
    return fatDirEach(drive, dir, [&](fatItemT &item, bool *stop) {
        *has = !fatDirIsDot(item.raw);
        *stop = *has;
        return true;
    });
}

bool fatNameCheck(const char *name, char *normal)
{
    size_t length = std::strlen(name);
    while (length > 0 && (name[length - 1] == '.' || name[length - 1] == ' ')) {
        --length;
    }
    if (length == 0 || length > FAT_NAME_MAX) {
        return fatFail(FAT_ERR_BAD_NAME);
    }
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || std::strchr(FAT_NAME_FORBIDDEN, c) != nullptr) {
            return fatFail(FAT_ERR_BAD_NAME);
        }
    }
    std::memcpy(normal, name, length);
    normal[length] = '\0';
    return true;
}

bool fatSameName(const char *a, const char *b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}
