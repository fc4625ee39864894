// Halting a thread of another process for good: that thread stops and the
// rest of its process goes on, nothing is reported; a process or thread that
// is not there, or a process that could not survive the halt signal, is
// refused.
#include <gtest/gtest.h>

#include <csignal>

#include "os.h"
#include "os_exception_test_unit.h"
#include "os_test_wait.h"

namespace {

// Each beating task's pipe: its tid first, then a beat every 5 ms.
const WordPipe *beats_f[2];

void Beat(uintptr_t index)
{
    const WordPipe *out = beats_f[index];
    out->Put(static_cast<uint32_t>(::gettid()));
    for (;;) {
        out->Put(1);
        ::usleep(5000);
    }
}

// Starts two beating tasks (the pipes get their tids first).
void BeatingChild(bool exceptionServices)
{
    if (exceptionServices) {
        OsFaultHandlingStart();
    }
    for (uintptr_t i = 0; i < 2; ++i) {
        osObjectT task = 0;
        OsTaskCreate(Beat, i, 50, 0, "Beating_Task", &task);
        OsTaskRun(task);
    }
}

// Drops the beats sent so far (and those in flight for 50 ms); TRUE when a
// new one comes within `window`.
bool StillBeating(const WordPipe &pipe, std::chrono::milliseconds window)
{
    ::usleep(50 * 1000);
    uint32_t word = 0;
    while (pipe.Get(&word, 0ms)) {
    }
    return pipe.Get(&word, window);
}

}  // namespace

TEST(OsFaultHalt, HaltsOneThreadOfAnotherProcessForGood)
{
    TestUnit unit;
    TestMonitor monitor;
    WordPipe halted;
    WordPipe running;
    beats_f[0] = &halted;
    beats_f[1] = &running;
    TestChild child([] { BeatingChild(true); });
    uint32_t tid = 0;
    ASSERT_TRUE(halted.Get(&tid));
    uint32_t other = 0;
    ASSERT_TRUE(running.Get(&other));

    ASSERT_EQ(OsTaskHalt(child.Pid(), tid), Success);
    EXPECT_FALSE(StillBeating(halted, 300ms));
    EXPECT_TRUE(StillBeating(running, 1000ms));
    // Halting it again changes nothing; nothing is reported.
    EXPECT_EQ(OsTaskHalt(child.Pid(), tid), Success);
    EXPECT_TRUE(StillBeating(running, 1000ms));
    EXPECT_EQ(monitor.Count(child.Pid()), 0u);
    int status = 0;
    EXPECT_FALSE(child.Ended(&status, 100ms));
}

TEST(OsFaultHalt, RefusesWhatItCannotHalt)
{
    WordPipe first;
    WordPipe second;
    beats_f[0] = &first;
    beats_f[1] = &second;
    TestChild plain([] { BeatingChild(false); });
    uint32_t tid = 0;
    ASSERT_TRUE(first.Get(&tid));

    // Without exception services the signal would end the whole process.
    EXPECT_EQ(OsTaskHalt(plain.Pid(), tid), OperationNotSupported);
    EXPECT_TRUE(StillBeating(first, 1000ms));
    // A thread of another process is no thread of this one.
    EXPECT_EQ(OsTaskHalt(plain.Pid(), static_cast<uint32_t>(::gettid())), IllegalTask);
    EXPECT_EQ(OsTaskHalt(plain.Pid(), 0), IllegalTask);
    EXPECT_EQ(OsTaskHalt(0, tid), AddressSpaceNotFound);
    EXPECT_EQ(OsTaskHalt(0x7ffffff0, tid), AddressSpaceNotFound);
    int status = 0;
    EXPECT_FALSE(plain.Ended(&status, 100ms));
}
