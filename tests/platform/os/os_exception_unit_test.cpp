// Exceptions across the processes of a unit: reported to the handler of
// another process while the raiser waits; resumed when the handler says so,
// parked for good otherwise; raised on a busy task of another process
// addressed by a task object passed over a connection, or of a process that
// cannot answer (stopped by the host, or silent).
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <thread>

#include "os.h"
#include "os_exception_test_unit.h"
#include "os_test_wait.h"
#include "os_unit_id.h"

namespace {

const char raisedText_f[] = "os_exception_unit_test.cpp";
constexpr uint32_t RESUMED = 0x5e5e;

struct RaiseCase {
    const char *name;
    uint32_t code;
    bool resumed;
};

class OsExceptionUnit : public ::testing::TestWithParam<RaiseCase> {};

// A task of the child raises; the parent's handler gets the report with the
// child's pid, tid and names and the record's text copied.
TEST_P(OsExceptionUnit, ReportedToTheHandlerInAnotherProcess)
{
    const RaiseCase &c = GetParam();
    TestUnit unit;
    TestMonitor monitor;
    WordPipe words;
    TestChild child([&] {
        OsAddressSpaceNameSet("Child_Space");
        osObjectT task = 0;
        static const WordPipe *out;
        static uint32_t code;
        out = &words;
        code = c.code;
        OsTaskCreate(
            [](uintptr_t) {
                out->Put(static_cast<uint32_t>(::gettid()));
                osExceptionRecordT record{1, sizeof raisedText_f, raisedText_f, 41};
                OsExceptionRaise(code, &record);
                out->Put(RESUMED);
            },
            0, 50, 0, "Raiser_Task", &task);
        OsTaskRun(task);
    });
    uint32_t tid = 0;
    ASSERT_TRUE(words.Get(&tid));
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(child.Pid(), &report));
    EXPECT_EQ(report.reportKind, OS_EXCEPTION_REPORT_FAULT);
    EXPECT_EQ(report.taskUniqueId, tid);
    EXPECT_STREQ(report.addressSpaceName, "Child_Space");
    EXPECT_STREQ(report.taskName, "Raiser_Task");
    EXPECT_EQ(report.kind, OS_EXCEPTION_KIND_TRAP);
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(report.record.kind, 1u);
    EXPECT_EQ(report.record.line, 41u);
    EXPECT_EQ(report.registerCount, 0u);
    EXPECT_EQ(report.record.textLength, sizeof raisedText_f);
    EXPECT_STREQ(report.record.text, raisedText_f);
    uint32_t word = 0;
    if (c.resumed) {
        ASSERT_TRUE(words.Get(&word));
        EXPECT_EQ(word, RESUMED);
    } else {
        EXPECT_FALSE(words.Get(&word, 300ms));  // parked for good
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, OsExceptionUnit,
                         ::testing::Values(RaiseCase{"Recoverable", 0x28003, true},
                                           RaiseCase{"Fatal", 0x20008, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The child's busy task is passed to the parent as a task object, which names
// it; raising on it parks it (its beats stop) and reports it; a recoverable
// one lets it go on.
TEST(OsExceptionOnTask, ParksABusyTaskOfAnotherProcess)
{
    TestUnit unit;
    TestMonitor monitor;
    WordPipe beats;
    osObjectT here = 0;
    osObjectT there = 0;
    ASSERT_EQ(OsConnectionCreatePair(&here, &there), Success);
    TestChild child([&] {
        if (OsFaultHandlingStart() != Success) {
            return;
        }
        static const WordPipe *out;
        out = &beats;
        osObjectT task = 0;
        OsTaskCreate(
            [](uintptr_t) {
                for (uint32_t beat = 1;; ++beat) {
                    out->Put(beat);
                    ::usleep(5000);
                }
            },
            0, 50, 0, "Busy_Task", &task);
        OsTaskRun(task);
        OsConnectionSendObject(there, task);
    });
    osObjectT task = 0;
    ASSERT_TRUE(RunBounded([&] { ASSERT_EQ(OsConnectionReceiveObject(here, &task), Success); }));
    uint32_t pid = 0;
    uint32_t tid = 0;
    ASSERT_EQ(OsTaskIdentityGet(task, &pid, &tid), Success);
    EXPECT_EQ(pid, child.Pid());
    EXPECT_NE(tid, 0u);
    char name[OS_TASK_NAME_MAX + 1];
    ASSERT_EQ(OsTaskIdentityNameGet(task, name, sizeof name), Success);
    EXPECT_STREQ(name, "Busy_Task");

    osExceptionRecordT record{1, sizeof raisedText_f, raisedText_f, 7};
    ASSERT_EQ(OsExceptionRaiseOnTask(pid, tid, OS_EXCEPTION_FATAL | 2, &record), Success);
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(pid, &report));
    EXPECT_EQ(report.taskUniqueId, tid);
    EXPECT_EQ(report.reportKind, OS_EXCEPTION_REPORT_FAULT);
    EXPECT_EQ(report.code, 0x20002u);
    EXPECT_STREQ(report.text, raisedText_f);
    EXPECT_EQ(report.record.line, 7u);
    // Parked: after the beats in flight, no more.
    uint32_t beat = 0;
    while (beats.Get(&beat, 100ms)) {
    }
    EXPECT_FALSE(beats.Get(&beat, 200ms));
    EXPECT_EQ(OsExceptionRaiseOnTask(pid, tid, OS_EXCEPTION_FATAL | 2, &record), TaskParked);

    EXPECT_EQ(OsExceptionRaiseOnTask(pid, 1, OS_EXCEPTION_FATAL | 2, &record), IllegalTask);
    EXPECT_EQ(OsObjectClose(task), Success);
    OsObjectClose(here);
    OsObjectClose(there);
}

TEST(OsExceptionOnTask, RecoverableResumesTheTask)
{
    TestUnit unit;
    TestMonitor monitor;
    WordPipe beats;
    TestChild child([&] {
        if (OsFaultHandlingStart() != Success) {
            return;
        }
        static const WordPipe *out;
        out = &beats;
        osObjectT task = 0;
        OsTaskCreate(
            [](uintptr_t) {
                out->Put(static_cast<uint32_t>(::gettid()));
                for (uint32_t beat = 1;; ++beat) {
                    out->Put(beat);
                    ::usleep(5000);
                }
            },
            0, 50, 0, "Busy_Task", &task);
        OsTaskRun(task);
    });
    uint32_t tid = 0;
    ASSERT_TRUE(beats.Get(&tid));
    // The child's control socket may not be up at once.
    osErrorT status = AddressSpaceNotFound;
    ASSERT_TRUE(WaitUntil([&] {
        status = OsExceptionRaiseOnTask(child.Pid(), tid, OS_EXCEPTION_RECOVERABLE | 2, nullptr);
        return status != AddressSpaceNotFound;
    }));
    ASSERT_EQ(status, Success);
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(child.Pid(), &report));
    EXPECT_EQ(report.code, 0x28002u);
    EXPECT_EQ(report.record.textLength, 0u);
    // Resumed: beats go on.
    uint32_t beat = 0;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(beats.Get(&beat, 1000ms));
    }
}

// True when the host shows the process stopped.
bool Stopped(uint32_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), {});
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && line.compare(nameEnd, 3, ") T") == 0;
}

class OsExceptionOnStopped : public ::testing::TestWithParam<RaiseCase> {};

// A stopped process cannot park its task itself: the raiser reports on its
// behalf at once, naming the task as the host does, and keeps the process
// stopped unless the handler resumes it.
TEST_P(OsExceptionOnStopped, ReportedOnBehalfOfTheProcess)
{
    const RaiseCase &c = GetParam();
    TestUnit unit;
    TestMonitor monitor;
    WordPipe beats;
    TestChild child([&] {
        OsAddressSpaceNameSet("Child_Space");
        if (OsFaultHandlingStart() != Success) {
            return;
        }
        static const WordPipe *out;
        out = &beats;
        osObjectT task = 0;
        OsTaskCreate(
            [](uintptr_t) {
                out->Put(static_cast<uint32_t>(::gettid()));
                for (uint32_t beat = 1;; ++beat) {
                    out->Put(beat);
                    ::usleep(5000);
                }
            },
            0, 50, 0, "Busy_Task", &task);
        OsTaskRun(task);
    });
    uint32_t tid = 0;
    ASSERT_TRUE(beats.Get(&tid));
    ASSERT_EQ(::kill(static_cast<pid_t>(child.Pid()), SIGSTOP), 0);
    ASSERT_TRUE(WaitUntil([&] { return Stopped(child.Pid()); }));
    uint32_t beat = 0;
    while (beats.Get(&beat, 100ms)) {
    }

    EXPECT_EQ(OsExceptionRaiseOnTask(child.Pid(), 1, c.code, nullptr), IllegalTask);
    osExceptionRecordT record{1, sizeof raisedText_f, raisedText_f, 7};
    ASSERT_EQ(OsExceptionRaiseOnTask(child.Pid(), tid, c.code, &record), Success);
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(child.Pid(), &report));
    EXPECT_EQ(report.reportKind, OS_EXCEPTION_REPORT_FAULT);
    EXPECT_EQ(report.taskUniqueId, tid);
    EXPECT_STREQ(report.taskName, "Busy_Task");
    EXPECT_STREQ(report.addressSpaceName, "");
    EXPECT_EQ(report.code, c.code);
    EXPECT_STREQ(report.text, raisedText_f);
    EXPECT_EQ(report.record.line, 7u);
    EXPECT_EQ(monitor.Count(child.Pid()), 1u);
    if (c.resumed) {
        EXPECT_TRUE(beats.Get(&beat));
    } else {
        EXPECT_FALSE(beats.Get(&beat, 300ms));
        EXPECT_TRUE(Stopped(child.Pid()));
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, OsExceptionOnStopped,
                         ::testing::Values(RaiseCase{"Recoverable", 0x28003, true},
                                           RaiseCase{"Fatal", 0x20002, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A process that takes the control request and never answers, though it
// runs: after the wait it is stopped whole and reported on its behalf.
TEST(OsExceptionOnTask, SilentProcessIsStoppedAndReported)
{
    TestUnit unit;
    TestMonitor monitor;
    WordPipe words;
    TestChild child([&] {
        sockaddr_un address;
        socklen_t length;
        const std::string what = "control." + std::to_string(::getpid());
        const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (OsUnitAddressMake(OsUnitIdGet(), what.c_str(), &address, &length) != Success ||
            ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(listener, 4) != 0) {
            return;
        }
        words.Put(static_cast<uint32_t>(::gettid()));
    });
    uint32_t tid = 0;
    ASSERT_TRUE(words.Get(&tid));
    ASSERT_EQ(OsExceptionRaiseOnTask(child.Pid(), tid, OS_EXCEPTION_FATAL | 2, nullptr), Success);
    EXPECT_TRUE(WaitUntil([&] { return Stopped(child.Pid()); }));
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(child.Pid(), &report));
    EXPECT_EQ(report.taskUniqueId, tid);
    EXPECT_EQ(report.code, 0x20002u);
    EXPECT_EQ(report.record.textLength, 0u);
}

TEST(OsExceptionOnTask, UnknownAddressSpace)
{
    TestUnit unit;
    osExceptionRecordT record{1, sizeof raisedText_f, raisedText_f, 7};
    // A pid that serves no control socket of this unit.
    EXPECT_EQ(OsExceptionRaiseOnTask(0x7ffffff0, 1, OS_EXCEPTION_FATAL | 2, &record),
              AddressSpaceNotFound);
}

// Without a unit id, a handler registered in the process takes its exceptions.
TEST(OsExceptionLocal, HandlerInTheSameProcess)
{
    TestMonitor monitor;
    osExceptionRecordT record{1, sizeof raisedText_f, raisedText_f, 9};
    EXPECT_EQ(OsExceptionRaise(OS_EXCEPTION_RECOVERABLE | 4, &record), Success);
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(OsAddressSpaceUniqueIdGet(), &report, 100ms));
    EXPECT_EQ(report.taskUniqueId, static_cast<uint32_t>(::gettid()));
    EXPECT_EQ(report.code, 0x28004u);
}

}  // namespace
