// Replacing a file through a temporary sibling: the older file stays until
// the new one is complete, and a replacement cut short between its renames
// is put right before the file is read.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shim_file.h"
#include "shim_file_replace.h"

namespace {

using fileReplaceTest = fileUnitTest;

constexpr char TARGET[] = "nvs:/state.ini";

// Names the siblings and writes the new content into the temporary file.
void Write(fileReplaceT *replace, const std::string &bytes)
{
    ASSERT_TRUE(fileReplacePrepare(TARGET, replace));
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen(replace->temporary, FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY, &file, 0), FILE_OK);
    EXPECT_EQ(fileWrite(bytes.data(), static_cast<uint32_t>(bytes.size()), file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
}

TEST_F(fileReplaceTest, OnlyACommittedFileTakesTheName)
{
    fileDelete(TARGET);
    fileReplaceT replace{};
    Write(&replace, "first");
    EXPECT_FALSE(fileExists(TARGET));
    ASSERT_TRUE(fileReplaceCommit(&replace));
    EXPECT_EQ(Content(TARGET), "first");

    Write(&replace, "second");
    EXPECT_EQ(Content(TARGET), "first") << "the older file stays while the new one is written";
    fileReplaceAbandon(&replace);
    EXPECT_EQ(Content(TARGET), "first");
    EXPECT_FALSE(fileExists(replace.temporary));

    Write(&replace, "third");
    ASSERT_TRUE(fileReplaceCommit(&replace));
    EXPECT_EQ(Content(TARGET), "third");
    EXPECT_FALSE(fileExists(replace.temporary));
    EXPECT_FALSE(fileExists(replace.aside));
}

TEST_F(fileReplaceTest, AReadOnlyFileIsNotReplaced)
{
    fileDelete(TARGET);
    Make(TARGET, "kept");
    ASSERT_TRUE(FileIfaceAttributesSet(TARGET, FILE_ATTRIBUTE_READ_ONLY, nullptr));
    fileReplaceT replace{};
    Write(&replace, "new");
    EXPECT_FALSE(fileReplaceCommit(&replace));
    EXPECT_EQ(Content(TARGET), "kept");
    EXPECT_FALSE(fileExists(replace.temporary));
    EXPECT_FALSE(fileExists(replace.aside));
    ASSERT_TRUE(FileIfaceAttributesSet(TARGET, 0, nullptr));
    fileDelete(TARGET);
}

TEST_F(fileReplaceTest, ACutShortReplacementIsPutRightBeforeReading)
{
    fileReplaceT replace{};
    ASSERT_TRUE(fileReplacePrepare(TARGET, &replace));
    struct caseT {
        const char *what;
        const char *temporary;  // nullptr: no such file
        const char *aside;
        const char *recovered;  // nullptr: no target afterwards
    };
    const caseT cases[] = {
        // Cut between the two renames: the new file is whole.
        {"new and older file", "new", "old", "new"},
        // Cut after setting aside, before the new file existed complete.
        {"older file alone", nullptr, "old", "old"},
        // A write cut short before any commit: not to be trusted.
        {"temporary file alone", "half", nullptr, nullptr},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {static_cast<const char *>(TARGET), static_cast<const char *>(replace.temporary),
                                 static_cast<const char *>(replace.aside)})
            fileDelete(name);
        if (c.temporary != nullptr)
            Make(replace.temporary, c.temporary);
        if (c.aside != nullptr)
            Make(replace.aside, c.aside);
        EXPECT_EQ(fileReplaceRecover(TARGET), c.recovered != nullptr);
        if (c.recovered != nullptr) {
            EXPECT_EQ(Content(TARGET), c.recovered);
            EXPECT_FALSE(fileExists(replace.aside));
        }
    }
    Make(TARGET, "kept");
    EXPECT_TRUE(fileReplaceRecover(TARGET));
    EXPECT_EQ(Content(TARGET), "kept");
}

// Each target has siblings of its own: a replacement of one cut short is
// never taken for another whose name shares a long beginning or differs
// only in its extension.
TEST_F(fileReplaceTest, TargetsNeverShareSiblings)
{
    const char *const names[] = {"nvs:/interfaces.ini", "nvs:/interface2.ini", "nvs:/interfaces.cfg"};
    fileReplaceT first{};
    ASSERT_TRUE(fileReplacePrepare(names[0], &first));
    for (const char *other : {names[1], names[2]}) {
        SCOPED_TRACE(other);
        fileReplaceT replace{};
        ASSERT_TRUE(fileReplacePrepare(other, &replace));
        EXPECT_STRNE(replace.temporary, first.temporary);
        EXPECT_STRNE(replace.aside, first.aside);
    }
    // The first target's save cut short between its renames.
    for (const char *name : names)
        fileDelete(name);
    Make(first.temporary, "new");
    Make(first.aside, "old");
    EXPECT_FALSE(fileReplaceRecover(names[1]));
    EXPECT_FALSE(fileReplaceRecover(names[2]));
    EXPECT_TRUE(fileReplaceRecover(names[0]));
    EXPECT_EQ(Content(names[0]), "new");
}

}  // namespace
