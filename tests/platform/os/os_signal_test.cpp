// Fault signals: a SIGSEGV in a task is reported as a memory access fault of
// that task and the task stays parked; with no handler reachable the process
// says so in one line and aborts.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/mman.h>

#include "os.h"
#include "os_exception_test_unit.h"
#include "os_test_wait.h"

namespace {

struct FaultTarget {
    const WordPipe *out;
    volatile int *page;  // mapped with no access
};

FaultTarget target_f;

void FaultingTask(uintptr_t)
{
    OsFaultHandlingStart();  // this task's alternate signal stack
    target_f.out->Put(static_cast<uint32_t>(::gettid()));
    *target_f.page = 1;
    target_f.out->Put(0);  // never: the task does not come back
}

// Maps one page nobody may touch.
volatile int *ForbiddenPage()
{
    void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(page, MAP_FAILED);
    return static_cast<volatile int *>(page);
}

}  // namespace

TEST(OsSignal, SegmentationFaultIsReportedAsMemoryAccess)
{
    TestUnit unit;
    TestMonitor monitor;
    WordPipe words;
    volatile int *page = ForbiddenPage();
    TestChild child([&] {
        OsFaultHandlingStart();
        target_f = {&words, page};
        osObjectT task = 0;
        OsTaskCreate(FaultingTask, 0, 50, 0, "Faulting_Task", &task);
        OsTaskRun(task);
    });
    uint32_t tid = 0;
    ASSERT_TRUE(words.Get(&tid));
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(child.Pid(), &report));
    EXPECT_EQ(report.kind, OS_EXCEPTION_KIND_MEMORY_ACCESS);
    EXPECT_EQ(report.taskUniqueId, tid);
    EXPECT_EQ(report.code, OS_EXCEPTION_FATAL | OS_EXCEPTION_FAULT | SIGSEGV);
    EXPECT_EQ(report.address, reinterpret_cast<uintptr_t>(page));
    EXPECT_STREQ(report.taskName, "Faulting_Task");
    EXPECT_EQ(std::string(report.text).rfind("SIGSEGV at 0x", 0), 0u) << report.text;
    // The task stays parked; the process lives on.
    uint32_t word = 0;
    EXPECT_FALSE(words.Get(&word, 200ms));
    int status = 0;
    EXPECT_FALSE(child.Ended(&status, 100ms));
    ::munmap(const_cast<int *>(page), 4096);
}

TEST(OsSignal, NoHandlerReachableAborts)
{
    TestUnit unit;  // a unit with no handler
    WordPipe words;
    WordPipe errors;
    volatile int *page = ForbiddenPage();
    TestChild child([&] {
        ::dup2(errors.WriteEnd(), STDERR_FILENO);
        OsFaultHandlingStart();
        target_f = {&words, page};
        osObjectT task = 0;
        OsTaskCreate(FaultingTask, 0, 50, 0, "Faulting_Task", &task);
        OsTaskRun(task);
    });
    uint32_t tid = 0;
    ASSERT_TRUE(words.Get(&tid));
    int status = 0;
    ASSERT_TRUE(child.Ended(&status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    char line[256] = {};
    ASSERT_GT(::read(errors.ReadEnd(), line, sizeof line - 1), 0);
    std::string text = line;
    EXPECT_EQ(text.rfind("quillon: SIGSEGV at 0x", 0), 0u) << text;
    EXPECT_NE(text.find("in task " + std::to_string(tid)), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    ::munmap(const_cast<int *>(page), 4096);
}
