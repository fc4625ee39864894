// Single connection to a TACACS+ server, with two telnet logins from h2
// waiting at the server's password prompt at the same time: with
// SINGLECONNECTION=YES both sessions run on one TCP connection (one
// established connection in `ss -tn` in the server's namespace, both STARTs
// from one client port), which closes once the last session on it ends;
// with NO each session opens its own connection and closes it. One boot,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tacp_peers.h"

namespace {

using namespace std::chrono_literals;

class TacpSinglePeersTest : public TacpUnitTest<TacpSinglePeersTest> {
public:
    static constexpr char TAG[] = "tps";

protected:
    static void SetUpTestSuite()
    {
        TacpUnitTest::SetUpTestSuite();
        if (!failure_.empty() || !missing_.empty())
            return;
        if (auto started = ServerStart(TacpAccounts({TACP_MANAGER, TACP_USER})); !started) {
            failure_ = started.message();
            return;
        }
        ServerAdd();
    }

    // Two logins from h2 (panes tagged with `tag`), both first brought to
    // the server's password prompt; `whileWaiting` runs then, and the
    // passwords are typed after it.
    template <typename checkT> static void TwoLogins(const std::string &tag, checkT whileWaiting)
    {
        tacpPaneT first(unit_->unitId + tag + "1", Telnet());
        tacpPaneT second(unit_->unitId + tag + "2", Telnet());
        ASSERT_TRUE(first.LoginTo(TACP_MANAGER.name));
        ASSERT_TRUE(second.LoginTo(TACP_USER.name));
        whileWaiting();
        EXPECT_TRUE(first.PasswordTo(TACP_MANAGER.password, "Manager > "));
        EXPECT_TRUE(second.PasswordTo(TACP_USER.password, "\r\n> "));
    }
    // The client ports of the server's records of a kind, from record
    // `from` on.
    static std::vector<std::string> Peers(const std::string &kind, size_t from)
    {
        const std::vector<tacpSeenT> seen = server_->Seen();
        std::vector<std::string> peers;
        for (size_t k = from; k < seen.size(); k++)
            if (seen[k].kind == kind)
                peers.push_back(seen[k].peer);
        return peers;
    }
};

TEST_F(TacpSinglePeersTest, SingleConnectionSharesOneConnectionAndNoOpensOneASession)
{
    // YES: both waiting sessions on one connection.
    ASSERT_TRUE(Says(std::string("set tacplus server=") + TACP_SERVER + " singleconnection=yes",
                     "Operation successful"));
    size_t from = server_->Seen().size();
    TwoLogins("y", [&] {
        EXPECT_EQ(Connections(), 1u);
        const std::vector<std::string> starts = Peers("start", from);
        ASSERT_EQ(starts.size(), 2u) << server_->Log();
        EXPECT_EQ(starts[0], starts[1]) << "both STARTs on one connection:\n" << server_->Log();
        EXPECT_EQ(Peers("connect", from).size(), 1u) << server_->Log();
    });
    // The connection closes with the last session on it.
    EXPECT_TRUE(TestWaitUntil([] { return Connections() == 0; }, 20s, 200ms)) << Connections();

    // NO: a connection of its own for every session, each closed by the
    // unit once its exchange is done.
    ASSERT_TRUE(Says(std::string("set tacplus server=") + TACP_SERVER + " singleconnection=no",
                     "Operation successful"));
    from = server_->Seen().size();
    TwoLogins("n", [&] {
        EXPECT_EQ(Connections(), 2u);
        const std::vector<std::string> starts = Peers("start", from);
        ASSERT_EQ(starts.size(), 2u) << server_->Log();
        EXPECT_NE(starts[0], starts[1]) << server_->Log();
    });
    EXPECT_TRUE(TestWaitUntil([] { return Connections() == 0; }, 20s, 200ms)) << Connections();
    EXPECT_TRUE(TestWaitUntil([&] { return Peers("close", from).size() == Peers("connect", from).size(); }, 10s,
                              200ms))
        << server_->Log();
    // Two authentications and two authorisations, each on its own connection.
    const std::vector<std::string> connects = Peers("connect", from);
    EXPECT_EQ(connects.size(), 4u) << server_->Log();
    std::set<std::string> used;
    for (const char *kind : {"start", "author"})
        for (const std::string &peer : Peers(kind, from))
            EXPECT_TRUE(used.insert(peer).second) << peer << " carried a second session:\n" << server_->Log();
    EXPECT_EQ(server_->Count({"error "}), 0u) << server_->Log();
}

}  // namespace
