// Files of the board directory replaced and created safely: a path that is
// a link, a device or a folder is refused and what it points at stays as
// it was; a link planted at the old temporary name is never written
// through; new files and folders are the user's only, replaced files keep
// their mode; and no temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board_page_file.h"

namespace {

namespace fs = std::filesystem;

class BoardPageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "board-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string Path(const std::string &name) const { return (directory_ / name).string(); }
    static std::string Text(const std::string &path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    static mode_t Mode(const std::string &path)
    {
        struct stat status {};
        EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }
    // Nothing but the names given is left in the folder.
    void OnlyThere(std::initializer_list<std::string> names) const
    {
        size_t count = 0;
        for (const fs::directory_entry &entry : fs::directory_iterator(directory_)) {
            ++count;
            EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename().string()),
                      names.end())
                << entry.path();
        }
        EXPECT_EQ(count, names.size());
    }

    fs::path directory_;
};

TEST_F(BoardPageFile, ATargetThatIsNoRegularFileIsRefusedAndWhatItNamesIsKept)
{
    std::ofstream(Path("victim")) << "precious";
    fs::create_symlink(Path("victim"), Path("link"));
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    struct caseT {
        const char *name;
        const char *reason;
    };
    const caseT targets[] = {{"link", "a symbolic link"},
                             {"dangling", "a symbolic link"},
                             {"fifo", "a device or special file"},
                             {"folder", "a folder"}};
    for (const caseT &target : targets) {
        std::string error;
        EXPECT_FALSE(BoardFileReplace(Path(target.name), "new", 3, &error)) << target.name;
        EXPECT_NE(error.find(target.reason), std::string::npos) << error;
        EXPECT_NE(error.find(target.name), std::string::npos) << error;
    }
    EXPECT_EQ(Text(Path("victim")), "precious");
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_FALSE(fs::exists(Path("nowhere")));
    OnlyThere({"victim", "link", "dangling", "fifo", "folder"});
}

TEST_F(BoardPageFile, ALinkAtTheTemporaryNameIsNotWrittenThrough)
{
    // Another user plants links at the names a temporary file once had.
    std::ofstream(Path("victim")) << "precious";
    for (const char *planted : {"state.json.tmp", "state.json.new"})
        fs::create_symlink(Path("victim"), Path(planted));
    std::string error;
    ASSERT_TRUE(BoardFileReplace(Path("state.json"), "{}\n", 3, &error)) << error;
    EXPECT_EQ(Text(Path("state.json")), "{}\n");
    EXPECT_EQ(Text(Path("victim")), "precious");
    OnlyThere({"victim", "state.json", "state.json.tmp", "state.json.new"});
}

TEST_F(BoardPageFile, NewFilesAndFoldersAreTheUsersOnlyAndAReplacedFileKeepsItsMode)
{
    const mode_t mask = umask(0);  // the modes do not depend on the umask
    std::string error;
    ASSERT_TRUE(BoardFileReplace(Path("flash.bin"), "1", 1, &error)) << error;
    EXPECT_EQ(Mode(Path("flash.bin")), 0600u);
    ASSERT_TRUE(BoardFileCreate(Path("scratch.bin"), nullptr, 0, &error)) << error;
    EXPECT_EQ(Mode(Path("scratch.bin")), 0600u);
    std::ofstream(Path("board.json")) << "old";
    ASSERT_EQ(chmod(Path("board.json").c_str(), 0640), 0);
    ASSERT_TRUE(BoardFileReplace(Path("board.json"), "new", 3, &error)) << error;
    EXPECT_EQ(Text(Path("board.json")), "new");
    EXPECT_EQ(Mode(Path("board.json")), 0640u);

    ASSERT_TRUE(BoardDirectoryMake(Path("a/b/c"), &error)) << error;
    for (const char *folder : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(Mode(Path(folder)), 0700u) << folder;
    ASSERT_EQ(chmod(Path("a").c_str(), 0755), 0);
    ASSERT_TRUE(BoardDirectoryMake(Path("a/d"), &error)) << error;
    EXPECT_EQ(Mode(Path("a")), 0755u) << "an existing folder keeps its mode";
    EXPECT_FALSE(BoardDirectoryMake(Path("flash.bin/x"), &error));
    umask(mask);
}

TEST_F(BoardPageFile, CreatingNeverReplacesWhatIsThere)
{
    std::ofstream(Path("victim")) << "precious";
    fs::create_symlink(Path("victim"), Path("link"));
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    for (const char *name : {"victim", "link", "dangling"}) {
        std::string error;
        EXPECT_FALSE(BoardFileCreate(Path(name), "new", 3, &error)) << name;
        EXPECT_NE(error.find("exists"), std::string::npos) << error;
    }
    EXPECT_EQ(Text(Path("victim")), "precious");
    EXPECT_FALSE(fs::exists(Path("nowhere")));
}

}  // namespace
