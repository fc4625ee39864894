// The broker's allow lists: a system-image resource goes to the broker's own
// process and the processes of the system image, and is refused to any other
// process (once on the console, without the password), while an ordinary
// resource still goes to everyone with the password.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "os.h"
#include "os_broker.h"
#include "os_unit_child.h"

namespace {

constexpr char SYSTEM_NAME[] = "systemScratchAreaLock";
constexpr char ORDINARY_NAME[] = "bPkgRegThrdCntSem";
constexpr char PASSWORD[] = "setting-word";

// Exit codes of a requesting child: 0 for the status it expected.
int RequestExpecting(const char *name, const char *password, osErrorT expected)
{
    osObjectT object = 0;
    return OsResourceRequest(name, password, &object) == expected ? 0 : 1;
}

class BrokerAllow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(OsBrokerStart(), Success);
        osObjectT system = 0;
        osObjectT ordinary = 0;
        ASSERT_EQ(OsSemaphoreCreateBinary(&system), Success);
        ASSERT_EQ(OsSemaphoreCreateBinary(&ordinary), Success);
        ASSERT_EQ(OsResourceRegisterLinkableSystemImage(SYSTEM_NAME, system, PASSWORD), Success);
        ASSERT_EQ(OsResourceRegisterLinkable(ORDINARY_NAME, ordinary, PASSWORD), Success);
    }
    void TearDown() override { OsBrokerStop(); }

    TestUnit unit_{"allow"};
};

}  // namespace

TEST_F(BrokerAllow, BrokersOwnProcessGetsItWithThePassword)
{
    osObjectT object = 0;
    EXPECT_EQ(OsResourceRequest(SYSTEM_NAME, PASSWORD, &object), Success);
    EXPECT_EQ(OsResourceRequest(SYSTEM_NAME, "wrong", &object), PermissionDenied);
}

TEST_F(BrokerAllow, OtherProcessIsRefusedOnceOnTheConsoleWithoutThePassword)
{
    testing::internal::CaptureStderr();
    TestChild outsider([] {
        // Refused even with the right password, twice; the ordinary name is served.
        return RequestExpecting(SYSTEM_NAME, PASSWORD, PermissionDenied) +
               RequestExpecting(SYSTEM_NAME, PASSWORD, PermissionDenied) +
               RequestExpecting(ORDINARY_NAME, PASSWORD, Success);
    });
    const int code = outsider.Wait();
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    const std::string name = std::string("\"") + SYSTEM_NAME + "\"";
    const size_t first = console.find(name);
    ASSERT_NE(first, std::string::npos) << console;
    EXPECT_EQ(console.find(name, first + 1), std::string::npos) << console;
    EXPECT_EQ(console.find(PASSWORD), std::string::npos) << console;
}

TEST_F(BrokerAllow, ProcessOfTheSystemImageGetsItWithThePassword)
{
    int pidPipe[2];
    int goPipe[2];
    ASSERT_EQ(::pipe(pidPipe), 0);
    ASSERT_EQ(::pipe(goPipe), 0);
    TestChild member([&] {
        const pid_t own = ::getpid();
        char go = 0;
        if (::write(pidPipe[1], &own, sizeof own) != sizeof own || ::read(goPipe[0], &go, 1) != 1)
            return 9;
        return RequestExpecting(SYSTEM_NAME, PASSWORD, Success) +
               RequestExpecting(SYSTEM_NAME, "wrong", PermissionDenied);
    });
    pid_t pid = 0;
    ASSERT_EQ(::read(pidPipe[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
    OsBrokerSystemImageAdd(pid);
    const char go = 1;
    ASSERT_EQ(::write(goPipe[1], &go, 1), 1);
    EXPECT_EQ(member.Wait(), 0);
    OsBrokerSystemImageRemove(pid);
    for (int end : {pidPipe[0], pidPipe[1], goPipe[0], goPipe[1]})
        ::close(end);
}
