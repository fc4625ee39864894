// The unit's SSH client (the SSH command at its console) against an SSH
// protocol 1.5 server: Debian has none, so host h1 runs ssh1_server.py
// (written from the protocol's description), which an independent client,
// PuTTY's plink -1 from h2, logs into first. The unit's first connection
// to the server saves the unknown host key to flash:ssh.key and says so;
// once the key is imported into the key store for that address, the next
// connection logs in and the remote command's output shows at the
// console. The same server with another host key is refused without
// touching ssh.key. The client also logs into the unit's own server on
// the unit's own address with a password user. One unit, as root with
// Debian's putty-tools; skipped otherwise.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ssh_peers.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char SERVER_USER[] = "carol";
constexpr char SERVER_PASSWORD[] = "CarolPw7";
constexpr char ALICE_PASSWORD[] = "AlicePw1";
constexpr char MARKER[] = "remote-marker-42";
constexpr char SAVED[] = "Host key not recognised - saved as ssh.key";
constexpr char CLOSED[] = "SSH. Session closed.";
constexpr auto SESSION_LIMIT = 90s;  // two RSA jobs each way on a loaded machine

sshPeersT *peers_f = nullptr;
std::string setUp_f;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// ssh1_server.py in host h1 on port 22, its files in a directory of the
// HOME, its host key in `hostKey` (made on the first start), what it
// printed collected.
class fixtureServerT {
public:
    bool Start(const std::string &hostKey)
    {
        dir_ = peers_f->home + "/server";
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ + "/" + MARKER).flush();
        process_ = std::make_unique<TestProcess>(
            std::vector<std::string>{"/usr/bin/python3", SSH1_SERVER, "--address", SshPeersHostAddress(0), "--port",
                                     "22", "--user", std::string(SERVER_USER) + ":" + SERVER_PASSWORD, "--dir", dir_,
                                     "--host-key", hostKey, "--seconds", "280"},
            peers_f->hosts.at(0).get());
        return process_->WaitForOutput("ready", 60s);
    }
    void Stop()
    {
        if (!process_)
            return;
        process_->Signal(SIGTERM);
        int status = -1;
        std::string said;
        process_->Wait(10s, &status, &said);
        said_ += said;
        process_.reset();
    }
    // Whether the server printed `text` within `limit`.
    bool Said(const std::string &text, std::chrono::milliseconds limit = SESSION_LIMIT)
    {
        return process_ && process_->WaitForOutput(text, limit);
    }
    // What the server printed in its runs so far, once it has stopped.
    std::string Output() const { return said_; }
    ~fixtureServerT() { Stop(); }

private:
    std::unique_ptr<TestProcess> process_;
    std::string dir_;
    std::string said_;
};

fixtureServerT *server_f = nullptr;

// Types the SSH command at the console and waits for the session's end;
// what the console showed from the line on.
std::string Ssh(const std::string &arguments)
{
    systemProcessT *console = &peers_f->unit.launcher;
    const size_t closed = SystemOutputCount(console, CLOSED);
    const size_t start = SystemOutputGet(console).size();
    EXPECT_TRUE(SystemInputWrite(console, "ssh " + arguments + "\r"));
    EXPECT_TRUE(SystemOutputWait(console, CLOSED, SESSION_LIMIT, closed + 1)) << SystemOutputGet(console).substr(start);
    return SystemOutputGet(console).substr(start);
}

class SshClientPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peers_f = new sshPeersT;
        sshPeersSetupT setup;
        setup.settings = {std::string("add user=alice password=") + ALICE_PASSWORD + " privilege=manager"};
        SshPeersStart(*peers_f, "scl", setup);
        if (!peers_f->booted)
            return;
        setUp_f = SshPeersServerEnable(*peers_f);
        if (setUp_f.empty())
            setUp_f = SshPeersConfigure(*peers_f, {std::string("add ssh user=alice password=") + ALICE_PASSWORD});
        server_f = new fixtureServerT;
        if (setUp_f.empty() && !server_f->Start(peers_f->home + "/host.key"))
            setUp_f = "ssh1_server.py did not start: " + server_f->Output();
    }
    static void TearDownTestSuite()
    {
        delete server_f;
        server_f = nullptr;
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
};

TEST_F(SshClientPeersTest, FirstConnectionSavesTheHostKeyAndTheNextRunsTheRemoteCommand)
{
    // The fixture is a sound server: plink -1 from h2 logs in and runs a
    // command (the host key accepted at its prompt).
    const std::string plink = "printf 'y\\n' | env -u SSH_AUTH_SOCK HOME=" + peers_f->home +
                              " plink -1 -noagent -v -load 3des -l " + SERVER_USER + " -pw " + SERVER_PASSWORD +
                              " -P 22 " + SshPeersHostAddress(0) + " ls";
    int status = -1;
    std::string output;
    TestProcess process({"sh", "-c", plink}, peers_f->hosts.at(1).get());
    ASSERT_TRUE(process.Wait(60s, &status, &output)) << output;
    ASSERT_TRUE(has(output, MARKER) && has(output, "Using 3DES encryption")) << output;

    const std::string to = SshPeersHostAddress(0) + " user=" + SERVER_USER + " password=" + SERVER_PASSWORD +
                           " command=ls";
    const std::string first = Ssh(to);
    EXPECT_TRUE(has(first, SAVED)) << first;
    EXPECT_FALSE(has(first, MARKER)) << first;
    EXPECT_TRUE(server_f->Said("disconnect host key not recognised"));
    EXPECT_EQ(Command("create enco key=5 type=rsa file=ssh.key format=ssh description=" + SshPeersHostAddress(0))
                  .find("Error"),
              std::string::npos);

    const std::string second = Ssh(to);
    EXPECT_TRUE(has(second, MARKER)) << second;
    EXPECT_FALSE(has(second, SAVED)) << second;
    EXPECT_TRUE(server_f->Said(std::string("login ") + SERVER_USER + " cipher 3des method password"))
       ;
    EXPECT_TRUE(server_f->Said("exec ls"));

    // The same address with another host key: refused, ssh.key untouched.
    server_f->Stop();
    ASSERT_TRUE(server_f->Start(peers_f->home + "/other-host.key"));
    const std::string changed = Ssh(to);
    EXPECT_TRUE(has(changed, "differs from stored key 5")) << changed;
    EXPECT_FALSE(has(changed, SAVED)) << changed;
    EXPECT_FALSE(has(changed, MARKER)) << changed;
    EXPECT_TRUE(server_f->Said("disconnect host key not recognised"));
    if (HasFailure()) {
        server_f->Stop();
        ADD_FAILURE() << "ssh1_server.py said:\n"
                      << server_f->Output() << "\nthe console showed:\n"
                      << SystemOutputGet(&peers_f->unit.launcher);
    }
}

TEST_F(SshClientPeersTest, TheClientLogsIntoTheUnitsOwnServer)
{
    const std::string to = std::string(SSH_PEERS_UNIT_ADDRESS) + " user=alice password=" + ALICE_PASSWORD +
                           " command=\"show ssh\"";
    const std::string first = Ssh(to);
    ASSERT_TRUE(has(first, SAVED)) << first;
    EXPECT_EQ(Command(std::string("create enco key=6 type=rsa file=ssh.key format=ssh description=") +
                      SSH_PEERS_UNIT_ADDRESS)
                  .find("Error"),
              std::string::npos);
    const std::string second = Ssh(to);
    EXPECT_TRUE(has(second, "Secure Shell Server Configuration")) << second;
    EXPECT_FALSE(has(second, SAVED)) << second;
}

}  // namespace
