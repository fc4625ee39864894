// The release package maker: its package reads back with unzip (comment,
// members, contents and dates), and every malformed request is refused with
// no package, not even a partial one, left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <ctime>

namespace {

namespace fs = std::filesystem;

// The command's standard output and its exit status.
struct RunResult {
    std::string output;
    int status;
};

RunResult Shell(const std::string &command)
{
    RunResult result{"", -1};
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[256];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// TRUE when a line of `unzip -l` lists the member with its size and the
// package date (the date's order follows the host's unzip).
bool ListingHas(const std::string &listing, const std::string &size, const std::string &name)
{
    const size_t at = listing.find("   " + name + "\n");
    if (at == std::string::npos)
        return false;
    const size_t start = listing.rfind('\n', at) + 1;
    const std::string line = listing.substr(start, at - start);
    const bool dated = line.find("2025-12-16 18:28") != std::string::npos ||
                       line.find("12-16-2025 18:28") != std::string::npos;
    return dated && line.find(" " + size + "  ") != std::string::npos;
}

class Mkpkg : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-mkpkg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ / "kernel.bin", std::ios::binary) << std::string(5000, 'k') << "end";
        std::ofstream(dir_ / "app.bin", std::ios::binary) << "application image";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Package() const { return (dir_ / "out.pkg").string(); }
    std::string Make(const std::string &arguments) const
    {
        return std::string(MKPKG_PATH) + " " + Package() + " " + arguments;
    }
    std::string Member(const std::string &name, const std::string &file) const
    {
        return name + "=" + (dir_ / file).string();
    }
    std::string Good() const
    {
        return "--kind Base --release 1.2.3 --letter B --build 45 --date \"16/12/2025 18:28:00\" " +
               Member("system.rel", "kernel.bin") + " " + Member("quillon.rel", "app.bin");
    }

    fs::path dir_;
};

TEST_F(Mkpkg, PackageReadsBackWithUnzip)
{
    ASSERT_EQ(Shell(Make(Good())).status, 0);
    const RunResult comment = Shell("unzip -z " + Package());
    EXPECT_NE(comment.output.find("Base 1.2.3-B45\n16/12/2025 18:28:00"), std::string::npos) << comment.output;

    const RunResult listing = Shell("unzip -l " + Package());
    EXPECT_TRUE(ListingHas(listing.output, "5003", "system.rel")) << listing.output;
    EXPECT_TRUE(ListingHas(listing.output, "17", "quillon.rel")) << listing.output;
    EXPECT_EQ(Shell("unzip -p " + Package() + " quillon.rel").output, "application image");
    EXPECT_EQ(Shell("unzip -tq " + Package()).status, 0);
}

// The package goes through an exclusive temporary file beside it: a link
// planted at the output's name is refused, not written through.
TEST_F(Mkpkg, APlantedLinkIsNotWrittenThrough)
{
    std::ofstream(dir_ / "victim") << "precious";
    fs::create_symlink(dir_ / "victim", Package());
    EXPECT_NE(Shell(Make(Good())).status, 0);
    EXPECT_TRUE(fs::is_symlink(Package()));
    fs::remove(Package());
    ASSERT_EQ(Shell(Make(Good())).status, 0);
    EXPECT_EQ(Shell("unzip -tq " + Package()).status, 0);
    std::ifstream victim(dir_ / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "precious");
}

TEST_F(Mkpkg, CommentWithoutLetterAndOtherKinds)
{
    ASSERT_EQ(Shell(Make("--kind Fallback --release 10.0.12 --letter - --build 7 --date \"01/01/1980 00:00:00\" " +
                       Member("quillon.rel", "app.bin")))
                  .status,
              0);
    EXPECT_NE(Shell("unzip -z " + Package()).output.find("Fallback 10.0.12-7\n01/01/1980 00:00:00"),
              std::string::npos);
}

// "--date now" dates the package with the present time (UTC): the comment's
// second line is a time between the moments before and after the run.
TEST_F(Mkpkg, DateNowIsThePresentTime)
{
    const auto stamp = [](time_t at) {
        char text[20];
        tm utc{};
        gmtime_r(&at, &utc);
        strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &utc);
        return std::string(text);
    };
    const time_t before = time(nullptr);
    ASSERT_EQ(Shell(Make("--kind Base --release 1.2.3 --letter B --build 45 --date now " +
                         Member("quillon.rel", "app.bin")))
                  .status,
              0);
    const time_t after = time(nullptr);
    const std::string comment = Shell("unzip -z " + Package()).output;
    bool found = false;
    for (time_t at = before; at <= after && !found; ++at)
        found = comment.find("Base 1.2.3-B45\n" + stamp(at)) != std::string::npos;
    EXPECT_TRUE(found) << comment;
}

TEST_F(Mkpkg, MalformedRequestsLeaveNoPackage)
{
    const std::string date = " --date \"16/12/2025 18:28:00\" ";
    const std::string fields = "--release 1.2.3 --letter B --build 45";
    const std::string app = Member("quillon.rel", "app.bin");
    const std::string cases[] = {
        "--kind Beta " + fields + date + app,
        "--kind base " + fields + date + app,
        "--kind Base --release 1.2 --letter B --build 45" + date + app,
        "--kind Base --release 1.2.x --letter B --build 45" + date + app,
        "--kind Base --release 1.40000.3 --letter B --build 45" + date + app,
        "--kind Base --release 1.2.3 --letter C --build 45" + date + app,
        "--kind Base --release 1.2.3 --letter B --build -4" + date + app,
        "--kind Base " + fields + " --date \"16/12/1979 18:28:00\" " + app,
        "--kind Base " + fields + " --date \"31/02/2025 18:28:00\" " + app,
        "--kind Base " + fields + " --date \"16/12/2025 24:00:00\" " + app,
        "--kind Base " + fields + " --date \"16-12-2025 18:28:00\" " + app,
        "--kind Base " + fields + " --date \"6/12/2025 18:28:00\" " + app,
        "--kind Base --release 2147483648.1.1 --letter B --build 45" + date + app,
        "--kind Base --release 1.2.3 --letter B --build 99999999999" + date + app,
        "--kind Base " + fields + date,
        "--kind Base " + fields + date + "--verbose " + app,
        "--kind Base " + fields + date + Member("abcdefghijklmnopqrstuvwxy", "app.bin"),
        "--kind Base " + fields + date + Member("../quillon.rel", "app.bin"),
        "--kind Base " + fields + date + Member("quillon*.rel", "app.bin"),
        "--kind Base " + fields + date + Member("dir/quillon.rel", "app.bin"),
        "--kind Base " + fields + date + Member("c:quillon.rel", "app.bin"),
        "--kind Base " + fields + date + Member("a..b", "app.bin"),
        "--kind Base " + fields + date + app + " " + Member("QUILLON.REL", "kernel.bin"),
        "--kind Base " + fields + date + Member("quillon.rel", "missing.bin"),
        "--kind Base " + fields + date + Member("quillon.rel", ""),
        "--kind Base " + fields + date + "quillon.rel",
        "--release 1.2.3 --letter B --build 45" + date + app,
    };
    for (const std::string &arguments : cases) {
        EXPECT_NE(Shell(Make(arguments)).status, 0) << arguments;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << arguments;
    }
}

TEST_F(Mkpkg, LongestFieldsFitTheCommentAndAFailureKeepsTheOldPackage)
{
    ASSERT_EQ(Shell(Make("--kind Fallback --release 2147483647.32767.32767 --letter A --build 2147483647 "
                       "--date \"31/12/2037 23:59:59\" " +
                       Member("abcdefghijklmnopqrstuvwx", "app.bin")))
                  .status,
              0);
    const auto before = fs::file_size(Package());
    EXPECT_NE(Shell(Make(Good() + " " + Member("extra.rel", "missing.bin"))).status, 0);
    EXPECT_EQ(fs::file_size(Package()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

}  // namespace
