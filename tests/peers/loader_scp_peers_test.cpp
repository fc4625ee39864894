// LOAD and UPLOAD by SCP against an SSH protocol 1.5 server on the host
// (ssh1_server.py, whose "scp -t" and "scp -f" are the host's scp in its
// directory) from a booted unit: the first contact saves the server's host
// key and is refused, the key imported for the server's address lets the
// next load in; the loaded file equals the served one, boot.cfg uploaded
// under another name equals the unit's, and a wrong password ends the load
// with no file left. One unit for the file (loader_peers.h), as root with
// python3-cryptography and scp; skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loader_peers.h"
#include "loader_port_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char USER[] = "lduser";
constexpr char PASSWORD[] = "ldpass1";
constexpr char TRANSFER_OK[] = "File transfer successfully completed";

std::unique_ptr<TestProcess> server_f;
std::string dir_f;      // the server's directory
std::string log_f;      // what the server said
std::string first_f;    // the console at the first contact

class LoaderScpPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite()
    {
        UnitStart("lsc");
        if (!unit_->booted || !unit_->why.empty())
            return;
        dir_f = unit_->served + "/scp";
        std::filesystem::create_directories(dir_f);
        // Its events go to a log as well, for the failures to show.
        log_f = unit_->served + "/server.log";
        const std::string line = std::string("exec /usr/bin/python3 -u ") + SSH1_SERVER + " --address " +
                                 LOADER_SERVER_ADDRESS + " --port 22 --user " + USER + ":" + PASSWORD + " --dir " +
                                 dir_f + " --host-key " + unit_->served + "/host.key --seconds 400 | tee " + log_f;
        server_f = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line}, unit_->host.get());
        if (!server_f->WaitForOutput("ready", 60s)) {
            setUp_ = "ssh1_server.py did not start";
            return;
        }
        // The first contact saves the unknown host key to flash:ssh.key and
        // is refused; imported for the server's address, the key lets the
        // loads in.
        LoaderFilePut(dir_f + "/first.cfg", "first\r\n");
        first_f = Load("first.cfg", USER, PASSWORD);
        const std::string &first = first_f;
        if (!server_f->WaitForOutput("disconnect host key not recognised", 30s)) {
            setUp_ = "the first contact was not refused for its host key:\n" + first;
            return;
        }
        const std::string imported = LoaderCommand(
            *unit_, std::string("create enco key=5 type=rsa file=ssh.key format=ssh description=") +
                         LOADER_SERVER_ADDRESS);
        if (LoaderHas(imported, "Error"))
            setUp_ = "the host key was not imported:\n" + imported;
    }

    static void TearDownTestSuite()
    {
        server_f.reset();
        LoaderSuiteT::TearDownTestSuite();
    }

    std::string PeersMissing() const override
    {
        return std::filesystem::exists("/usr/bin/scp") ? "" : "scp is not installed";
    }

    void TearDown() override
    {
        if (HasFailure())
            ADD_FAILURE() << "first contact:\n" << first_f << "\nssh1_server.py said:\n" << LoaderFileBytes(log_f);
    }

    // LOAD by SCP of the server's file into flash; what the console showed
    // until the transfer ended.
    static std::string Load(const std::string &name, const std::string &user, const std::string &password)
    {
        const size_t mark = LoaderMark(*unit_);
        LoaderCommand(*unit_, "load method=scp server=" + std::string(LOADER_SERVER_ADDRESS) + " file=" + name +
                                   " username=" + user + " password=" + password + " destination=flash");
        return LoaderTransferEnd(*unit_, mark);
    }
};

TEST_F(LoaderScpPeersTest, ALoadedFileEqualsTheServedOne)
{
    const std::string bytes = LoaderBinaryBytes(50000, 21);
    ASSERT_TRUE(LoaderFilePut(dir_f + "/scp1.zip", bytes));
    const std::string shown = Load("scp1.zip", USER, PASSWORD);
    ASSERT_TRUE(LoaderHas(shown, TRANSFER_OK)) << shown;
    EXPECT_TRUE(LoaderFlashEquals(*unit_, "scp1.zip", dir_f + "/scp1.zip"));
    EXPECT_TRUE(LoaderIdleWithout(*unit_, ""));
}

TEST_F(LoaderScpPeersTest, AnUploadedFileEqualsTheUnitsOne)
{
    const size_t mark = LoaderMark(*unit_);
    const std::string shown =
        LoaderCommand(*unit_, "upload method=scp server=" + std::string(LOADER_SERVER_ADDRESS) +
                                   " file=flash:boot.cfg destfile=up.cfg username=" + USER + " password=" + PASSWORD);
    EXPECT_TRUE(LoaderHas(shown, "Upload initiated")) << shown;
    const std::string end = LoaderTransferEnd(*unit_, mark);
    ASSERT_TRUE(LoaderHas(end, TRANSFER_OK)) << end;
    EXPECT_EQ(LoaderFileBytes(dir_f + "/up.cfg"), LOADER_BOOT_CONFIG);
}

TEST_F(LoaderScpPeersTest, AWrongPasswordEndsTheLoadWithNoFile)
{
    ASSERT_TRUE(LoaderFilePut(dir_f + "/refused.cfg", "never\r\n"));
    const std::string shown = Load("refused.cfg", USER, "wrong1");
    EXPECT_FALSE(LoaderHas(shown, TRANSFER_OK)) << shown;
    EXPECT_TRUE(server_f->WaitForOutput(std::string("refused ") + USER, 10s));
    EXPECT_TRUE(LoaderIdleWithout(*unit_, "refused.cfg"));
}

}  // namespace
