// The TACACS+ server of the booted tests against an implementation it
// shares no code with: Debian's Authen::TacacsPlus authenticates through it
// on the loopback with the same key, by ASCII login (START, GETUSER,
// CONTINUE with the name, GETPASS, CONTINUE with the password) and by PAP
// (version 1, the password in the START), and is refused for a wrong
// password, an unknown name and a wrong key. The server's log must show
// the fields the client sent, de-obfuscated, with the sequence numbers and
// the one session id of each exchange; if the two disagree on the pad, the
// framing or the statuses, this test fails before any booted suite relies
// on the server. Skipped without Perl's module.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tacp_peers.h"

namespace {

constexpr char KEY[] = "fixture-key-7Qx";
constexpr char NAME[] = "tina";
constexpr char PASSWORD[] = "tina-pw-41";

TEST(TacpFixturePeersTest, DebiansClientAndTheServerAgree)
{
    for (const char *tool : {TACP_PYTHON, TACP_PERL, TACP_PERL_MODULE})
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << "no " << tool;
    tacpServerT server;
    ASSERT_TRUE(server.Start(nullptr, "127.0.0.1", KEY, 0, {"--user", std::string(NAME) + ":" + PASSWORD + ":15"}));
    const uint32_t port = server.Port();
    ASSERT_NE(port, 0u) << server.Log();

    struct caseT {
        const char *what;
        const char *key;
        const char *name;
        const char *password;
        bool pap;
        const char *answer;  // how the client's answer begins; "" for anything but "granted"
    };
    const caseT cases[] = {
        {"ASCII login", KEY, NAME, PASSWORD, false, "granted"},
        {"ASCII wrong password", KEY, NAME, "tina-pw-42", false, "denied"},
        {"ASCII unknown name", KEY, "nobody", PASSWORD, false, "denied"},
        {"PAP", KEY, NAME, PASSWORD, true, "granted"},
        {"PAP wrong password", KEY, NAME, "x", true, "denied"},
        // The server cannot read the START and closes the connection.
        {"wrong key", "another-key", NAME, PASSWORD, false, ""},
    };
    for (const caseT &c : cases) {
        const std::string answer = TacpPerlAuthenticate("127.0.0.1", port, c.key, c.name, c.password, c.pap);
        if (*c.answer == '\0')
            EXPECT_NE(answer.rfind("granted", 0), 0u) << c.what << ": " << answer << "\n" << server.Log();
        else
            EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.what << ": " << answer << "\n" << server.Log();
    }

    // What the server read of the first exchange: the ASCII login of a
    // client that sends no name in its START.
    const std::vector<tacpSeenT> seen = server.Seen();
    const std::vector<tacpSeenT> starts = TacpSeenOf(seen, "start");
    const std::vector<tacpSeenT> continues = TacpSeenOf(seen, "continue");
    ASSERT_GE(starts.size(), 5u) << server.Log();
    ASSERT_GE(continues.size(), 2u) << server.Log();
    const std::string session = starts[0].Get("session");
    EXPECT_EQ(starts[0].Get("seq"), "1");
    EXPECT_EQ(starts[0].Get("version"), "c0");
    EXPECT_EQ(starts[0].Get("type"), "1") << "ASCII";
    EXPECT_EQ(starts[0].Get("action"), "1") << "LOGIN";
    EXPECT_EQ(continues[0].Get("session"), session);
    EXPECT_EQ(continues[0].Get("seq"), "3");
    EXPECT_EQ(continues[0].Get("user_msg"), NAME);
    EXPECT_EQ(continues[1].Get("session"), session);
    EXPECT_EQ(continues[1].Get("seq"), "5");
    EXPECT_EQ(continues[1].Get("user_msg"), PASSWORD) << "the password de-obfuscated with the key";
    // PAP: version 1's pad, the name in the START.
    bool pap = false;
    for (const tacpSeenT &start : starts)
        pap = pap || (start.Get("type") == "2" && start.Get("version") == "c1" && start.Get("user") == NAME);
    EXPECT_TRUE(pap) << server.Log();
    // Only the wrong key's START was unreadable.
    const std::vector<tacpSeenT> errors = TacpSeenOf(seen, "error");
    ASSERT_EQ(errors.size(), 1u) << server.Log();
    EXPECT_TRUE(FrontHostsHas(errors[0].line, "START lengths beyond its body")) << errors[0].line;
    EXPECT_EQ(server.Count({"reply ", "status=PASS"}), 2u) << server.Log();
}

}  // namespace
