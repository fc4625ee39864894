// Deleting every file a wildcard name matches, against the scripted file
// server: each file by its full name, directories left alone, a file that
// stays does not keep the others, and no match is no failure.
#include <cstring>
#include <string>
#include <vector>

#include "file_interface_test_unit.h"

namespace {

using namespace filetest;

elementT Entry(uint32_t kind, const char *name)
{
    fileDirEntryT entry = {};
    entry.kind = kind;
    std::strcpy(entry.name, name);
    std::vector<uint8_t> image(FILE_DIR_ENTRY_SIZE);
    FileDirEntryEncode(&entry, image.data());
    return Structure(image);
}

// "flash:/*.ddo": two files and a directory whose name matches too.
const elementsT ddoListing = {Status(0),
                              Entry(FILE_ENTRY_FILE, "A.DDO"),
                              String("flash:/A.DDO"),
                              Entry(FILE_ENTRY_DIRECTORY, "D.DDO"),
                              String("flash:/D.DDO"),
                              Entry(FILE_ENTRY_FILE, "B.DDO"),
                              String("flash:/B.DDO")};

// The names of the delete requests (primitive 0x2a) in the log.
std::vector<std::string> DeletedNames(const std::vector<requestT> &log)
{
    std::vector<std::string> names;
    for (const requestT &request : log)
        if (request.primitive == 0x2a)
            names.push_back(request.elements.at(0).text());
    return names;
}

TEST_F(FileClient, DeleteMatchingGoesOnPastAFileThatStays)
{
    // The first delete is refused (code 35), the second succeeds.
    Script([](callT &call) {
        if (call.primitive == FILE_PRIM_DIR_OPEN)
            Send(call.transaction, ddoListing);
        else
            Send(call.transaction,
                 {Status(call.elements.at(0).text() == "flash:/A.DDO" ? 35 : 0)});
    });
    uint32_t error = 0;
    EXPECT_FALSE(FileIfaceDeleteMatching("flash:/*.ddo", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_EQ(error, 15u);
    const auto log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].elements, (elementsT{String("flash:/*.ddo"), Boolean(FALSE)}));
    EXPECT_EQ(DeletedNames(log), (std::vector<std::string>{"flash:/A.DDO", "flash:/B.DDO"}));

    Script([](callT &call) {
        Send(call.transaction, call.primitive == FILE_PRIM_DIR_OPEN ? ddoListing
                                                                    : elementsT{Status(0)});
    });
    error = 9;
    EXPECT_TRUE(FileIfaceDeleteMatching("flash:/*.ddo", &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(DeletedNames(TakeLog()).size(), 2u);
}

// No match: an empty listing, nothing deleted, success. A pattern the
// server cannot list (unknown device, code 46): its status, nothing deleted.
TEST_F(FileClient, DeleteMatchingWithoutMatchesOrListing)
{
    Answer({Status(0)});
    uint32_t error = 9;
    EXPECT_TRUE(FileIfaceDeleteMatching("flash:/*.ukf", &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(TakeLog().size(), 1u);

    Answer({Status(46)});
    EXPECT_FALSE(FileIfaceDeleteMatching("disk:/*.stk", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);
    EXPECT_EQ(TakeLog().size(), 1u);
}

}  // namespace
