// A release package sent by lrzsz's sz over serial port 1 of a booted unit
// that boots from its flash's installation: LOAD by ZMODEM stores the
// package as sent, SET INSTALL names it and the reboot runs its release
// (2.0.1-A7 in the boot banner, SHOW SYSTEM and SHOW INSTALL). One unit for
// the file (loader_peers.h, package mode), as root with lrzsz installed;
// skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "loader_peers.h"
#include "loader_port_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char NEW_RELEASE[] = "2.0.1-A7";
constexpr auto PORT_LIMIT = 15s;
// A whole release package (about 4 MB) through the serial port at its
// fastest speed, 115200 bit/s: about 430 s.
constexpr auto PACKAGE_LIMIT = 540s;

loaderUnitT *unit_f = nullptr;

class LoaderZmodemReleasePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new loaderUnitT;
        LoaderUnitStart(*unit_f, "lzr", true);
    }

    static void TearDownTestSuite()
    {
        LoaderUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        if (!std::filesystem::exists("/usr/bin/sz"))
            GTEST_SKIP() << "lrzsz (sz) is not installed";
        ASSERT_TRUE(unit_f->booted && unit_f->why.empty()) << unit_f->why;
    }

    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_f->launcher, line, loaderUnitT::COMMAND_LIMIT);
    }
};

TEST_F(LoaderZmodemReleasePeersTest, AReleaseSentBySzIsStoredInstalledAndBooted)
{
    std::string package;
    ASSERT_TRUE(LoaderSecondRelease(&package));
    const std::string dir = unit_f->served + "/zmodem";
    std::filesystem::create_directories(dir);
    const std::string source = LoaderServe(*unit_f, package, "zmodem/q201z.pkg");

    // The port's fastest speed: the chip moves the bytes at its rate.
    const std::string speed = Command("set asyn=1 speed=115200");
    ASSERT_FALSE(LoaderHas(speed, "Error")) << speed;
    systemPortT port;
    ASSERT_TRUE(SystemPortOpen(&port, unit_f->board));
    const size_t mark = LoaderMark(*unit_f);
    ASSERT_TRUE(LoaderZmodemLoadStart(&unit_f->launcher, &port, PORT_LIMIT));
    std::string words;
    EXPECT_EQ(LoaderZmodemSend(unit_f->board, dir, {"q201z.pkg"}, PACKAGE_LIMIT, &words), 0) << words;
    ASSERT_TRUE(LoaderAwait(*unit_f, mark, "ZMODEM, session over", loaderUnitT::COMMAND_LIMIT));
    EXPECT_TRUE(LoaderLineHolds(LoaderSince(*unit_f, mark), "q201z.pkg", ", transferred successfully"))
        << LoaderSince(*unit_f, mark);
    ASSERT_TRUE(LoaderFlashEquals(*unit_f, "q201z.pkg", source));

    const std::string set = Command("set install=preferred basepackage=flash:q201z.pkg");
    ASSERT_TRUE(LoaderHas(set, "Operation successful")) << set;
    size_t from = 0;
    ASSERT_TRUE(LoaderUnitReboot(*unit_f, &from));
    const std::string boot = LoaderSince(*unit_f, from);
    EXPECT_TRUE(LoaderHas(boot, std::string("v") + NEW_RELEASE)) << boot;
    const std::string system = Command("show system");
    EXPECT_TRUE(LoaderHas(system, NEW_RELEASE)) << system;
    // The running install is the package SET INSTALL named.
    const std::string install = Command("show install");
    const size_t current = install.find("Current install");
    ASSERT_NE(current, std::string::npos) << install;
    EXPECT_TRUE(LoaderHas(LoaderLower(install.substr(current)), "flash:q201z.pkg")) << install;
}

}  // namespace
