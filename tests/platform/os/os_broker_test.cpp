// The unit's broker across processes: names before the broker and after it
// has gone, separate units, semaphores shared by name, passwords, callers of
// another user, and linkable connection ends answering the right sender.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <pwd.h>

#include "os.h"
#include "os_test_wait.h"
#include "os_unit_child.h"

TEST(OsUnitId, TakenFromTheEnvironmentWhenValid)
{
    ::unsetenv("QUILLON_UNIT_ID");
    EXPECT_STREQ(OsUnitIdGet(), "");
    EXPECT_EQ(OsBrokerStart(), UnitIdMissing);
    struct Case {
        const char *value;
        const char *expected;
    };
    const Case cases[] = {
        {"unit-7_A", "unit-7_A"},
        {"bad.id", ""},
        {"bad/id", ""},
        {"", ""},
        {"abcdefghijabcdefghijabcdefghij12", "abcdefghijabcdefghijabcdefghij12"},
        {"abcdefghijabcdefghijabcdefghij123", ""},
    };
    for (const Case &c : cases) {
        ::setenv("QUILLON_UNIT_ID", c.value, 1);
        EXPECT_STREQ(OsUnitIdGet(), c.expected) << c.value;
    }
    ::unsetenv("QUILLON_UNIT_ID");
}

TEST(OsBroker, SemaphorePublishedBeforeTheBrokerIsSharedByName)
{
    TestUnit unit("semaphore");
    osObjectT semaphore = 0;
    // No broker yet: the name is not available (callers retry).
    EXPECT_EQ(OsResourceRequest("bPkgRegThrdCntSem", nullptr, &semaphore), ResourceNotAvailable);

    TestChild publisher([] {
        osObjectT own = 0;
        if (OsBrokerStart() != Success || OsSemaphoreCreateCounting(0, &own) != Success ||
            OsResourceRegisterLinkable("bPkgRegThrdCntSem", own, nullptr) != Success) {
            return 2;
        }
        // Released twice by the other process, seen here without a call.
        for (int i = 0; i < 500; ++i) {
            uint32_t value = 0;
            OsSemaphoreGetValue(own, &value);
            if (value == 2) {
                return 0;
            }
            std::this_thread::sleep_for(10ms);
        }
        return 3;
    });
    ASSERT_EQ(RequestWhenAvailable("bPkgRegThrdCntSem", nullptr, &semaphore), Success);
    ASSERT_EQ(OsSemaphoreRelease(semaphore), Success);
    ASSERT_EQ(OsSemaphoreRelease(semaphore), Success);
    uint32_t value = 0;
    ASSERT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(publisher.Wait(), 0);
    OsObjectClose(semaphore);
}

TEST(OsBroker, UnitsDoNotSeeEachOthersNames)
{
    std::string first;
    std::string second;
    {
        TestUnit a("unit-a");
        first = a.Id();
    }
    {
        TestUnit b("unit-b");
        second = b.Id();
    }
    auto publishOne = [] {
        osObjectT semaphore = 0;
        if (OsSemaphoreCreateCounting(7, &semaphore) != Success ||
            OsResourceRegister("shared.name", semaphore, nullptr) != Success) {
            return 2;
        }
        return 0;
    };
    ::setenv("QUILLON_UNIT_ID", first.c_str(), 1);
    TestChild brokerA(BrokerChild(publishOne));
    ::setenv("QUILLON_UNIT_ID", second.c_str(), 1);
    TestChild brokerB(BrokerChild());

    osObjectT found = 0;
    ::setenv("QUILLON_UNIT_ID", first.c_str(), 1);
    ASSERT_EQ(RequestWhenAvailable("shared.name", nullptr, &found), Success);
    uint32_t value = 0;
    EXPECT_EQ(OsSemaphoreGetValue(found, &value), Success);
    EXPECT_EQ(value, 7u);
    OsObjectClose(found);

    ::setenv("QUILLON_UNIT_ID", second.c_str(), 1);
    osObjectT other = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&other), Success);
    // Unit B's broker answers once it listens; the name is free there.
    osErrorT status = ResourceNotAvailable;
    for (int i = 0; i < 500 && status == ResourceNotAvailable; ++i) {
        status = OsResourceRegister("shared.name", other, nullptr);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(status, Success);
    ASSERT_EQ(OsResourceRequest("shared.name", nullptr, &found), Success);
    EXPECT_EQ(OsSemaphoreGetValue(found, &value), Success);
    EXPECT_EQ(value, 1u);
    OsObjectClose(found);
    OsObjectClose(other);
    ::unsetenv("QUILLON_UNIT_ID");
}

TEST(OsBroker, PasswordsAndStaleNames)
{
    TestUnit unit("password");
    ASSERT_EQ(OsBrokerStart(), Success);
    EXPECT_EQ(OsBrokerStart(), ResourceAlreadyExists);
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
    ASSERT_EQ(OsResourceRegister("guarded", semaphore, "secret"), Success);
    EXPECT_EQ(OsResourceRegister("guarded", semaphore, "secret"), ResourceAlreadyExists);
    osObjectT found = 0;
    EXPECT_EQ(OsResourceRequest("guarded", "wrong", &found), PermissionDenied);
    EXPECT_EQ(OsResourceRequest("guarded", nullptr, &found), PermissionDenied);
    EXPECT_EQ(OsResourceDelete("guarded", "secrets"), PermissionDenied);
    ASSERT_EQ(OsResourceRequest("guarded", "secret", &found), Success);
    OsObjectClose(found);
    // A stale name is deleted before it is registered again.
    ASSERT_EQ(OsResourceDelete("guarded", "secret"), Success);
    EXPECT_EQ(OsResourceRequest("guarded", "secret", &found), ResourceNotAvailable);
    EXPECT_EQ(OsResourceRegister("guarded", semaphore, nullptr), Success);
    // Only objects that can cross a process can be registered.
    osObjectT clock = 0;
    ASSERT_EQ(OsClockCreate(&clock), Success);
    EXPECT_EQ(OsResourceRegister("a.clock", clock, nullptr), ObjectNotTransferable);
    OsObjectClose(clock);
    OsObjectClose(semaphore);
    ASSERT_EQ(OsBrokerStop(), Success);
    EXPECT_EQ(OsResourceRequest("guarded", nullptr, &found), ResourceNotAvailable);
}

TEST(OsBroker, CallerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to drop to another user";
    }
    TestUnit unit("uid");
    TestChild broker(BrokerChild([] {
        osObjectT semaphore = 0;
        OsSemaphoreCreateBinary(&semaphore);
        return OsResourceRegister("private", semaphore, nullptr) == Success ? 0 : 2;
    }));
    osObjectT found = 0;
    ASSERT_EQ(RequestWhenAvailable("private", nullptr, &found), Success);
    OsObjectClose(found);
    const passwd *nobody = ::getpwnam("nobody");
    uid_t other = nobody != nullptr ? nobody->pw_uid : 65534;
    TestChild stranger([other] {
        if (::setresgid(other, other, other) != 0 || ::setresuid(other, other, other) != 0) {
            return 2;
        }
        osObjectT object = 0;
        if (OsResourceRequest("private", nullptr, &object) != PermissionDenied) {
            return 3;
        }
        return OsResourceDelete("private", nullptr) == PermissionDenied ? 0 : 4;
    });
    EXPECT_EQ(stranger.Wait(), 0);
    EXPECT_EQ(RequestWhenAvailable("private", nullptr, &found), Success);
    OsObjectClose(found);
}

TEST(OsBroker, BrokerThatDiesAnswersNotAvailable)
{
    TestUnit unit("dies");
    TestChild broker(BrokerChild([] {
        osObjectT semaphore = 0;
        OsSemaphoreCreateBinary(&semaphore);
        return OsResourceRegister("held", semaphore, nullptr) == Success ? 0 : 2;
    }));
    osObjectT found = 0;
    ASSERT_EQ(RequestWhenAvailable("held", nullptr, &found), Success);
    OsObjectClose(found);
    broker.Kill();
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(OsResourceRequest("held", nullptr, &found), ResourceNotAvailable);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

namespace {

// Registers one end of a new pair as linkable under `name` once the
// broker answers, and keeps the other (*receiving) to receive on.
void LinkableEndRegister(const char *name, osObjectT *receiving)
{
    osObjectT sending = 0;
    ASSERT_EQ(OsConnectionCreatePair(receiving, &sending), Success);
    osErrorT status = ResourceNotAvailable;
    for (int i = 0; i < 500 && status == ResourceNotAvailable; ++i) {
        status = OsResourceRegisterLinkable(name, sending, nullptr);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(status, Success);
    ASSERT_EQ(OsObjectClose(sending), Success);
}

}  // namespace

TEST(OsBroker, LinkableEndAnswersEachProcurer)
{
    TestUnit unit("linkable");
    TestChild broker(BrokerChild());
    osObjectT receiving = 0;
    ASSERT_NO_FATAL_FAILURE(LinkableEndRegister("int:17", &receiving));

    // Each procurer sends one frame: the long one does not fit the
    // receiver's buffer. Each learns its own outcome.
    auto sender = [](uint32_t length, osErrorT expected) {
        return [length, expected] {
            osObjectT end = 0;
            if (RequestWhenAvailable("int:17", nullptr, &end) != Success) {
                return 2;
            }
            static char bytes[100];
            std::memset(bytes, 'x', sizeof bytes);
            osBufferT buffer{OS_BUFFER_COPY, bytes, length, 0};
            return OsConnectionSend(end, &buffer) == expected ? 0 : 3;
        };
    };
    TestChild fits(sender(10, Success));
    TestChild tooLong(sender(100, BufferTooSmall));
    auto counts = std::make_shared<std::array<std::atomic<int>, 2>>();
    ASSERT_TRUE(RunBounded([receiving, counts] {
        for (int i = 0; i < 2; ++i) {
            char bytes[50];
            osBufferT in{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
            osErrorT got = OsConnectionReceive(receiving, &in);
            (*counts)[0] += got == Success && in.transferred == 10;
            (*counts)[1] += got == BufferTooSmall;
        }
    }));
    int received = (*counts)[0];
    int refused = (*counts)[1];
    EXPECT_EQ(received, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(fits.Wait(), 0);
    EXPECT_EQ(tooLong.Wait(), 0);
    OsObjectClose(receiving);
}

// A procurer's series in packs reaches the linkable end whole and in order:
// the packs come on the procurer's own sockets, not the peer's.
TEST(OsBroker, AProcurersPackedSeriesArrivesInOrder)
{
    TestUnit unit("linkpack");
    TestChild broker(BrokerChild());
    osObjectT receiving = 0;
    ASSERT_NO_FATAL_FAILURE(LinkableEndRegister("int:18", &receiving));

    constexpr uint32_t frames = 20;
    TestChild procurer([] {
        osObjectT end = 0;
        if (RequestWhenAvailable("int:18", nullptr, &end) != Success) {
            return 2;
        }
        static uint8_t bytes[frames][100];
        osBufferT buffers[frames];
        for (uint32_t frame = 0; frame < frames; ++frame) {
            std::memset(bytes[frame], static_cast<int>(frame), sizeof bytes[frame]);
            buffers[frame] = {OS_BUFFER_COPY, bytes[frame], sizeof bytes[frame], 0};
        }
        return OsConnectionSendSeries(end, buffers, frames, 512) == Success ? 0 : 3;
    });
    auto inOrder = std::make_shared<std::atomic<uint32_t>>(0);
    ASSERT_TRUE(RunBounded([receiving, inOrder] {
        for (uint32_t frame = 0; frame < frames; ++frame) {
            uint8_t bytes[512];
            osBufferT in{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
            if (OsConnectionReceive(receiving, &in) != Success || in.transferred != 100 ||
                bytes[0] != frame || bytes[99] != frame) {
                return;
            }
            ++*inOrder;
        }
    }));
    EXPECT_EQ(inOrder->load(), frames);
    EXPECT_EQ(procurer.Wait(), 0);
    OsObjectClose(receiving);
}
