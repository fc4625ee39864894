// Crafted media through the FAT layer: long-name runs that do not form a
// name, directory entries without a cluster of their own, and chains that
// loop or sizes larger than their chains. None of them may cost more than
// the entry it damages.
#include <algorithm>
#include <functional>

#include "fat_fixture.h"

using namespace fattest;

namespace {

using FatCraftedTest = FatImageTest;
using EntryT = std::array<uint8_t, 32>;

constexpr uint32_t LONG_CHARS = 13;
constexpr uint8_t LONG_LAST = 0x40;
constexpr uint32_t LONG_OFFSETS[LONG_CHARS] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
constexpr uint32_t HUGE_SIZE = 0xFFFFFFF0;

std::vector<std::string> Names(const std::string &pattern)
{
    std::vector<std::string> names;
    fatFindT find{};
    for (bool more = fatFindFirst(&find, pattern.c_str()); more; more = fatFindNext(&find)) {
        names.emplace_back(find.name);
    }
    fatFindDone(&find);
    return names;
}

bool Contains(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

uint8_t Checksum(const uint8_t *shortName)
{
    uint8_t sum = 0;
    for (uint32_t i = 0; i < 11; ++i) {
        sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + shortName[i]);
    }
    return sum;
}

void CharSet(EntryT &entry, uint32_t at, uint32_t c)
{
    entry[LONG_OFFSETS[at]] = static_cast<uint8_t>(c);
    entry[LONG_OFFSETS[at] + 1] = static_cast<uint8_t>(c >> 8);
}

// The long-name pieces of a name as they are stored: last piece first.
std::vector<EntryT> LongPieces(const std::string &name, uint8_t checksum)
{
    uint32_t count = static_cast<uint32_t>((name.size() + LONG_CHARS - 1) / LONG_CHARS);
    std::vector<EntryT> pieces;
    for (uint32_t order = count; order >= 1; --order) {
        EntryT entry{};
        entry[0] = static_cast<uint8_t>(order | (order == count ? LONG_LAST : 0));
        entry[11] = 0x0F;
        entry[13] = checksum;
        for (uint32_t i = 0; i < LONG_CHARS; ++i) {
            size_t at = (order - 1) * LONG_CHARS + i;
            CharSet(entry, i, at < name.size() ? static_cast<uint8_t>(name[at]) : at == name.size() ? 0 : 0xFFFF);
        }
        pieces.push_back(entry);
    }
    return pieces;
}

struct LongCaseT {
    const char *what;
    std::string name;
    std::function<void(std::vector<EntryT> &)> damage;
    bool named;  // the long name stands
};

}  // namespace

TEST_F(FatCraftedTest, LongNameRunsThatDoNotFormANameLeaveTheShortName)
{
    // The root's entries lie in a row, so a run of any length fits.
    FileWrite("C:\\keep.txt", Bytes(50, 2));
    FileWrite("C:\\TARGET.TXT", Bytes(100, 1));
    uint32_t target = RootEntry("TARGET  TXT");
    EntryT shortEntry{};
    ASSERT_EQ(::pread(images_g[DRIVE_C].fd, shortEntry.data(), 32, target), 32);
    const std::string thirty = "a name of thirty characters..";
    const std::vector<LongCaseT> cases = {
        {"a whole name", "a long name.txt", [](auto &) {}, true},
        {"a name of two whole pieces", std::string(26, 'n'), [](auto &) {}, true},
        {"padding after the end", "padded", [](auto &p) { CharSet(p[0], 7, 0xFFFF); }, true},
        {"a piece numbered 0 after piece 1", "thirteen char",
         [](auto &p) {
             EntryT zero = p[0];
             zero[0] = 0x20;
             p.push_back(zero);
         },
         false},
        {"a piece numbered 0 with bit 7", "thirteen char",
         [](auto &p) {
             EntryT zero = p[0];
             zero[0] = 0x80;
             p.push_back(zero);
         },
         false},
        {"a last piece numbered 0", "short", [](auto &p) { p[0][0] = LONG_LAST; }, false},
        {"a last piece above 20", "short", [](auto &p) { p[0][0] = LONG_LAST | 21; }, false},
        {"a piece missing", thirty, [](auto &p) { p.erase(p.begin() + 1); }, false},
        {"pieces out of order", thirty, [](auto &p) { std::swap(p[1], p[2]); }, false},
        {"no last piece", thirty, [](auto &p) { p.erase(p.begin()); }, false},
        {"a piece of another name", thirty, [](auto &p) { ++p[1][13]; }, false},
        {"a deleted piece", thirty, [](auto &p) { p[1][0] = 0xE5; }, false},
        {"a slash", "bad/name.txt", [](auto &) {}, false},
        {"a star", "bad*name.txt", [](auto &) {}, false},
        {"a control character", "bad\001name.txt", [](auto &) {}, false},
        {"an end inside an earlier piece", thirty, [](auto &p) { CharSet(p[2], 5, 0); }, false},
        {"a piece with a cluster", "short", [](auto &p) { p[0][26] = 5; }, false},
        {"longer than 255 characters", std::string(260, 'x'), [](auto &) {}, false},
        {"a name of dots", "..", [](auto &) {}, false},
    };
    for (const LongCaseT &row : cases) {
        SCOPED_TRACE(row.what);
        std::vector<EntryT> run = LongPieces(row.name, Checksum(shortEntry.data()));
        row.damage(run);
        run.push_back(shortEntry);
        run.push_back(EntryT{});
        for (size_t i = 0; i < run.size(); ++i) {
            Poke(static_cast<uint32_t>(target + i * 32), run[i].data(), 32);
        }
        ASSERT_TRUE(fatDrivesMount());

        std::vector<std::string> names = Names("C:\\*");
        EXPECT_EQ(names, (std::vector<std::string>{"keep.txt", row.named ? row.name : "TARGET.TXT"}));
        EXPECT_EQ(FileRead("C:\\TARGET.TXT"), Bytes(100, 1));
        if (row.named) {
            EXPECT_EQ(FileRead("C:\\" + row.name), Bytes(100, 1));
        }
    }
}

TEST_F(FatCraftedTest, DirectoryWithoutAClusterOfItsOwnHoldsNothingAndNeverLeadsToTheRoot)
{
    FileWrite("C:\\keep.txt", Bytes(3000, 1));
    ASSERT_TRUE(fatMkdir("C:\\Other"));
    for (uint32_t cluster : {0u, 0xFFF0u}) {
        SCOPED_TRACE(cluster);
        ASSERT_TRUE(fatMkdir("C:\\BAD"));
        uint32_t bad = RootEntry("BAD        ");
        FatSet(FirstCluster(bad), 0);
        Poke16(bad + 26, cluster);
        ASSERT_TRUE(fatDrivesMount());

        fatFindT find{};
        EXPECT_FALSE(fatFindFirst(&find, "C:\\BAD\\*"));
        EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_CLUSTER);
        EXPECT_LT(fatOpen("C:\\BAD\\keep.txt", FAT_O_RDONLY, 0), 0);
        // Moved into another directory, it gets no ".." to point back.
        ASSERT_TRUE(fatRename("C:\\BAD", "C:\\Other\\BAD")) << fatErrorGet();
        EXPECT_TRUE(Contains(Names("C:\\*"), "keep.txt"));
        EXPECT_TRUE(fatDeltree("C:\\Other\\BAD")) << fatErrorGet();
        EXPECT_EQ(Names("C:\\*"), (std::vector<std::string>{"keep.txt", "Other"}));
        EXPECT_EQ(Names("C:\\Other\\*"), (std::vector<std::string>{".", ".."}));
        EXPECT_EQ(FileRead("C:\\keep.txt"), Bytes(3000, 1));
    }
    // An empty one is removed by the plain directory removal too.
    ASSERT_TRUE(fatMkdir("C:\\BAD"));
    uint32_t bad = RootEntry("BAD        ");
    FatSet(FirstCluster(bad), 0);
    Poke16(bad + 26, 0);
    ASSERT_TRUE(fatDrivesMount());
    EXPECT_TRUE(fatRmdir("C:\\BAD")) << fatErrorGet();
    EXPECT_EQ(Names("C:\\*"), (std::vector<std::string>{"keep.txt", "Other"}));
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(FatCraftedTest, LoopingChainsAndHugeSizesEndWhereTheChainDoes)
{
    FileWrite("C:\\self.txt", Bytes(100, 1));
    FileWrite("C:\\pair.txt", Bytes(3 * layout_.clusterBytes, 2));
    uint32_t self = RootEntry("SELF    TXT");
    uint32_t pair = RootEntry("PAIR    TXT");
    uint32_t first = FirstCluster(self);
    FatSet(first, first);
    Poke32(self + 28, HUGE_SIZE);
    // The second cluster leads back to the first; the third is lost.
    uint32_t a = FirstCluster(pair);
    uint32_t b = Peek16(layout_.fatStart + a * 2);
    FatSet(b, a);
    Poke32(pair + 28, HUGE_SIZE);
    ASSERT_TRUE(fatDrivesMount());

    const std::vector<std::pair<const char *, uint32_t>> files = {{"C:\\self.txt", 1}, {"C:\\pair.txt", 2}};
    for (const auto &[path, clusters] : files) {
        SCOPED_TRACE(path);
        int32_t fd = fatOpen(path, FAT_O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> buffer(4096);
        uint64_t total = 0;
        int32_t got = 0;
        // Far fewer rounds than the size would take.
        for (uint32_t round = 0; round < 10000 && (got = fatRead(fd, buffer.data(), 4096)) > 0; ++round) {
            total += static_cast<uint32_t>(got);
        }
        EXPECT_EQ(got, -1);
        EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_CLUSTER);
        EXPECT_EQ(total, uint64_t{clusters} * layout_.clusterBytes);
        EXPECT_TRUE(fatClose(fd));
    }

    // Writing past a looping chain is refused rather than going round it.
    int32_t fd = fatOpen("C:\\self.txt", FAT_O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fatLseek(fd, static_cast<int32_t>(2 * layout_.clusterBytes), FAT_SEEK_SET),
              static_cast<int32_t>(2 * layout_.clusterBytes));
    std::vector<uint8_t> ten = Bytes(10, 3);
    EXPECT_EQ(fatWrite(fd, ten.data(), 10), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_CLUSTER);
    EXPECT_TRUE(fatClose(fd));
    // Emptying it frees the loop and nothing else.
    fd = fatOpen("C:\\pair.txt", FAT_O_RDWR | FAT_O_TRUNC, 0);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fatClose(fd));
    EXPECT_EQ(Peek16(layout_.fatStart + a * 2), 0u);
    EXPECT_EQ(Peek16(layout_.fatStart + b * 2), 0u);
}

TEST_F(FatCraftedTest, LoopingDirectoriesListOnceAndDeleteInBoundedTime)
{
    FileWrite("C:\\keep.txt", Bytes(3000, 1));
    ASSERT_TRUE(fatMkdir("C:\\FULL"));
    // Its one cluster full of entries, then led back to itself: nothing
    // unused ends the listing before the loop comes round.
    uint32_t perCluster = layout_.clusterBytes / 32;
    for (uint32_t i = 2; i < perCluster; ++i) {
        FileWrite("C:\\FULL\\F" + std::to_string(i) + ".TXT", {});
    }
    uint32_t full = FirstCluster(RootEntry("FULL       "));
    ASSERT_EQ(Peek16(layout_.fatStart + full * 2), 0xFFFFu) << "one cluster";
    FatSet(full, full);
    // A directory holding an entry for its own parent: a tree that loops.
    ASSERT_TRUE(fatMkdir("C:\\TREE"));
    ASSERT_TRUE(fatMkdir("C:\\TREE\\INNER"));
    uint32_t tree = FirstCluster(RootEntry("TREE       "));
    Poke16(EntryAt("INNER      ", tree) + 26, tree);
    ASSERT_TRUE(fatDrivesMount());

    EXPECT_EQ(Names("C:\\FULL\\*").size(), perCluster);
    fatFindT find{};
    ASSERT_TRUE(fatFindFirst(&find, "C:\\FULL\\F9.TXT"));
    fatFindDone(&find);
    EXPECT_FALSE(fatDeltree("C:\\TREE"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_UNEXPECTED);
    EXPECT_TRUE(Contains(Names("C:\\*"), "TREE"));
    ASSERT_TRUE(fatDeltree("C:\\FULL")) << fatErrorGet();
    EXPECT_EQ(Peek16(layout_.fatStart + full * 2), 0u);

    Check(true);
    EXPECT_EQ(Check(false).errors, 0u);
    EXPECT_EQ(Names("C:\\TREE\\*"), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(FileRead("C:\\keep.txt"), Bytes(3000, 1));
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}
