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


class LoaderZmodemReleasePeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart("lzr", true); }

    std::string PeersMissing() const override
    {
        return std::filesystem::exists("/usr/bin/sz") ? "" : "lrzsz (sz) is not installed";
    }

    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_->launcher, line, loaderUnitT::COMMAND_LIMIT);
    }
};

TEST_F(LoaderZmodemReleasePeersTest, AReleaseSentBySzIsStoredInstalledAndBooted)
{
    std::string package;
    ASSERT_TRUE(LoaderSecondRelease(&package));
    const std::string dir = unit_->served + "/zmodem";
    std::filesystem::create_directories(dir);
    const std::string source = LoaderServe(*unit_, package, "zmodem/q201z.pkg");

    // The port's fastest speed: the chip moves the bytes at its rate.
    const std::string speed = Command("set asyn=1 speed=115200");
    ASSERT_FALSE(LoaderHas(speed, "Error")) << speed;
    systemPortT port;
    ASSERT_TRUE(SystemPortOpen(&port, unit_->board));
    const size_t mark = LoaderMark(*unit_);
    ASSERT_TRUE(LoaderZmodemLoadStart(&unit_->launcher, &port, PORT_LIMIT));
    std::string words;
    EXPECT_EQ(LoaderZmodemSend(unit_->board, dir, {"q201z.pkg"}, PACKAGE_LIMIT, &words), 0) << words;
    ASSERT_TRUE(LoaderAwait(*unit_, mark, "ZMODEM, session over", loaderUnitT::COMMAND_LIMIT));
    EXPECT_TRUE(LoaderLineHolds(LoaderSince(*unit_, mark), "q201z.pkg", ", transferred successfully"))
        << LoaderSince(*unit_, mark);
    ASSERT_TRUE(LoaderFlashEquals(*unit_, "q201z.pkg", source));

    LoaderInstallAndBoot(*unit_, "q201z.pkg", NEW_RELEASE);
}

}  // namespace
