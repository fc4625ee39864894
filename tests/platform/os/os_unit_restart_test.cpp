// Restart requests from a process of the unit to its launcher's control
// socket: served for the launcher's own user only.
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "os.h"
#include "os_test_wait.h"
#include "os_unit_control.h"

namespace {

constexpr uid_t OTHER_UID = 65534;

class OsUnitRestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unitId_ = "ur" + std::to_string(getpid());
        ASSERT_EQ(setenv("QUILLON_UNIT_ID", unitId_.c_str(), 1), 0);
    }
    void TearDown() override { unsetenv("QUILLON_UNIT_ID"); }

    // Serves the next connection on the listener as the launcher's loop
    // does: accepts it, then answers once the peer is readable, waiting at
    // most 5 s for each.
    static osErrorT ServeOne(int listener, bool *restart)
    {
        *restart = false;
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 5000) != 1)
            return TimedOut;
        osFdT peer;
        const osErrorT accepted = OsUnitControlAccept(listener, &peer);
        if (accepted != Success)
            return accepted;
        ready = {peer.Get(), POLLIN, 0};
        if (poll(&ready, 1, 5000) != 1)
            return TimedOut;
        return OsUnitControlAnswer(peer.Get(), restart);
    }

    std::string unitId_;
};

TEST_F(OsUnitRestartTest, WithoutLauncherOrUnitIdNotAvailable)
{
    EXPECT_EQ(OsUnitRestartRequest(), ResourceNotAvailable);
    unsetenv("QUILLON_UNIT_ID");
    EXPECT_EQ(OsUnitRestartRequest(), ResourceNotAvailable);
}

TEST_F(OsUnitRestartTest, LauncherAcceptsRequestOfItsUser)
{
    osFdT listener;
    ASSERT_EQ(OsUnitControlListen(unitId_.c_str(), &listener), Success);
    osFdT second;
    EXPECT_EQ(OsUnitControlListen(unitId_.c_str(), &second), ResourceAlreadyExists);

    bool restart = false;
    osFdT nobody;
    EXPECT_EQ(OsUnitControlAccept(listener.Get(), &nobody), WouldBlock);
    osErrorT requested = Failure;
    std::thread requester([&] { requested = OsUnitRestartRequest(); });
    EXPECT_EQ(ServeOne(listener.Get(), &restart), Success);
    requester.join();
    EXPECT_TRUE(restart);
    EXPECT_EQ(requested, Success);
}

// A peer that connected and says nothing leaves the launcher free: the
// answer does not wait for it.
TEST_F(OsUnitRestartTest, SilentPeerIsNotWaitedFor)
{
    osFdT listener;
    ASSERT_EQ(OsUnitControlListen(unitId_.c_str(), &listener), Success);
    osFdT silent;
    ASSERT_EQ(OsUnitControlConnect(unitId_.c_str(), &silent), Success);
    osFdT peer;
    ASSERT_EQ(OsUnitControlAccept(listener.Get(), &peer), Success);
    bool restart = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsUnitControlAnswer(peer.Get(), &restart), WouldBlock);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(restart);
}

TEST_F(OsUnitRestartTest, RequestOfAnotherUserRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to take another uid";
    osFdT listener;
    ASSERT_EQ(OsUnitControlListen(unitId_.c_str(), &listener), Success);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(OTHER_UID) != 0 || setuid(OTHER_UID) != 0)
            _exit(255);
        _exit(OsUnitRestartRequest());
    }
    bool restart = true;
    EXPECT_EQ(ServeOne(listener.Get(), &restart), PermissionDenied);
    EXPECT_FALSE(restart);
    int status = 0;
    ASSERT_TRUE(RunBounded([&] { waitpid(child, &status, 0); }));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), PermissionDenied);
}

}  // namespace
