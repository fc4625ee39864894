// Volume check and repair: every chain reached from the directory tree is
// followed once; clusters reached twice, chains that break, sizes that
// disagree with their chains, allocated clusters nothing reaches, FAT
// copies that differ, entries of no kind and long-name pieces that name no
// entry are counted and, with repair, mended. Where the copies
// differ, the second one's entry is taken when the tree shows it right (it
// continues a chain the first breaks, or ends it where the file's size
// says) or when it is free and nothing reaches the cluster.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fat_int.h"

namespace {

constexpr uint32_t FAT_CHK_FILES_MAX = 1000;
constexpr uint8_t FAT_CHAR_DEL = 0x7F;

struct CheckT {
    fatDriveT *drive;
    fatCheckReportT *report;
    bool repair;
    // Per-cluster marks are bytes, not packed bits: the check visits every
    // cluster several times and packed bits cost a shift and mask each.
    std::vector<uint8_t> reached;  // per cluster: reached from an entry or a recovered chain
    std::vector<uint8_t> current;  // per cluster: held by the chain being followed
    std::vector<uint32_t> held;    // the chain being followed, in order
    // The FILEnnn.CHK numbers the root holds, read in one walk of the root
    // when the first lost chain is recovered, and the lowest number that
    // may be free: each chain takes a name without a walk of its own.
    std::vector<bool> chkTaken;
    bool chkRead = false;
    uint32_t chkNext = 0;
    // Where the search for the next CHK file's root entry starts: the
    // entries before it are in use (nothing but the CHK files are added to
    // the root once the tree is walked).
    uint32_t chkEntryFrom = 0;
    // The second FAT copy when it differs from the first; empty otherwise.
    std::vector<uint8_t> second;
    // With join, the lost chains are linked into one chain kept as a single
    // CHK file: the one recovered so far runs from joinHead to joinLast.
    bool join = false;
    uint32_t joinHead = 0;
    uint32_t joinLast = 0;
    uint32_t joinLength = 0;
};

bool IsDirectory(const fatItemT &item)
{
    return (item.attributes & FAT_ATTR_DIRECTORY) != 0;
}

bool EntryWrite(CheckT &check, fatItemT &item, uint32_t firstCluster, uint32_t size)
{
    fatPut16(item.raw + FAT_DIR_CLUSTER, firstCluster);
    fatPut32(item.raw + FAT_DIR_SIZE, size);
    item.firstCluster = firstCluster;
    item.size = size;
    return fatDirEntryWrite(*check.drive, item.dirCluster, item.index, item.raw);
}

// An entry whose chain it cannot keep from its first cluster on: a file
// stays, empty; a directory goes, as a directory without a cluster of its
// own would lead to the root. What it held that nothing else reaches is
// recovered with the lost chains.
bool StartDrop(CheckT &check, fatItemT &item, bool *dropped)
{
    *dropped = true;
    if (!check.repair) {
        return true;
    }
    return IsDirectory(item) ? fatDirRemove(*check.drive, item) : EntryWrite(check, item, 0, 0);
}

// TRUE when an entry can continue a chain: it ends it, or leads to a
// cluster no chain holds yet.
bool Continues(const CheckT &check, uint32_t value)
{
    const fatVolumeT &volume = check.drive->volume;
    return fatIsEnd(volume, value) || (fatIsData(volume, value) && !check.reached[value]);
}

// Puts a cluster's entry in the first copy right from the second.
void SecondTake(CheckT &check, uint32_t cluster, uint32_t value)
{
    ++check.report->secondTaken;
    if (check.repair) {
        fatTableSet(check.drive->volume, cluster, value);
    }
}

// The entry after a cluster of a chain that holds `held` clusters so far;
// `needed` is what the file's size asks for (0: no size to go by). Of two
// differing copies, the second's is taken when it fits and the first's
// does not: it continues the chain while the size asks for more, ends it
// once the size is met, and without a size merely continues it.
uint32_t NextGet(CheckT &check, uint32_t cluster, uint32_t held, uint32_t needed)
{
    const fatVolumeT &volume = check.drive->volume;
    const uint32_t first = fatTableGet(volume, cluster);
    if (check.second.empty()) {
        return first;
    }
    const uint32_t second = fatTableEntry(volume, check.second, cluster);
    auto fits = [&](uint32_t value) {
        return Continues(check, value) && (needed == 0 || fatIsEnd(volume, value) == (held >= needed));
    };
    if (first == second || fits(first) || !fits(second)) {
        return first;
    }
    SecondTake(check, cluster, second);
    return second;
}

// The clusters a file's size needs; 0 for a directory, whose entry has none.
uint32_t ClustersNeeded(const CheckT &check, const fatItemT &item)
{
    if (IsDirectory(item)) {
        return 0;
    }
    const uint64_t clusterBytes = fatClusterBytes(check.drive->volume);
    return static_cast<uint32_t>((static_cast<uint64_t>(item.size) + clusterBytes - 1) / clusterBytes);
}

// Follows an entry's chain, marking it reached; *length is the number of
// clusters kept. *dropped when the entry keeps none of it (its first
// cluster is invalid or reached before, or a directory has none).
bool ChainFollow(CheckT &check, fatItemT &item, uint32_t *length, bool *dropped)
{
    fatVolumeT &volume = check.drive->volume;
    uint32_t first = item.firstCluster;
    const uint32_t needed = ClustersNeeded(check, item);
    *length = 0;
    *dropped = false;
    if (first == 0 && !IsDirectory(item)) {
        return true;
    }
    if (!fatIsData(volume, first)) {
        ++check.report->badChains;
        return StartDrop(check, item, dropped);
    }
    if (check.reached[first]) {
        ++check.report->crossLinks;
        return StartDrop(check, item, dropped);
    }
    std::vector<uint32_t> &held = check.held;
    held.clear();
    for (uint32_t cluster = first;;) {
        check.reached[cluster] = true;
        check.current[cluster] = true;
        held.push_back(cluster);
        uint32_t next = NextGet(check, cluster, static_cast<uint32_t>(held.size()), needed);
        if (fatIsEnd(volume, next)) {
            break;
        }
        if (!fatIsData(volume, next) || check.reached[next]) {
            // Into another chain (a cross-link), back into itself (a loop)
            // or to an invalid cluster: the chain ends here.
            if (fatIsData(volume, next) && !check.current[next]) {
                ++check.report->crossLinks;
            } else {
                ++check.report->badChains;
            }
            if (check.repair) {
                fatTableSet(volume, cluster, fatEndMark(volume));
            }
            break;
        }
        cluster = next;
    }
    for (uint32_t cluster : held) {
        check.current[cluster] = false;
    }
    *length = static_cast<uint32_t>(held.size());
    return true;
}

// A file's size must need exactly the clusters its chain has.
bool SizeCheck(CheckT &check, fatItemT &item, uint32_t length)
{
    fatVolumeT &volume = check.drive->volume;
    uint32_t clusterBytes = fatClusterBytes(volume);
    uint64_t capacity = static_cast<uint64_t>(length) * clusterBytes;
    uint32_t needed = static_cast<uint32_t>((static_cast<uint64_t>(item.size) + clusterBytes - 1) /
                                            clusterBytes);
    if (item.size > capacity) {
        ++check.report->badSizes;
        return !check.repair || EntryWrite(check, item, item.firstCluster,
                                           static_cast<uint32_t>(capacity));
    }
    if (needed >= length) {
        return true;
    }
    ++check.report->badSizes;
    if (!check.repair) {
        return true;
    }
    // The clusters past the size are freed, so they are not counted lost.
    uint32_t cluster = item.firstCluster;
    for (uint32_t i = 0; i + 1 < needed; ++i) {
        cluster = fatTableGet(volume, cluster);
    }
    uint32_t rest = needed == 0 ? item.firstCluster : fatTableGet(volume, cluster);
    for (uint32_t c = rest, i = 0; fatIsData(volume, c) && i < length; ++i) {
        uint32_t next = fatTableGet(volume, c);
        check.reached[c] = false;
        fatTableSet(volume, c, 0);
        c = next;
    }
    if (needed == 0) {
        return EntryWrite(check, item, 0, item.size);
    }
    fatTableSet(volume, cluster, fatEndMark(volume));
    return true;
}

// TRUE for a short name no entry may have: a character below a space (but
// the 0x05 that stands for a leading 0xE5), DEL or one of those that
// separate paths and patterns, or a leading space.
bool ShortNameBad(const uint8_t *raw)
{
    if (raw[0] == ' ') {
        return true;
    }
    for (uint32_t i = 0; i < FAT_SHORT_LENGTH; ++i) {
        const uint8_t c = raw[i];
        if ((c < ' ' && !(i == 0 && c == FAT_KANJI_E5)) || c == FAT_CHAR_DEL ||
            (c != 0 && std::strchr(FAT_NAME_FORBIDDEN, c) != nullptr)) {
            return true;
        }
    }
    return false;
}

// An entry of no kind: a volume label that is a file or directory as well
// (erased bytes read as every attribute), a label outside the root, or a
// bad short name.
bool NoKind(const fatItemT &item, uint32_t dir)
{
    const uint8_t attributes = item.attributes;
    if ((attributes & FAT_ATTR_VOLUME) != 0 &&
        ((attributes & ~(FAT_ATTR_VOLUME | FAT_ATTR_ARCHIVE)) != 0 || dir != FAT_ROOT)) {
        return true;
    }
    return !fatDirIsDot(item.raw) && ShortNameBad(item.raw);
}

// Removes an entry of no kind; the chain it named is found lost.
bool NoKindDrop(CheckT &check, const fatItemT &item)
{
    ++check.report->badEntries;
    return !check.repair || fatDirRemove(*check.drive, item);
}

// A directory's entry carries no size.
bool DirectorySizeCheck(CheckT &check, fatItemT &item)
{
    if (item.size == 0) {
        return true;
    }
    ++check.report->badSizes;
    return !check.repair || EntryWrite(check, item, item.firstCluster, 0);
}

bool TreeWalk(CheckT &check, uint32_t dir, uint32_t depth)
{
    if (depth > FAT_DEPTH_MAX) {
        return fatFail(FAT_ERR_UNEXPECTED);
    }
    uint32_t orphans = 0;
    if (!fatDirLongOrphans(*check.drive, dir, check.repair, &orphans)) {
        return false;
    }
    check.report->badEntries += orphans;
    return fatDirEach(*check.drive, dir, [&](fatItemT &item, bool *) {
        if (NoKind(item, dir)) {
            return NoKindDrop(check, item);
        }
        if (item.raw[0] == '.' || (item.attributes & FAT_ATTR_VOLUME) != 0) {
            return true;
        }
        uint32_t length = 0;
        bool dropped = false;
        if (!ChainFollow(check, item, &length, &dropped)) {
            return false;
        }
        if (!IsDirectory(item)) {
            ++check.report->files;
            return dropped || SizeCheck(check, item, length);
        }
        if (dropped) {
            return true;
        }
        ++check.report->directories;
        return DirectorySizeCheck(check, item) && TreeWalk(check, item.firstCluster, depth + 1);
    });
}

// Marks a lost chain from its head reached and ends it properly; its length
// and its last cluster.
uint32_t LostChainTake(CheckT &check, const std::vector<uint8_t> &lost, uint32_t head, uint32_t *tail)
{
    fatVolumeT &volume = check.drive->volume;
    uint32_t length = 0;
    uint32_t last = head;
    for (uint32_t cluster = head;
         fatIsData(volume, cluster) && lost[cluster] && !check.reached[cluster];) {
        check.reached[cluster] = true;
        ++length;
        last = cluster;
        cluster = fatTableGet(volume, cluster);
    }
    if (check.repair && !fatIsEnd(volume, fatTableGet(volume, last))) {
        fatTableSet(volume, last, fatEndMark(volume));
    }
    *tail = last;
    return length;
}

// The number of a name "FILEnnn.CHK" (any case); false for any other name.
bool ChkNumber(const char *name, uint32_t *number)
{
    char expected[] = "FILE000.CHK";
    if (std::strlen(name) != sizeof expected - 1) {
        return false;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < sizeof expected - 1; ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        if (expected[i] == '0') {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + static_cast<uint32_t>(c - '0');
        } else if (c != expected[i]) {
            return false;
        }
    }
    *number = value;
    return true;
}

bool ChkNamesRead(CheckT &check)
{
    check.chkTaken.assign(FAT_CHK_FILES_MAX, false);
    check.chkRead = true;
    return fatDirEach(*check.drive, FAT_ROOT, [&](fatItemT &entry, bool *) {
        uint32_t number = 0;
        if ((entry.attributes & FAT_ATTR_VOLUME) == 0) {
            if (ChkNumber(entry.name, &number)) {
                check.chkTaken[number] = true;
            }
            if (ChkNumber(entry.shortName, &number)) {
                check.chkTaken[number] = true;
            }
        }
        return true;
    });
}

bool ChkFileAdd(CheckT &check, uint32_t head, uint32_t length)
{
    if (!check.chkRead && !ChkNamesRead(check)) {
        return false;
    }
    while (check.chkNext < FAT_CHK_FILES_MAX && check.chkTaken[check.chkNext]) {
        ++check.chkNext;
    }
    if (check.chkNext == FAT_CHK_FILES_MAX) {
        return fatFail(FAT_ERR_NO_SPACE);
    }
    const uint32_t number = check.chkNext;
    check.chkTaken[number] = true;
    char shortName[12];
    std::snprintf(shortName, sizeof shortName, "FILE%03u CHK", static_cast<unsigned>(number));
    ++check.report->filesCreated;
    fatDriveT &drive = *check.drive;
    return fatDirAddShort(drive, FAT_ROOT, shortName, FAT_ATTR_ARCHIVE, head,
                          length * fatClusterBytes(drive.volume), &check.chkEntryFrom);
}

// Keeps a recovered lost chain: as a CHK file of its own, or with join
// linked after the chain joined so far.
bool LostChainKeep(CheckT &check, uint32_t head, uint32_t tail, uint32_t length)
{
    if (!check.repair) {
        return true;
    }
    if (!check.join) {
        return ChkFileAdd(check, head, length);
    }
    if (check.joinHead == 0) {
        check.joinHead = head;
    } else {
        fatTableSet(check.drive->volume, check.joinLast, head);
    }
    check.joinLast = tail;
    check.joinLength += length;
    return true;
}

bool LostChains(CheckT &check)
{
    fatVolumeT &volume = check.drive->volume;
    uint32_t end = volume.layout.clusterCount + FAT_FIRST_CLUSTER;
    std::vector<uint8_t> lost(end, false);
    std::vector<uint8_t> pointed(end, false);
    // The lost clusters in order, and those another lost cluster leads to
    // (which therefore head no chain). A mark on a cluster that is not lost
    // is never looked at.
    std::vector<uint32_t> lostList;
    for (uint32_t c = FAT_FIRST_CLUSTER; c < end; ++c) {
        uint32_t value = fatTableGet(volume, c);
        if (value == 0 || check.reached[c]) {
            continue;
        }
        // Nothing reaches the cluster and the second copy has it free: the
        // first copy's entry is damage, not lost data.
        if (!check.second.empty() && fatTableEntry(volume, check.second, c) == 0) {
            SecondTake(check, c, 0);
            continue;
        }
        if (fatIsBad(volume, value)) {
            continue;
        }
        lost[c] = true;
        lostList.push_back(c);
        if (fatIsData(volume, value) && value != c) {
            pointed[value] = true;
        }
    }
    // Chains with a head first, then what is left (chains that loop).
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t c : lostList) {
            if (check.reached[c] || (pass == 0 && pointed[c])) {
                continue;
            }
            uint32_t tail = c;
            uint32_t length = LostChainTake(check, lost, c, &tail);
            ++check.report->lostChains;
            check.report->lostClusters += length;
            if (!LostChainKeep(check, c, tail, length)) {
                return false;
            }
        }
    }
    return check.joinHead == 0 || ChkFileAdd(check, check.joinHead, check.joinLength);
}

bool CopiesCompare(CheckT &check)
{
    fatDriveT &drive = *check.drive;
    fatVolumeT &volume = drive.volume;
    const fatLayoutT &layout = volume.layout;
    std::vector<uint8_t> copy(volume.table.size());
    for (uint32_t k = 1; k < layout.fatCount; ++k) {
        uint32_t first = layout.bpbSector + layout.reservedSectors + k * layout.fatSectors;
        if (!fatSectorsRead(drive, first, copy.data(), layout.fatSectors, FAT_ERR_FAT_READ)) {
            return false;
        }
        if (copy != volume.table) {
            ++check.report->badTables;
            if (k == 1) {
                check.second = copy;
            }
        }
    }
    if (check.report->badTables > 0 && check.repair) {
        volume.tableDirty.assign(layout.fatSectors, true);
    }
    return true;
}

// One pass over the volume, filling the report (also when the pass fails).
bool CheckRun(fatDriveT &drive, bool repair, bool join, fatCheckReportT *report)
{
    *report = fatCheckReportT{};
    fatVolumeT &volume = drive.volume;
    uint32_t end = volume.layout.clusterCount + FAT_FIRST_CLUSTER;
    CheckT check{};
    check.drive = &drive;
    check.report = report;
    check.repair = repair;
    check.reached.assign(end, false);
    check.current.assign(end, false);
    check.join = join;
    bool ok = CopiesCompare(check) && TreeWalk(check, FAT_ROOT, 0) && LostChains(check);
    report->totalClusters = volume.layout.clusterCount;
    report->freeClusters = volume.freeClusters;
    report->usedClusters = report->totalClusters - report->freeClusters;
    report->errors = report->lostChains + report->crossLinks + report->badChains +
                     report->badSizes + report->badTables + report->badEntries;
    return ok;
}

// A repair's changes are held back until all of them are made, then written
// together: a repair that fails leaves the volume as it was, and its report
// tells what a check finds on it.
bool RepairRun(fatDriveT &drive, bool join, fatCheckReportT *report)
{
    fatVolumeT &volume = drive.volume;
    std::vector<uint8_t> table = volume.table;
    uint32_t nextFree = volume.nextFree;
    uint32_t freeClusters = volume.freeClusters;
    fatStageBegin(drive);
    bool ok = CheckRun(drive, true, join, report) && fatTableFlush(drive);
    if (ok) {
        ok = fatStageApply(drive);
    } else {
        fatStageDrop(drive);
    }
    if (ok) {
        return true;
    }
    uint32_t error = fatErrorGet();
    volume.table = table;
    volume.tableDirty.assign(volume.layout.fatSectors, false);
    volume.nextFree = nextFree;
    volume.freeClusters = freeClusters;
    fatTableChanged(volume);
    CheckRun(drive, false, false, report);
    return fatFail(error);
}

// Lost chains that do not all find a CHK name or a root entry of their own
// are kept together in one file.
bool Repair(fatDriveT &drive, fatCheckReportT *report)
{
    if (RepairRun(drive, false, report)) {
        return true;
    }
    if (fatErrorGet() != FAT_ERR_NO_SPACE || report->lostChains < 2) {
        return false;
    }
    return RepairRun(drive, true, report);
}

}  // namespace

bool fatCheck(int32_t driveNumber, bool repair, fatCheckReportT *report)
{
    fatErrorClear();
    if (report == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    *report = fatCheckReportT{};
    fatDriveT *drive = fatDriveAccess(driveNumber);
    if (drive == nullptr || !fatNodesFlush(*drive)) {
        return false;
    }
    if (repair && fatDriveInUse(*drive)) {
        return fatFail(FAT_ERR_ACCESS);
    }
    return repair ? Repair(*drive, report) : CheckRun(*drive, false, false, report);
}
