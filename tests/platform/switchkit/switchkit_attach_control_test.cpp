// The switch model's control socket with routines the test plays: each
// command reaches its routine with its words checked, the routine's answer
// comes back as one JSON line, a bad line is refused without calling
// anything; and `boardctl switch ...` talks to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "switchkit_control.h"

namespace {

// What the routines were asked, one text per call.
struct fakeModelT {
    std::vector<std::string> calls;
};

GT_STATUS attachFake(void *context, uint8_t device, uint8_t port, const std::string &spec,
                     std::string *reason)
{
    static_cast<fakeModelT *>(context)->calls.push_back("attach " + std::to_string(device) + "." +
                                                        std::to_string(port) + " " + spec);
    if (spec == "if:absent") {
        *reason = "if:absent: no such interface";
        return GT_FAIL;
    }
    return GT_OK;
}

GT_STATUS detachFake(void *context, uint8_t device, uint8_t port, std::string *)
{
    static_cast<fakeModelT *>(context)->calls.push_back("detach " + std::to_string(device) + "." +
                                                        std::to_string(port));
    return device == 1 ? GT_NOT_SUPPORTED : GT_OK;
}

GT_STATUS carrierFake(void *context, uint8_t device, uint8_t port, bool up, std::string *)
{
    static_cast<fakeModelT *>(context)->calls.push_back(
        "carrier " + std::to_string(device) + "." + std::to_string(port) + (up ? " up" : " down"));
    return GT_OK;
}

GT_STATUS faultFake(void *context, const switchKitControlFaultT &fault, std::string *)
{
    const char *kinds[] = {"call", "withhold", "clear"};
    static_cast<fakeModelT *>(context)->calls.push_back(
        std::string("fault ") + kinds[static_cast<int>(fault.kind)] + " " + fault.call + " " +
        std::to_string(fault.status) + " " + std::to_string(fault.device) + " " +
        std::to_string(fault.count));
    return GT_OK;
}

GT_STATUS showFake(void *context, std::vector<switchKitControlPortT> *ports, std::string *)
{
    static_cast<fakeModelT *>(context)->calls.push_back("show");
    *ports = {{0, 1, "tap:sw1", true}, {1, 11, "if:h\"2", false}};
    return GT_OK;
}

GT_STATUS callsFake(void *context, const std::string &name, std::vector<switchKitControlCallT> *calls, std::string *)
{
    static_cast<fakeModelT *>(context)->calls.push_back("calls " + name);
    if (name == "gvlnSetPvid")
        *calls = {{{4, 1}, {}, 0}, {{0x103, 1}, {0x01, 0xAB}, 3}};
    return GT_OK;
}

GT_STATUS fdbFake(void *context, std::vector<switchKitControlFdbT> *entries, std::string *)
{
    static_cast<fakeModelT *>(context)->calls.push_back("fdb");
    *entries = {{{0x02, 0, 0, 0, 0, 0x0A}, 1, false, 0, 4, false},
                {{0, 0, 0x5E, 0, 1, 0x2A}, 4095, true, 0, 3, true},
                {{0x02, 0, 0, 0, 0, 0x0B}, 10, false, 0, 63, true, true}};
    return GT_OK;
}

GT_STATUS vlanFake(void *context, uint16_t vid, const std::vector<std::pair<uint8_t, uint8_t>> &ports, std::string *)
{
    std::string text = "vlan " + std::to_string(vid);
    for (const auto &[device, port] : ports)
        text += " " + std::to_string(device) + "." + std::to_string(port);
    static_cast<fakeModelT *>(context)->calls.push_back(text);
    return GT_OK;
}

class SwitchKitAttachControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/switchkit-control-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        std::string reason;
        ASSERT_EQ(SwitchKitControlStart(directory_, routines_, &reason), GT_OK) << reason;
    }
    void TearDown() override
    {
        SwitchKitControlStop();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    // Sends the bytes on a fresh connection and gives the reply line.
    std::string Exchange(const std::string &bytes)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = directory_ + "/" + SWITCHKIT_CONTROL_SOCKET_NAME;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        timeval timeout{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string reply;
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(bytes.size())) {
            char chunk[512];
            ssize_t got = 0;
            while ((got = recv(fd, chunk, sizeof chunk, 0)) > 0)
                reply.append(chunk, static_cast<size_t>(got));
        }
        close(fd);
        return reply;
    }

    // Runs boardctl with the words; its output, and its exit status in *status.
    std::string Boardctl(const std::string &words, int *status)
    {
        const std::string command =
            std::string(BOARDCTL_PATH) + " --board " + directory_ + " " + words + " 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[512];
        size_t got = 0;
        while (pipe != nullptr && (got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
            output.append(chunk, got);
        const int ended = pipe != nullptr ? pclose(pipe) : -1;
        *status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
        return output;
    }

    fakeModelT model_;
    switchKitControlRoutinesT routines_{attachFake, detachFake, carrierFake,
                                        faultFake,  showFake,   &model_,
                                        callsFake,  fdbFake,    vlanFake};
    std::string directory_;
};

TEST_F(SwitchKitAttachControlTest, CommandsReachTheirRoutinesAndAnswerInJson)
{
    struct caseT {
        const char *line;
        const char *reply;
        const char *call;  // what the routines saw; "" for nothing
    };
    const caseT cases[] = {
        {"attach 0.1 tap:sw1", R"({"ok":"attach"})", "attach 0.1 tap:sw1"},
        {"attach 1.11 if:absent", R"({"error":"if:absent: no such interface"})",
         "attach 1.11 if:absent"},
        {"detach 0.4", R"({"ok":"detach"})", "detach 0.4"},
        {"detach 1.4", R"({"error":"detach failed with status 0x10"})", "detach 1.4"},
        // Devices 2 and 3 are the packet processors of the bays' modules.
        {"detach 3.0", R"({"ok":"detach"})", "detach 3.0"},
        {"carrier 0.3 down", R"({"ok":"carrier"})", "carrier 0.3 down"},
        {"carrier 1.0 up", R"({"ok":"carrier"})", "carrier 1.0 up"},
        {"fault call gfdbAddMacEntry 0x13", R"({"ok":"fault"})",
         "fault call gfdbAddMacEntry 19 0 0"},
        {"fault withhold 1 5", R"({"ok":"fault"})", "fault withhold  0 1 5"},
        {"fault clear", R"({"ok":"fault"})", "fault clear  0 0 0"},
        {"show",
         R"({"ports":[{"port":"0.1","attachment":"tap:sw1","link":"up"},)"
         R"({"port":"1.11","attachment":"if:h\"2","link":"down"}]})",
         "show"},
        {"calls gvlnSetPvid", R"({"calls":[{"args":[4,1],"status":0},{"args":[259,1],"record":"01ab","status":3}]})",
         "calls gvlnSetPvid"},
        {"calls gfdbFlush", R"({"calls":[]})", "calls gfdbFlush"},
        {"fdb",
         R"({"fdb":[{"mac":"02-00-00-00-00-0a","vid":1,"port":"0.4","static":false},)"
         R"({"mac":"00-00-5e-00-01-2a","vid":4095,"trunk":3,"static":true},)"
         R"({"mac":"02-00-00-00-00-0b","vid":10,"port":"0.63","static":true,"daRoute":true}]})",
         "fdb"},
        {"vlan 1 0.4,1.11", R"({"ok":"vlan"})", "vlan 1 0.4 1.11"},
        {"vlan 4095 none", R"({"ok":"vlan"})", "vlan 4095"},
        {"vlan 0 0.1", R"({"error":"vlan takes: VID PORT[,PORT...] or VID none"})", ""},
        {"vlan 4096 none", R"({"error":"vlan takes: VID PORT[,PORT...] or VID none"})", ""},
        {"vlan 1 0.1,", R"({"error":"vlan takes: VID PORT[,PORT...] or VID none"})", ""},
        {"calls", R"({"error":"calls takes: NAME"})", ""},
        {"fdb all", R"({"error":"fdb takes no argument"})", ""},
        {"attach 0.12 none", R"({"error":"attach takes: PORT SPEC"})", ""},
        {"attach 0.1", R"({"error":"attach takes: PORT SPEC"})", ""},
        {"detach 4.1", R"({"error":"detach takes: PORT"})", ""},
        {"carrier 0.3 sideways", R"({"error":"carrier takes: PORT up|down"})", ""},
        {"carrier 0.3  up", R"({"error":"carrier takes: PORT up|down"})", ""},
        {"fault call bad-name 1",
         R"({"error":"fault takes: call NAME STATUS, withhold DEVICE COUNT, clear"})", ""},
        {"fault call x 0x",
         R"({"error":"fault takes: call NAME STATUS, withhold DEVICE COUNT, clear"})", ""},
        {"fault withhold 2 1",
         R"({"error":"fault takes: call NAME STATUS, withhold DEVICE COUNT, clear"})", ""},
        {"show ports", R"({"error":"show takes no argument"})", ""},
        {"reset", R"({"error":"unknown command"})", ""},
    };
    for (const caseT &c : cases) {
        model_.calls.clear();
        EXPECT_EQ(Exchange(std::string(c.line) + "\n"), std::string(c.reply) + "\n") << c.line;
        const std::vector<std::string> expected =
            c.call[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.call};
        EXPECT_EQ(model_.calls, expected) << c.line;
    }
}

TEST_F(SwitchKitAttachControlTest, TheSocketIsPrivateAndBadLinesAreRefused)
{
    struct stat file {};
    ASSERT_EQ(stat((directory_ + "/" + SWITCHKIT_CONTROL_SOCKET_NAME).c_str(), &file), 0);
    EXPECT_TRUE(S_ISSOCK(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0600u);

    EXPECT_EQ(Exchange("\n"), "{\"error\":\"no command line\"}\n");
    EXPECT_EQ(Exchange("show\r\n"), Exchange("show\n"));
    EXPECT_EQ(Exchange(std::string(SWITCHKIT_CONTROL_LINE_MAX + 1, 'x') + "\n"),
              "{\"error\":\"command line too long\"}\n");
    // A line that never ends gets its answer when its time is up.
    EXPECT_EQ(Exchange("sho"), "{\"error\":\"no command line\"}\n");
    model_.calls.clear();
    EXPECT_EQ(Exchange("attach 0.1 none\n"), "{\"ok\":\"attach\"}\n");

    // One server per socket; after Stop the file is gone.
    std::string reason;
    EXPECT_EQ(SwitchKitControlStart(directory_, routines_, &reason), GT_FAIL);
    EXPECT_EQ(reason, "the switch control socket is served already");
    SwitchKitControlStop();
    EXPECT_FALSE(std::filesystem::exists(directory_ + "/" + SWITCHKIT_CONTROL_SOCKET_NAME));
    ASSERT_EQ(SwitchKitControlStart(directory_, routines_, &reason), GT_OK) << reason;
}

TEST_F(SwitchKitAttachControlTest, BoardctlSwitchTalksToIt)
{
    int status = -1;
    EXPECT_EQ(Boardctl("switch attach 0.2 if:veth2", &status), "{\"ok\":\"attach\"}\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(model_.calls, std::vector<std::string>{"attach 0.2 if:veth2"});
    EXPECT_EQ(Boardctl("switch attach 0.2 if:absent", &status),
              "{\"error\":\"if:absent: no such interface\"}\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(Boardctl("switch show", &status).find("\"port\":\"0.1\""), std::string::npos);
    EXPECT_EQ(status, 0);

    SwitchKitControlStop();
    const std::string output = Boardctl("switch show", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("the switch model does not serve this board"), std::string::npos)
        << output;
}

}  // namespace
