// The unit's system-call hook: the handler in one process, callers in
// another, over the unit's socket.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "os.h"
#include "os_fd.h"
#include "os_syscall_int.h"
#include "os_unit_child.h"
#include "os_unit_id.h"
#include "os_wire.h"

namespace {

constexpr uint32_t REQUEST_ECHO = 7;

// Answers with the request in the status, the caller's AddressSpace in the
// argument and the further word plus one.
osErrorT EchoHandler(uint32_t addressSpace, uint32_t request, osErrorT *status,
                     uint32_t *argument, uint32_t *further)
{
    *status = static_cast<osErrorT>(1000 + request);
    if (argument != nullptr)
        *argument = addressSpace;
    if (further != nullptr)
        *further += 1;
    return request == REQUEST_ECHO ? Success : Failure;
}

osErrorT OtherHandler(uint32_t, uint32_t, osErrorT *status, uint32_t *, uint32_t *)
{
    *status = 5;
    return Success;
}

// The handler's process: installs EchoHandler, checks that a second install
// in the same process is refused, then stays until killed.
int HandlerChild()
{
    if (OsSystemCallHandlerInstall(EchoHandler) != Success)
        return 90;
    if (OsSystemCallHandlerInstall(OtherHandler) != OS_SYSTEM_CALL_HANDLER_INSTALLED)
        return 91;
    for (int i = 0; i < 3000; ++i)
        std::this_thread::sleep_for(10ms);
    return 0;
}

// Calls until the handler's process has installed it (bounded).
osErrorT CallWhenInstalled(uint32_t request, osErrorT *status, uint32_t *argument,
                           uint32_t *further)
{
    auto deadline = std::chrono::steady_clock::now() + 5000ms;
    for (;;) {
        osErrorT result = OsSystemCall(request, status, argument,
                                       argument != nullptr ? sizeof *argument : 0, further);
        if (result != OS_SYSTEM_CALL_NO_HANDLER || std::chrono::steady_clock::now() > deadline)
            return result;
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace

TEST(OsSystemCall, ReachesTheHandlerOfAnotherProcessWithItsWords)
{
    TestUnit unit("syscall");
    TestChild handler(HandlerChild);
    osErrorT status = Success;
    uint32_t argument = 0;
    uint32_t further = 41;
    ASSERT_EQ(CallWhenInstalled(REQUEST_ECHO, &status, &argument, &further), Success);
    EXPECT_EQ(status, 1000 + static_cast<osErrorT>(REQUEST_ECHO));
    EXPECT_EQ(argument, OsAddressSpaceUniqueIdGet());
    EXPECT_EQ(further, 42u);
    // The handler's own result comes back as the call's; no words is fine.
    EXPECT_EQ(OsSystemCall(3, &status, nullptr, 0, nullptr), Failure);
    EXPECT_EQ(status, 1003);

    // A second install elsewhere in the unit is refused and the first stays.
    EXPECT_EQ(OsSystemCallHandlerInstall(OtherHandler), OS_SYSTEM_CALL_HANDLER_INSTALLED);
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, &status, nullptr, 0, nullptr), Success);
    EXPECT_EQ(status, 1000 + static_cast<osErrorT>(REQUEST_ECHO));
    // The handler's process is still serving: it refused its own second
    // install (it ends with 91 otherwise).
    EXPECT_EQ(handler.Wait(100ms), -1);
}

TEST(OsSystemCall, CallForAnotherAddressSpaceIsRefused)
{
    TestUnit unit("syscall-as");
    TestChild handler(HandlerChild);
    osErrorT status = Success;
    ASSERT_EQ(CallWhenInstalled(REQUEST_ECHO, &status, nullptr, nullptr), Success);
    uint32_t argument = 0;
    status = 77;
    EXPECT_EQ(OsSystemCallFor(OsAddressSpaceUniqueIdGet() + 1, REQUEST_ECHO, &status, &argument,
                              nullptr),
              OS_SYSTEM_CALL_NOT_OWN_ADDRESS_SPACE);
    EXPECT_EQ(status, Success);  // the handler never ran
    EXPECT_EQ(argument, 0u);
}

TEST(OsSystemCall, NoHandlerAndBadArguments)
{
    osErrorT status = Success;
    uint32_t argument = 0;
    // No unit id at all, then a unit nobody serves.
    ::unsetenv("QUILLON_UNIT_ID");
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, &status, nullptr, 0, nullptr), OS_SYSTEM_CALL_NO_HANDLER);
    EXPECT_EQ(OsSystemCallHandlerInstall(EchoHandler), UnitIdMissing);
    TestUnit unit("syscall-none");
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, &status, &argument, sizeof argument, nullptr),
              OS_SYSTEM_CALL_NO_HANDLER);
    EXPECT_EQ(OsSystemCallHandlerInstall(nullptr), IllegalParameter);
    uint64_t wide = 0;
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, &status, &wide, sizeof wide, nullptr), IllegalParameter);
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, &status, &argument, 0, nullptr), IllegalParameter);
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, &status, nullptr, 4, nullptr), IllegalParameter);
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, nullptr, nullptr, 0, nullptr), IllegalParameter);
}

TEST(OsSystemCall, MalformedCallsAreAnsweredAndTheHandlerServesOn)
{
    TestUnit unit("syscall-bad");
    TestChild handler(HandlerChild);
    osErrorT status = Success;
    ASSERT_EQ(CallWhenInstalled(REQUEST_ECHO, &status, nullptr, nullptr), Success);

    sockaddr_un address;
    socklen_t length;
    ASSERT_EQ(OsUnitAddressMake(OsUnitIdGet(), OS_SYSTEM_CALL_SOCKET_NAME, &address, &length),
              Success);
    uint8_t valid[OS_SYSTEM_CALL_SIZE] = {};
    OsPutU32(valid, OsAddressSpaceUniqueIdGet());
    OsPutU32(valid + 4, REQUEST_ECHO);
    uint8_t unknownBits[OS_SYSTEM_CALL_SIZE];
    std::copy(std::begin(valid), std::end(valid), unknownBits);
    OsPutU32(unknownBits + 8, 0x4);
    const struct {
        const uint8_t *bytes;
        size_t size;
    } cases[] = {{valid, 3}, {valid, OS_SYSTEM_CALL_SIZE - 1}, {unknownBits, OS_SYSTEM_CALL_SIZE}};
    for (const auto &bad : cases) {
        osFdT connection(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(connection.Get(), reinterpret_cast<sockaddr *>(&address), length), 0);
        ASSERT_EQ(::send(connection.Get(), bad.bytes, bad.size, 0), static_cast<ssize_t>(bad.size));
        uint8_t answer[OS_SYSTEM_CALL_ANSWER_SIZE + 4];
        ASSERT_EQ(::recv(connection.Get(), answer, sizeof answer, 0),
                  static_cast<ssize_t>(OS_SYSTEM_CALL_ANSWER_SIZE));
        EXPECT_EQ(static_cast<osErrorT>(OsGetU32(answer)), ProtocolError) << bad.size;
    }
    // A caller that connects and goes away without a word costs nothing.
    {
        osFdT silent(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(silent.Get(), reinterpret_cast<sockaddr *>(&address), length), 0);
    }
    EXPECT_EQ(OsSystemCall(REQUEST_ECHO, &status, nullptr, 0, nullptr), Success);
}
