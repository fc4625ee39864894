// SCP to and from a booted unit with Debian's pscp from host h1 on its
// eth0: a file put on the unit's flash is listed by SHOW FILE and comes
// back byte for byte; with the SCP service off both directions are
// refused; a remote name that leaves the flash root or names another
// device is refused with "Filename is invalid" and nothing is written.
// One unit, as root with Debian's putty-tools; skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "ssh_peers.h"
#include "test_unit.h"

namespace {

constexpr char ALICE_PASSWORD[] = "AlicePw1";

sshPeersT *peers_f = nullptr;
std::string setUp_f;  // what went wrong in the suite's set-up, empty when nothing

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string fileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SshScpPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peers_f = new sshPeersT;
        sshPeersSetupT setup;
        setup.settings = {std::string("add user=alice password=") + ALICE_PASSWORD + " privilege=manager"};
        SshPeersStart(*peers_f, "sx", setup);
        if (!peers_f->booted)
            return;
        setUp_f = SshPeersServerEnable(*peers_f);
        if (setUp_f.empty())
            setUp_f = SshPeersConfigure(*peers_f, {std::string("add ssh user=alice password=") + ALICE_PASSWORD});
        if (setUp_f.empty()) {
            const ::testing::AssertionResult accepted = SshPeersHostKeyAccept(*peers_f, 0);
            if (!accepted)
                setUp_f = accepted.message();
        }
    }
    static void TearDownTestSuite()
    {
        SshPeersEnd(*peers_f);
        delete peers_f;
        peers_f = nullptr;
    }
    void SetUp() override
    {
        if (!peers_f->missing.empty())
            GTEST_SKIP() << peers_f->missing;
        ASSERT_TRUE(peers_f->booted) << SystemOutputGet(&peers_f->unit.launcher);
        ASSERT_EQ(setUp_f, "");
    }
    static std::string Command(const std::string &line) { return SshPeersCommand(*peers_f, line); }
    static std::string Local(const std::string &name) { return peers_f->home + "/" + name; }
    // pscp from h1 as alice.
    static sshPeersRunT Pscp(const std::string &source, const std::string &target)
    {
        return SshPeersPscp(*peers_f, 0, "3des", "alice", ALICE_PASSWORD, source, target);
    }
    static ::testing::AssertionResult Copied(const sshPeersRunT &run)
    {
        if (!run.ended || run.status != 0)
            return ::testing::AssertionFailure() << "ended " << run.ended << " status " << run.status << ":\n"
                                                 << run.output;
        return ::testing::AssertionSuccess();
    }
    // pscp ended by itself, failing, and said the words.
    static ::testing::AssertionResult RefusedWith(const sshPeersRunT &run, const std::string &words)
    {
        if (!run.ended || run.status == 0 || !has(run.output, words))
            return ::testing::AssertionFailure() << "ended " << run.ended << " status " << run.status << ":\n"
                                                 << run.output;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SshScpPeersTest, AFilePutOnTheFlashIsListedAndComesBackTheSame)
{
    // Binary bytes over several data messages.
    std::string bytes(20000, '\0');
    std::mt19937 random(154);
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    std::ofstream(Local("data.zip"), std::ios::binary) << bytes;

    ASSERT_TRUE(Copied(Pscp(Local("data.zip"), "alice@" + SshPeersRemote("data.zip"))));
    const std::string listed = Command("show file");
    EXPECT_TRUE(has(listed, "data.zip")) << listed;
    EXPECT_FALSE(has(listed, "$$$")) << listed;

    ASSERT_TRUE(Copied(Pscp("alice@" + SshPeersRemote("data.zip"), Local("copy.zip"))));
    EXPECT_TRUE(fileBytes(Local("copy.zip")) == bytes);

    // A name that is there already is not overwritten.
    std::ofstream(Local("other.zip"), std::ios::binary) << "other";
    EXPECT_TRUE(RefusedWith(Pscp(Local("other.zip"), "alice@" + SshPeersRemote("data.zip")), "File already exists"));
    ASSERT_TRUE(Copied(Pscp("alice@" + SshPeersRemote("data.zip"), Local("again.zip"))));
    EXPECT_TRUE(fileBytes(Local("again.zip")) == bytes);
}

TEST_F(SshScpPeersTest, ANameOutsideTheFlashRootIsRefusedAndNothingIsWritten)
{
    std::ofstream(Local("x.zip"), std::ios::binary) << "payload";
    for (const char *name : {"../x.zip", "/x.zip", "card:x.zip", "sub/x.zip"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(RefusedWith(Pscp(Local("x.zip"), "alice@" + SshPeersRemote(name)), "Filename is invalid"));
    }
    const std::string listed = Command("show file");
    EXPECT_FALSE(has(listed, "x.zip")) << listed;
}

TEST_F(SshScpPeersTest, WithTheServiceOffBothDirectionsAreRefused)
{
    std::ofstream(Local("off.zip"), std::ios::binary) << "payload";
    ASSERT_TRUE(Copied(Pscp(Local("off.zip"), "alice@" + SshPeersRemote("off.zip"))));
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server scp=off"}), "");
    EXPECT_TRUE(RefusedWith(Pscp(Local("off.zip"), "alice@" + SshPeersRemote("off2.zip")), "SCP service is not available"));
    EXPECT_TRUE(RefusedWith(Pscp("alice@" + SshPeersRemote("off.zip"), Local("back.zip")), "SCP service is not available"));
    EXPECT_FALSE(std::filesystem::exists(Local("back.zip")));
    EXPECT_FALSE(has(Command("show file"), "off2.zip"));
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server scp=on"}), "");
    EXPECT_TRUE(Copied(Pscp("alice@" + SshPeersRemote("off.zip"), Local("back.zip"))));
}

}  // namespace
