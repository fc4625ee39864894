// Booting from release packages: the build's package target, the board
// generator putting a package into a board's flash (and storing a fallback
// package as the fallback image), and the launcher starting the kernel
// member of the selected package from a memory file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shell.h"
#include "utl_wire.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t SELECTION = 0x02C;
constexpr uint32_t RELEASE_VERSION = 0x030;
constexpr uint32_t RELEASE_KIND = 0x040;
constexpr uint32_t RELEASE_BUILT = 0x044;
constexpr uint32_t FALLBACK_NAME = 0x05C;
constexpr uint32_t DATABASE_START = 0x01FA0000;

uint32_t WordAt(const std::string &block, uint32_t offset)
{
    if (block.size() < offset + 4)
        return 0xFFFFFFFF;
    const auto *bytes = reinterpret_cast<const uint8_t *>(block.data() + offset);
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

class SystemPackageBootTest : public SystemBoardTest {
protected:
    std::string Host(const std::string &name) const { return board_ + "/" + name; }
    shellRunT Files(const std::string &arguments) const
    {
        return Shell(std::string(QUILLON_FILES_PATH) + " --board " + board_ + " " + arguments);
    }
    // The build's members, taken out of its package.
    void MembersExtract()
    {
        for (const char *member : {"system.rel", "quillon.rel"})
            ASSERT_EQ(Shell(std::string("unzip -p ") + QUILLON_PKG_PATH + " " + member + " > " +
                            Host(member))
                          .status,
                      0);
    }
};

// The package target: the kernel and the application, stripped, under the
// release description of the build's release setting.
TEST_F(SystemPackageBootTest, PackageTargetHoldsTheStrippedKernelAndApplication)
{
    const shellRunT comment = Shell(std::string("unzip -z ") + QUILLON_PKG_PATH);
    EXPECT_NE(comment.output.find("\nBase 1.2.3-B45\n"), std::string::npos) << comment.output;
    const shellRunT listing = Shell(std::string("unzip -l ") + QUILLON_PKG_PATH);
    EXPECT_NE(listing.output.find("   system.rel\n"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("   quillon.rel\n"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("2 files"), std::string::npos) << listing.output;
    MembersExtract();
    for (const char *member : {"system.rel", "quillon.rel"}) {
        const shellRunT sections = Shell("readelf -hS " + Host(member));
        EXPECT_EQ(sections.status, 0) << member;
        EXPECT_NE(sections.output.find("DYN"), std::string::npos) << member << sections.output;
        EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << member;
        EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos) << member;
    }
}

// A new board in package mode: the kernel runs from a memory file holding
// the package's kernel member, prints the package's release in its banner,
// and the software manager installs and starts the application from the
// same package.
TEST_F(SystemPackageBootTest, NewBoardBootsThePackageToTheApplication)
{
    systemProcessT *launcher = Boot();
    ASSERT_FALSE(BootInfo().empty()) << SystemOutputGet(launcher);
    const std::vector<pid_t> processes = StatusProcesses(Control({"status"}).reply);
    ASSERT_FALSE(processes.empty());
    char exe[PATH_MAX] = {};
    const std::string link = "/proc/" + std::to_string(processes.front()) + "/exe";
    ASSERT_GT(readlink(link.c_str(), exe, sizeof exe - 1), 0);
    EXPECT_NE(std::string(exe).find("memfd:system.rel"), std::string::npos) << exe;
    // One limit for the three lines together.
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    for (const char *line : {"Quorvalent v1.2.3-B45, built ", " Installing quillon.rel (",
                             "Switch startup complete"}) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        EXPECT_TRUE(SystemOutputWait(launcher, line, std::max(left, 0ms)))
            << line << " missing in:\n" << SystemOutputGet(launcher);
    }
    // The launcher formatted the new board's NVS, so the unit mounts both
    // volumes as they are and formats nothing.
    const std::string output = SystemOutputGet(launcher);
    EXPECT_NE(output.find("vornak: new board: NVS formatted"), std::string::npos) << output;
    EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
    EXPECT_EQ(output.find("Formatting"), std::string::npos) << output;
    // The software manager's boot record is the package's release: 1.2.3,
    // build 45, a beta ('B').
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      smsSystemRecordT record{};
                      ASSERT_EQ(SmsSystemRecordGet(&record), SMS_STATUS_SUCCESS);
                      EXPECT_EQ(UtlWireGetU32(record.bytes), 1u);
                      EXPECT_EQ(UtlWireGetU16(record.bytes + 4), 2u);
                      EXPECT_EQ(UtlWireGetU16(record.bytes + 6), 3u);
                      EXPECT_EQ(UtlWireGetU32(record.bytes + 8), 45u);
                      EXPECT_EQ(UtlWireGetU32(record.bytes + 12), 1u);
                  },
                  10s),
              0);
    // The build's GUI resource file went in beside the package, and the
    // preferred installation names it.
    ASSERT_TRUE(ConsoleLogin(launcher));
    const std::string install = SystemCheckedCommand(launcher, "show install");
    const size_t row = install.find("\r\nPreferred ");
    ASSERT_NE(row, std::string::npos) << install;
    const std::string preferred = install.substr(row, install.find("\r\n", row + 2) - row);
    EXPECT_NE(preferred.find("flash:/quillon.pkg"), std::string::npos) << install;
    EXPECT_NE(preferred.find(" quillon.rez "), std::string::npos) << install;
    PowerOff(launcher);
}

// A board without the package in its flash gets it at the launcher's start
// (with "prefer.ins" naming it, and the build's GUI beside it); a different
// file of that name is kept, unless the package is given on the command
// line.
TEST_F(SystemPackageBootTest, ExistingBoardWithoutThePackageGetsIt)
{
    ASSERT_EQ(Shell(std::string(QUILLON_BOARD_PATH) + " " + board_).status, 0);
    EXPECT_NE(Files("ls flash:").status, 0) << "no volume before the launcher's start";
    systemProcessT *launcher = Boot();
    EXPECT_EQ(WordAt(BootInfo(), SELECTION), 1u);
    EXPECT_TRUE(SystemOutputWait(launcher, "quillon.pkg put into the flash volume", 10s))
        << SystemOutputGet(launcher);
    PowerOff(launcher);
    const shellRunT listing = Files("ls flash:");
    EXPECT_NE(listing.output.find("quillon.pkg"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("quillon.rez"), std::string::npos) << listing.output;
    const size_t record = listing.output.find("prefer.ins");
    ASSERT_NE(record, std::string::npos) << listing.output;
    const size_t line = listing.output.rfind('\n', record) + 1;
    EXPECT_NE(listing.output.substr(line, record - line).find(" 1048 "), std::string::npos)
        << listing.output;

    std::ofstream(Host("other.bin")) << "another package";
    ASSERT_EQ(Files("put flash:quillon.pkg " + Host("other.bin")).status, 0);
    launcher = Boot();
    ASSERT_FALSE(BootInfo().empty());
    PowerOff(launcher);
    ASSERT_EQ(Files("get flash:quillon.pkg " + Host("kept.bin")).status, 0);
    EXPECT_EQ(FileText(Host("kept.bin")), "another package");

    launcher = Boot({"--package", QUILLON_PKG_PATH});
    EXPECT_EQ(WordAt(BootInfo(), RELEASE_VERSION + 12), 45u) << SystemOutputGet(launcher);
    PowerOff(launcher);
    ASSERT_EQ(Files("get flash:quillon.pkg " + Host("replaced.pkg")).status, 0);
    EXPECT_EQ(FileText(Host("replaced.pkg")), FileText(QUILLON_PKG_PATH));
}

// The generator puts a GUI resource file beside the package and, when it
// puts either in, makes the preferred installation name it where it names
// none or a missing file; a record naming another resource file of the
// volume keeps it, and a name
// the installation records cannot hold is refused before anything is put.
TEST_F(SystemPackageBootTest, GeneratorPutsTheGuiAndNamesItInThePreferredInstall)
{
    constexpr size_t GUI_NAME = 4 + 2 * 261;  // the record's third name
    const auto board = [this](const std::string &gui) {
        return Shell(std::string(QUILLON_BOARD_PATH) + " --package " + QUILLON_PKG_PATH + " --gui " + gui + " " +
                     board_);
    };
    const auto preferredGui = [this] {
        EXPECT_EQ(Files("get flash:prefer.ins " + Host("prefer.ins")).status, 0);
        const std::string record = FileText(Host("prefer.ins"));
        return record.size() == 1048 ? std::string(record.c_str() + GUI_NAME) : "(no record)";
    };
    std::ofstream(Host("web.rez")) << "a resource file";
    const shellRunT made = board(Host("web.rez"));
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(preferredGui(), "web.rez");
    ASSERT_EQ(Files("get flash:web.rez " + Host("back.rez")).status, 0);
    EXPECT_EQ(FileText(Host("back.rez")), "a resource file");

    // Another resource file of the volume named on purpose stays named; the
    // one given is still put (replacing a different copy).
    std::string record = FileText(Host("prefer.ins"));
    record.replace(GUI_NAME, 8, std::string("own.rez\0", 8));
    std::ofstream(Host("edited.ins"), std::ios::binary) << record;
    ASSERT_EQ(Files("put flash:prefer.ins " + Host("edited.ins")).status, 0);
    ASSERT_EQ(Files("put flash:own.rez " + Host("web.rez")).status, 0);
    std::ofstream(Host("web.rez")) << "a newer resource file";
    ASSERT_EQ(board(Host("web.rez")).status, 0);
    EXPECT_EQ(preferredGui(), "own.rez");
    ASSERT_EQ(Files("get flash:web.rez " + Host("back.rez")).status, 0);
    EXPECT_EQ(FileText(Host("back.rez")), "a newer resource file");
    // Only a start that puts a file in names one: a name cleared on the
    // unit (GUI=NONE), or one of a file the volume lacks, stays while the
    // file given is there already.
    for (const std::string name : {"", "gone.rez"}) {
        record.replace(GUI_NAME, name.size() + 1, name + '\0');
        std::ofstream(Host("edited.ins"), std::ios::binary) << record;
        ASSERT_EQ(Files("put flash:prefer.ins " + Host("edited.ins")).status, 0);
        ASSERT_EQ(board(Host("web.rez")).status, 0);
        EXPECT_EQ(preferredGui(), name);
    }
    // A record naming a file the volume lacks names the one put in.
    std::ofstream(Host("web.rez")) << "the newest resource file";
    ASSERT_EQ(board(Host("web.rez")).status, 0);
    EXPECT_EQ(preferredGui(), "web.rez");

    // The launcher puts a resource file only in package mode: with --app
    // or --kernel, --gui is refused as --package is.
    const shellRunT development =
        Shell(std::string(VORNAK_PATH) + " --board " + board_ + " --app /bin/true --gui " + Host("web.rez"));
    EXPECT_NE(development.status, 0);
    EXPECT_NE(development.output.find("usage: vornak"), std::string::npos) << development.output;

    std::ofstream(Host("sixteen_chars.rz")) << "x";
    const shellRunT refused = board(Host("sixteen_chars.rz"));
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("1 to 15 characters"), std::string::npos) << refused.output;
    EXPECT_NE(Files("ls flash:").output.find("web.rez"), std::string::npos);
    EXPECT_EQ(Files("ls flash:").output.find("sixteen"), std::string::npos);
}

// A fallback package stored by the generator names itself in every boot's
// information (from its image header), and a boot of the fallback
// installation takes its release fields from that package.
TEST_F(SystemPackageBootTest, FallbackImageFromTheGeneratorIsBooted)
{
    MembersExtract();
    const std::string fallback = Host("fallback-1.2.0.pkg");
    ASSERT_EQ(Shell(std::string(MKPKG_PATH) + " " + fallback +
                    " --kind Fallback --release 1.2.0 --letter A --build 7"
                    " --date \"01/02/2024 10:20:30\" system.rel=" +
                    Host("system.rel") + " quillon.rel=" + Host("quillon.rel"))
                  .status,
              0);
    const shellRunT made = Shell(std::string(QUILLON_BOARD_PATH) + " --force --fallback " +
                                 fallback + " --package " + QUILLON_PKG_PATH + " " + board_);
    ASSERT_EQ(made.status, 0) << made.output;
    // The image header in front of the package's bytes, dated as the
    // package's release description.
    const std::string flash = FileText(Host("flash.bin"));
    const uint32_t areaSize = WordAt(flash, DATABASE_START - 8);
    ASSERT_GT(areaSize, 0u);
    const std::string header = flash.substr(DATABASE_START - areaSize + 8, 64);
    EXPECT_EQ(header.substr(0, 4), "FBCH");
    EXPECT_EQ(WordAt(header, 8), FileText(fallback).size());
    EXPECT_EQ(std::string(header.c_str() + 16), "fallback-1.2.0.pkg");
    EXPECT_EQ(header.substr(48, 7), std::string("\x07\xE8\x02\x01\x0A\x14\x1E", 7));
    EXPECT_EQ(flash.substr(DATABASE_START - areaSize + 72, 16), FileText(fallback).substr(0, 16));

    // Refused, leaving the flash as it was: a fallback name longer than the
    // image header holds, a package without the kernel member.
    const std::string longName = Host(std::string(33, 'f'));
    ASSERT_EQ(Shell("cp " + fallback + " " + longName).status, 0);
    const shellRunT tooLong = Shell(std::string(QUILLON_BOARD_PATH) + " --force --fallback " +
                                    longName + " " + board_);
    EXPECT_NE(tooLong.status, 0) << tooLong.output;
    EXPECT_NE(tooLong.output.find("longer than 32 characters"), std::string::npos)
        << tooLong.output;
    const std::string noKernel = Host("nokernel.pkg");
    ASSERT_EQ(Shell(std::string(MKPKG_PATH) + " " + noKernel +
                    " --kind Base --release 1.2.3 --letter B --build 45 --date now quillon.rel=" +
                    Host("quillon.rel"))
                  .status,
              0);
    const shellRunT refused =
        Shell(std::string(QUILLON_BOARD_PATH) + " --package " + noKernel + " " + board_);
    EXPECT_NE(refused.status, 0) << refused.output;
    EXPECT_NE(refused.output.find("no single member \"system.rel\""), std::string::npos)
        << refused.output;
    EXPECT_TRUE(FileText(Host("flash.bin")) == flash);

    systemProcessT *launcher = Boot();
    std::string block = BootInfo();
    EXPECT_EQ(WordAt(block, SELECTION), 1u) << SystemOutputGet(launcher);
    EXPECT_EQ(std::string(block.c_str() + FALLBACK_NAME), "fallback-1.2.0.pkg");
    ASSERT_EQ(Control({"boot-select", "fallback"}).status, 0);
    std::filesystem::remove(Host("bootinfo.bin"));
    ASSERT_EQ(Control({"reset"}).status, 0);
    block = BootInfo();
    PowerOff(launcher);
    EXPECT_EQ(WordAt(block, SELECTION), 2u);
    const uint32_t version[4] = {1, 2, 0, 7};
    for (uint32_t field = 0; field < 4; ++field)
        EXPECT_EQ(WordAt(block, RELEASE_VERSION + 4 * field), version[field]) << field;
    EXPECT_EQ(WordAt(block, RELEASE_KIND), 0u);  // letter A
    const uint32_t built[6] = {10, 20, 30, 1, 2, 2024};
    for (uint32_t field = 0; field < 6; ++field)
        EXPECT_EQ(WordAt(block, RELEASE_BUILT + 4 * field), built[field]) << field;
    EXPECT_EQ(std::string(block.c_str() + FALLBACK_NAME), "fallback-1.2.0.pkg");
    EXPECT_EQ(SystemOutputCount(launcher, "no kernel in the selected package"), 0u)
        << SystemOutputGet(launcher);
}

}  // namespace
