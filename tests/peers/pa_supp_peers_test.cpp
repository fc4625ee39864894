// The unit as 802.1X supplicant on a booted board (front_hosts_unit.h):
// port 2 faces Debian's hostapd (wired driver, its own EAP server offering
// EAP-MD5 from an eap_user file) in h2, port 1 faces an authenticator the
// test plays itself in h1 with a raw EAPOL socket, since no Debian package
// offers EAP-OTP. hostapd authorises the unit after EAPOL-Start, identity
// and MD5; a wrong password leaves the port HELD and it starts again after
// heldPeriod. The OTP challenge of RFC 2289's form is answered with the
// six words of the RFC's own vector for the pass phrase, seed and count;
// another method gets a Nak proposing OTP, and so does a count the RFC
// does not allow. One unit for the file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "front_hosts_unit.h"
#include "pa_peers.h"
#include "system_shell.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t OTP_HOST = 0;    // on port 1
constexpr uint32_t HOSTAPD_HOST = 1;  // on port 2
constexpr char USER[] = "unitsupp";
constexpr char PASSWORD[] = "Passw0rdMd5";
constexpr char HOSTAPD_CLI[] = "/usr/sbin/hostapd_cli";

frontHostsUnitT *unit_f = nullptr;
std::string why_f;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string command_f(const std::string &line)
{
    return SystemPagedCommand(&unit_f->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
}

std::string suppState_f(uint32_t port)
{
    std::smatch m;
    const std::string shown = command_f("show portauth=8021x port=" + std::to_string(port));
    return std::regex_search(shown, m, std::regex("Supplicant PAE State\\.+ ([A-Z]+)")) ? std::string(m[1]) : "";
}

bool suppStateWait_f(uint32_t port, const std::string &state, std::chrono::milliseconds limit)
{
    return TestWaitUntil([&] { return suppState_f(port) == state; }, limit, 200ms);
}

// hostapd on h2's eth0 with its own EAP server: the user's MD5 password in
// its eap_user file, a control socket for hostapd_cli.
struct hostapdT {
    std::string dir;
    std::unique_ptr<TestProcess> process;

    bool Start(const TestNetns &ns, const std::string &password)
    {
        process.reset();
        if (dir.empty() && (dir = FrontHostsTempDir("pa-supp-hostapd-")).empty())
            return false;
        std::ofstream(dir + "/eap_user") << "\"" << USER << "\" MD5 \"" << password << "\"\n";
        std::ofstream(dir + "/hostapd.conf") << "interface=eth0\ndriver=wired\nieee8021x=1\neapol_version=1\n"
                                             << "use_pae_group_addr=1\neap_reauth_period=0\neap_server=1\n"
                                             << "eap_user_file=" << dir << "/eap_user\nctrl_interface=" << dir
                                             << "/ctrl\n";
        std::filesystem::remove(dir + "/hostapd.log");
        process = std::make_unique<TestProcess>(
            std::vector<std::string>{"/bin/sh", "-c",
                                     std::string("exec stdbuf -oL ") + PA_PEER_HOSTAPD + " -d " + dir + "/hostapd.conf >" + dir +
                                         "/hostapd.log 2>&1"},
            &ns);
        return TestWaitUntil([&] { return has(Log(), "ENABLED"); }, 10s, 100ms);
    }
    std::string Log() const { return PaPeerRead(dir + "/hostapd.log"); }
    std::string AllSta(const TestNetns &ns) const
    {
        std::string out;
        ns.Run({HOSTAPD_CLI, "-p", dir + "/ctrl", "-i", "eth0", "all_sta"}, &out);
        return out;
    }
    void End()
    {
        process.reset();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
        dir.clear();
    }
};

// The authenticator of port 1: waits for the unit's EAPOL-Start, asks its
// identity, then sends each request given (type and text) and prints each
// answer as "id type hex-data"; every wait is bounded.
constexpr char AUTHENTICATOR_PY[] = R"PY(
import socket, struct, sys, time
s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x888e))
s.bind(("eth0", 0))
own = s.getsockname()[4]
group = bytes.fromhex("0180c2000003")
deadline = time.time() + 30
def receive(want):
    while time.time() < deadline:
        s.settimeout(max(0.1, deadline - time.time()))
        try:
            frame = s.recv(2048)
        except socket.timeout:
            break
        if frame[6:12] == own:
            continue
        body = frame[14:]
        if want(body):
            return body
    print("timeout"); sys.exit(1)
def request(ident, typ, data):
    eap = struct.pack(">BBHB", 1, ident, 5 + len(data), typ) + data
    s.send(group + own + b"\x88\x8e" + struct.pack(">BBH", 1, 0, len(eap)) + eap)
    body = receive(lambda b: len(b) >= 9 and b[1] == 0 and b[4] == 2 and b[5] == ident)
    length = struct.unpack(">H", body[6:8])[0]
    print(ident, body[8], body[9:4 + length].hex(), flush=True)
receive(lambda b: len(b) >= 2 and b[1] == 1)
print("start", flush=True)
request(1, 1, b"")
for k, arg in enumerate(sys.argv[1:]):
    typ, text = arg.split(":", 1)
    request(2 + k, int(typ), text.encode())
)PY";

class PaSuppPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        if (why_f = PaPeerMissing(); !why_f.empty())
            return;
        if (!std::filesystem::exists(HOSTAPD_CLI)) {
            why_f = std::string("no ") + HOSTAPD_CLI;
            return;
        }
        if (why_f = FrontHostsUnitBoot(*unit_f, "psu", 2, FrontHostsAddress); !why_f.empty())
            return;
        for (const std::string line : {"enable portauth=8021x"})
            if (const std::string shown = command_f(line); has(shown, "Error"))
                why_f = line + "\n" + shown;
    }
    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }
    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        if (has(why_f, "no /"))
            GTEST_SKIP() << why_f;
        ASSERT_EQ(why_f, "");
    }
    void TearDown() override { hostapd_.End(); }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
    std::string Diagnosis(uint32_t port)
    {
        return "\n" + command_f("show portauth=8021x port=" + std::to_string(port)) + "\nhostapd:\n" +
               hostapd_.Log();
    }

    hostapdT hostapd_;
};

TEST_F(PaSuppPeersTest, Md5AgainstHostapdAndAWrongPasswordIsHeld)
{
    ASSERT_TRUE(hostapd_.Start(Host(HOSTAPD_HOST), PASSWORD)) << hostapd_.Log();
    const std::string enable = std::string("enable portauth=8021x port=2 type=supplicant username=") + USER +
                               " password=" + PASSWORD + " startperiod=2 heldperiod=3 authperiod=5";
    ASSERT_TRUE(has(command_f(enable), "Operation successful"));
    ASSERT_TRUE(suppStateWait_f(2, "AUTHENTICATED", 30s)) << Diagnosis(2);
    const std::string log = hostapd_.Log();
    EXPECT_TRUE(has(log, "received EAPOL-Start from STA")) << log;
    EXPECT_TRUE(has(log, std::string("EAP-Identity: Peer identity")) && has(log, USER)) << log;
    EXPECT_TRUE(has(log, "EAP-MD5: Done - Success")) << log;
    const std::string stations = hostapd_.AllSta(Host(HOSTAPD_HOST));
    EXPECT_TRUE(has(stations, "[AUTHORIZED]")) << stations;
    // The unit's own MAC is the station hostapd authorised.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(stations, m, std::regex("^([0-9a-f:]{17})", std::regex::multiline))) << stations;
    EXPECT_TRUE(has(log, "STA " + std::string(m[1]) + " IEEE 802.1X: authorizing port")) << log;
    const std::string shown = command_f("show portauth=8021x port=2");
    EXPECT_FALSE(has(shown, PASSWORD)) << shown;

    // A wrong password: EAP Failure, HELD, and a new EAPOL-Start once
    // heldPeriod has run out. Disabling the port logs off first; hostapd
    // starts afresh, since it holds a station it disconnected for a while.
    ASSERT_TRUE(has(command_f("disable portauth=8021x port=2"), "Operation successful"));
    EXPECT_TRUE(TestWaitUntil([&] { return has(hostapd_.Log(), "received EAPOL-Logoff from STA"); }, 5s, 100ms))
        << hostapd_.Log();
    ASSERT_TRUE(hostapd_.Start(Host(HOSTAPD_HOST), PASSWORD)) << hostapd_.Log();
    const std::string wrong = std::string("enable portauth=8021x port=2 type=supplicant username=") + USER +
                              " password=NotTheRight1 startperiod=2 maxstart=10 heldperiod=3 authperiod=5";
    ASSERT_TRUE(has(command_f(wrong), "Operation successful"));
    ASSERT_TRUE(suppStateWait_f(2, "HELD", 20s)) << Diagnosis(2);
    EXPECT_TRUE(has(hostapd_.Log(), "EAP-MD5: Done - Failure")) << hostapd_.Log();
    const auto starts = [&] {
        const std::string text = hostapd_.Log();
        size_t count = 0;
        for (size_t at = text.find("EAPOL-Start"); at != std::string::npos; at = text.find("EAPOL-Start", at + 1))
            ++count;
        return count;
    };
    const size_t before = starts();
    EXPECT_TRUE(TestWaitUntil([&] { return starts() > before; }, 15s, 200ms)) << Diagnosis(2);
    ASSERT_TRUE(has(command_f("disable portauth=8021x port=2"), "Operation successful"));
}

// RFC 2289's MD5 vector: pass phrase AbCdEfGhIjK, seed alpha1, count 99.
// The fold the RFC's algorithm gives for them is checked against the RFC's
// hexadecimal value first, so the reference is the RFC's own.
TEST_F(PaSuppPeersTest, OtpChallengeAnsweredWithTheRfcWordsAndOthersNaked)
{
    std::string fold;
    ASSERT_TRUE(Host(OTP_HOST).Run(
        {"/usr/bin/python3", "-c",
         "import hashlib\nf=lambda d: bytes(a^b for a,b in zip(d[:8],d[8:]))\n"
         "k=f(hashlib.md5(b'alpha1AbCdEfGhIjK').digest())\nfor _ in range(99): k=f(hashlib.md5(k).digest())\n"
         "print(k.hex())"},
        &fold));
    ASSERT_EQ(fold, "5aa37a81f212146c\n");

    const std::string dir = FrontHostsTempDir("pa-supp-otp-");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/authenticator.py") << AUTHENTICATOR_PY;
    TestProcess authenticator({"/usr/bin/python3", dir + "/authenticator.py", "5:otp-md5 99 alpha1 ext", "13: ",
                               "5:otp-md5 10000 alpha1", "4:\x10" "0123456789abcdef"},
                              &Host(OTP_HOST));
    ASSERT_TRUE(has(command_f("enable portauth=8021x port=1 type=supplicant username=otpuser password=AbCdEfGhIjK "
                              "method=otp encryption=md5 startperiod=2 authperiod=10"),
                    "Operation successful"));
    int status = -1;
    std::string out;
    authenticator.Wait(40s, &status, &out);
    std::filesystem::remove_all(dir);
    const auto hex = [](const std::string &text) {
        std::string h;
        for (unsigned char c : text) {
            static const char digits[] = "0123456789abcdef";
            h += digits[c >> 4];
            h += digits[c & 15];
        }
        return h;
    };
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(has(out, "1 1 " + hex("otpuser") + "\n")) << out;
    EXPECT_TRUE(has(out, "2 5 " + hex("BODE HOP JAKE STOW JUT RAP") + "\n")) << out;
    EXPECT_TRUE(has(out, "3 3 05\n")) << out;  // TLS: a Nak proposing OTP
    EXPECT_TRUE(has(out, "4 3 05\n")) << out;  // a count beyond 9999
    EXPECT_TRUE(has(out, "5 3 05\n")) << out;  // MD5 with the OTP method
    command_f("disable portauth=8021x port=1");
}

}  // namespace
