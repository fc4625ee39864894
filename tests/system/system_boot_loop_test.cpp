// An installation that cannot start: each boot ends before the unit's
// start-up completes, and after a bounded number of them in a row the
// launcher boots no more, says what is wrong and how to mend it, and stays
// up (powered, halted) until it is powered off. Giving the package again
// (as ./run does) mends the installation: a preferred record no boot can
// follow is written afresh, and the fallback marker the failed boots left
// goes when there is no fallback image.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system_launch.h"
#include "system_shell.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t RECORD_SIZE = 1048;
constexpr size_t RECORD_NAME_AT = 4;
constexpr uint32_t FAILED_BOOTS = 5;
constexpr auto HALT_LIMIT = 40s;
constexpr char FRESH_RECORD_NAME[] = "flash:/quillon.pkg";

// A preferred installation record (kind 1) naming release.
std::string Record(const std::string &release, uint8_t kind = 1)
{
    std::string record(RECORD_SIZE, '\0');
    record[3] = static_cast<char>(kind);
    release.copy(record.data() + RECORD_NAME_AT, release.size());
    return record;
}

// Bytes that are no record: a fixed pseudo-random pattern.
std::string Noise(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 0x2545F491;
    for (char &byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 16);
    }
    bytes[3] = 0x7F;  // no record kind
    return bytes;
}

class SystemBootLoopTest : public SystemBoardTest {
protected:
    std::string Host(const std::string &name) const { return board_ + "/" + name; }

    shellRunT Files(const std::string &arguments) const
    {
        return Shell(std::string(QUILLON_FILES_PATH) + " --board " + board_ + " " + arguments);
    }

    // Writes the bytes as the flash volume's file (the unit is off).
    void VolumePut(const std::string &name, const std::string &bytes)
    {
        std::ofstream(Host("put.bin"), std::ios::binary) << bytes;
        const shellRunT put = Files("put flash:" + name + " " + Host("put.bin"));
        ASSERT_EQ(put.status, 0) << put.output;
    }

    // The flash volume's file; empty when it cannot be had.
    std::string VolumeGet(const std::string &name)
    {
        std::filesystem::remove(Host("got.bin"));
        if (Files("get flash:" + name + " " + Host("got.bin")).status != 0)
            return "";
        return FileText(Host("got.bin"));
    }

    bool VolumeHas(const std::string &name)
    {
        return Files("ls flash:").output.find(" " + name + "\n") != std::string::npos;
    }

    // The build's package given to the board tool, as ./run gives it to the
    // launcher (no boot): a new board's flash gets it with its preferred
    // record, an existing one has its installation mended.
    void PackageGive()
    {
        const shellRunT given = Shell(std::string(QUILLON_BOARD_PATH) + " --package " +
                                      QUILLON_PKG_PATH + " " + board_);
        given_ = given.output;
        ASSERT_EQ(given.status, 0) << given.output;
    }
    std::string given_;  // what the last PackageGive printed
};

// A preferred record of random bytes makes every boot fail: the launcher
// halts the unit after the bounded number of boots with its message,
// answers status as halted and powers off cleanly; booted with the package
// again, the unit reaches its start-up's end.
TEST_F(SystemBootLoopTest, FailedBootsHaltTheUnitUntilThePackageIsGivenAgain)
{
    ASSERT_NO_FATAL_FAILURE(PackageGive());
    ASSERT_NO_FATAL_FAILURE(VolumePut("prefer.ins", Noise(RECORD_SIZE)));
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(
        SystemOutputWait(launcher, "vornak: unit " + unitId_ + " halted: 5 boots", HALT_LIMIT))
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "vornak: watchdog reset of unit"), FAILED_BOOTS);
    EXPECT_EQ(SystemOutputCount(launcher, "system: start-up complete"), 0u);
    EXPECT_EQ(SystemOutputCount(launcher, "./run --package PKG"), 1u) << SystemOutputGet(launcher);
    const boardctlRunT status = Control({"status"});
    EXPECT_NE(status.reply.find("\"state\":\"halted\""), std::string::npos) << status.reply;
    EXPECT_NE(status.reply.find("\"processes\":[]"), std::string::npos) << status.reply;
    ASSERT_NO_FATAL_FAILURE(PowerOff(launcher));

    launcher = Boot({"--package", QUILLON_PKG_PATH});
    EXPECT_TRUE(SystemOutputWait(launcher, "system: start-up complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "vornak: flash:/prefer.ins was damaged (no boot could "
                                          "follow it): replaced by one naming flash:/"),
              1u)
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "vornak: watchdog reset of unit"), 0u);
    ASSERT_NO_FATAL_FAILURE(PowerOff(launcher));
}

// Giving the package again replaces a missing preferred record or one no
// boot can follow with one naming the package, and keeps one that names a
// release; a fallback marker goes while the fallback area holds no image.
TEST_F(SystemBootLoopTest, PackageGivenAgainMendsAnInstallationThatCannotBoot)
{
    ASSERT_NO_FATAL_FAILURE(PackageGive());
    const std::string fresh = VolumeGet("prefer.ins");
    ASSERT_EQ(fresh, Record(FRESH_RECORD_NAME));
    VolumePut("other.pkg", "another release");
    const struct {
        const char *what;
        std::string record;
        bool replaced;
    } cases[] = {
        {"three bytes", "abc", true},
        {"random bytes", Noise(RECORD_SIZE), true},
        {"one byte more than a record", Record(FRESH_RECORD_NAME) + "x", true},
        {"the temporary kind", Record(FRESH_RECORD_NAME, 0), true},
        {"no release named", Record(""), true},
        {"a missing file", Record("flash:/gone.pkg"), true},
        {"itself", Record("flash:/prefer.ins"), true},
        {"another release of the volume", Record("flash:/other.pkg"), false},
        {"the fallback image", Record("<fb>fallback.pkg"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(VolumePut("prefer.ins", c.record));
        ASSERT_NO_FATAL_FAILURE(PackageGive());
        EXPECT_EQ(VolumeGet("prefer.ins"), c.replaced ? fresh : c.record);
        EXPECT_EQ(given_.find("quillon-board: flash:/prefer.ins was damaged") != std::string::npos,
                  c.replaced)
            << given_;
    }

    VolumePut("fallback.ins", "");
    ASSERT_NO_FATAL_FAILURE(PackageGive());
    EXPECT_FALSE(VolumeHas("fallback.ins")) << Files("ls flash:").output;
    // A missing record leaves no installation to start: the package given
    // again is recorded afresh even though it is there already.
    ASSERT_EQ(Shell("MTOOLS_SKIP_CHECK=1 mdel -i " + board_ + "/flash.bin ::prefer.ins").status, 0);
    ASSERT_NO_FATAL_FAILURE(PackageGive());
    EXPECT_EQ(VolumeGet("prefer.ins"), fresh) << Files("ls flash:").output;
    EXPECT_NE(given_.find("quillon-board: flash:/prefer.ins was missing: replaced by one naming "
                          "flash:/"),
              std::string::npos)
        << given_;
}

}  // namespace
