// Directory listings against the scripted file server: the entries and their
// full names, the counters, walking and closing, and deleting by pattern.
#include <cstring>
#include <string>
#include <vector>

#include "file_interface_test_unit.h"

namespace {

using namespace filetest;

elementT Entry(uint32_t kind, const char *name, uint64_t size)
{
    fileDirEntryT entry = {};
    entry.kind = kind;
    entry.size = size;
    entry.time = {44, 6, 1, 12, 0, 0};
    std::strcpy(entry.name, name);
    std::vector<uint8_t> image(FILE_DIR_ENTRY_SIZE);
    FileDirEntryEncode(&entry, image.data());
    return Structure(image);
}

// "nvs:*.*": two files and a sub-directory.
const elementsT nvsListing = {Status(0),
                              Entry(FILE_ENTRY_FILE, "A.TXT", 10),
                              String("nvs:/A.TXT"),
                              Entry(FILE_ENTRY_DIRECTORY, "SUB", 0),
                              String("nvs:/SUB"),
                              Entry(FILE_ENTRY_FILE, "B.BIN", 0x100000005ull),
                              String("nvs:/B.BIN")};

TEST_F(FileClient, ListingKeepsEachEntryWithItsFullName)
{
    Answer(nvsListing);
    fileDirListT listing;
    uint32_t error = 9;
    ASSERT_TRUE(FileIfaceDirOpen("nvs:*.*", &listing, &error));
    EXPECT_EQ(error, 0u);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].primitive, 0x24);
    EXPECT_EQ(log[0].elements, (elementsT{String("nvs:*.*"), Boolean(FALSE)}));

    EXPECT_EQ(listing.count, 3u);
    EXPECT_EQ(listing.files, 2u);
    EXPECT_EQ(listing.directories, 1u);
    EXPECT_EQ(listing.totalSize, 0x100000005ull + 10);
    std::vector<std::string> names;
    while (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr))
        names.push_back(std::string(entry->name) + "=" + entry->fullName);
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT=nvs:/A.TXT", "SUB=nvs:/SUB",
                                               "B.BIN=nvs:/B.BIN"}));
    ASSERT_TRUE(FileIfaceDirRewind(&listing, nullptr));
    const fileDirEntryT *first = FileIfaceDirRead(&listing, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->time.month, 6);
    EXPECT_TRUE(FileIfaceDirClose(&listing, &error));
    EXPECT_EQ(listing.list, nullptr);
}

TEST_F(FileClient, EmptyListingHasNoEntriesAndZeroCounters)
{
    Answer({Status(0)});
    fileDirListT listing;
    ASSERT_TRUE(FileIfaceDirOpen("flash:/empty/*.*", &listing, nullptr));
    EXPECT_EQ(listing.count, 0u);
    EXPECT_EQ(listing.files, 0u);
    EXPECT_EQ(listing.directories, 0u);
    EXPECT_EQ(listing.totalSize, 0u);
    EXPECT_EQ(FileIfaceDirRead(&listing, nullptr), nullptr);
    EXPECT_TRUE(FileIfaceDirClose(&listing, nullptr));
}

// An entry that arrives without its full name, or longer than an entry,
// ends the listing with the entries before it.
TEST_F(FileClient, IncompleteEntryEndsTheListing)
{
    Answer({Status(0), Entry(FILE_ENTRY_FILE, "A.TXT", 1), String("flash:/A.TXT"),
            Entry(FILE_ENTRY_FILE, "B.TXT", 2)});
    fileDirListT listing;
    ASSERT_TRUE(FileIfaceDirOpen("*.TXT", &listing, nullptr));
    EXPECT_EQ(listing.count, 1u);
    EXPECT_TRUE(FileIfaceDirClose(&listing, nullptr));

    Answer({Status(0), Structure(std::vector<uint8_t>(FILE_DIR_ENTRY_SIZE + 4, 0)),
            String("flash:/X")});
    ASSERT_TRUE(FileIfaceDirOpen("*.*", &listing, nullptr));
    EXPECT_EQ(listing.count, 0u);
    EXPECT_TRUE(FileIfaceDirClose(&listing, nullptr));
}

TEST_F(FileClient, ListingRecordWithoutAListIsRefused)
{
    fileDirListT listing = {};
    uint32_t error = 0;
    EXPECT_FALSE(FileIfaceDirClose(&listing, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_INVALID_ARGUMENTS);
    EXPECT_EQ(error, 4u);
    EXPECT_EQ(FileIfaceDirRead(&listing, &error), nullptr);
    EXPECT_EQ(error, 4u);
    EXPECT_FALSE(FileIfaceDirRewind(nullptr, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_NULL_POINTER);
}

// Each listed file is deleted by its full name, so a pattern on "nvs:"
// deletes the files on "nvs:" and not same-named files elsewhere; the
// directory is left alone.
TEST_F(FileClient, DeletePatternDeletesByFullName)
{
    Script([](callT &call) {
        if (call.primitive == FILE_PRIM_DIR_OPEN)
            Send(call.transaction, nvsListing);
        else
            Send(call.transaction, {Status(0)});
    });
    uint32_t error = 9;
    EXPECT_TRUE(FileIfaceDeletePattern("nvs:*.*", &error));
    EXPECT_EQ(error, 0u);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].primitive, 0x2a);
    EXPECT_EQ(log[1].elements, (elementsT{String("nvs:/A.TXT")}));
    EXPECT_EQ(log[2].primitive, 0x2a);
    EXPECT_EQ(log[2].elements, (elementsT{String("nvs:/B.BIN")}));
}

TEST_F(FileClient, DeletePatternStopsAtTheFirstFailure)
{
    Script([](callT &call) {
        if (call.primitive == FILE_PRIM_DIR_OPEN)
            Send(call.transaction, nvsListing);
        else
            Send(call.transaction, {Status(35)});
    });
    uint32_t error = 0;
    EXPECT_FALSE(FileIfaceDeletePattern("nvs:*.*", &error));
    EXPECT_EQ(error, 15u);
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_EQ(TakeLog().size(), 2u);

    Answer({Status(46)});
    EXPECT_FALSE(FileIfaceDeletePattern("disk:*.*", &error));
    EXPECT_EQ(error, 23u);
    EXPECT_EQ(TakeLog().size(), 1u);
}

}  // namespace
