// Fault signals: each one in a task of a child process reaches the parent's
// handler as a fault report with its code, the fault address and the task's
// registers, and the task stays parked while the process lives on; a fault
// signal sent by another process is reported the same way; with no handler
// reachable the process says so in one line and aborts.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <ucontext.h>

#include "os.h"
#include "os_exception_test_unit.h"
#include "os_test_wait.h"

namespace {

constexpr size_t PAGE = 4096;

// Where the faulting task's report must point.
enum class AddressIs { Target, InstructionPointer, None };

struct FaultCase {
    const char *name;
    void (*fault)();
    uint32_t code;
    uint32_t kind;
    AddressIs address;
    const char *text;  // how the report's text starts
};

// Mapped before the child is forked, so both sides know the addresses.
struct FaultTargets {
    const WordPipe *out = nullptr;
    void *forbidden = nullptr;  // no access
    void *truncated = nullptr;  // a shared mapping of an emptied memory file
};

FaultTargets targets_f;

void *ForbiddenPage()
{
    void *page = ::mmap(nullptr, PAGE, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(page, MAP_FAILED);
    return page;
}

void *TruncatedPage()
{
    const int file = ::memfd_create("truncated", MFD_CLOEXEC);
    EXPECT_GE(file, 0);
    EXPECT_EQ(::ftruncate(file, PAGE), 0);
    void *page = ::mmap(nullptr, PAGE, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    EXPECT_NE(page, MAP_FAILED);
    EXPECT_EQ(::ftruncate(file, 0), 0);
    ::close(file);
    return page;
}

void WriteForbidden()
{
    *static_cast<volatile int *>(targets_f.forbidden) = 1;
}

void JumpIntoForbidden()
{
    reinterpret_cast<void (*)()>(targets_f.forbidden)();
}

void TouchTruncated()
{
    *static_cast<volatile int *>(targets_f.truncated) = 1;
}

void IllegalInstruction()
{
    __builtin_trap();
}

void DivideByZero()
{
    volatile int dividend = 7;
    volatile int zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}

void Breakpoint()
{
    ::raise(SIGTRAP);
}

void Abort()
{
    std::abort();
}

void FaultingTask(uintptr_t argument)
{
    OsFaultHandlingStart();  // this task's alternate signal stack
    targets_f.out->Put(static_cast<uint32_t>(::gettid()));
    reinterpret_cast<void (*)()>(argument)();
    targets_f.out->Put(0);  // never: the task does not come back
}

// A child that runs `fault` in a task named "Faulting_Task".
std::function<void()> FaultingChild(void (*fault)())
{
    return [fault] {
        OsFaultHandlingStart();
        osObjectT task = 0;
        OsTaskCreate(FaultingTask, reinterpret_cast<uintptr_t>(fault), 50, 0, "Faulting_Task",
                     &task);
        OsTaskRun(task);
    };
}

// The report's instruction pointer, where the host's registers are known here.
bool InstructionPointerOf(const osExceptionReportT &report, uint64_t *pointer)
{
#if defined(__x86_64__)
    if (report.registerCount != NGREG) {
        return false;
    }
    *pointer = report.registers[REG_RIP];
    return true;
#else
    (void)report;
    (void)pointer;
    return false;
#endif
}

class OsSignalFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(OsSignalFault, ReportedWithCodeAddressAndRegisters)
{
    const FaultCase &c = GetParam();
    TestUnit unit;
    TestMonitor monitor;
    WordPipe words;
    targets_f = {&words, ForbiddenPage(), TruncatedPage()};
    TestChild child(FaultingChild(c.fault));
    uint32_t tid = 0;
    ASSERT_TRUE(words.Get(&tid));
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(child.Pid(), &report));
    EXPECT_EQ(report.reportKind, OS_EXCEPTION_REPORT_FAULT);
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(report.kind, c.kind);
    EXPECT_EQ(report.taskUniqueId, tid);
    EXPECT_STREQ(report.taskName, "Faulting_Task");
    EXPECT_EQ(std::string(report.text).rfind(c.text, 0), 0u) << report.text;
    EXPECT_GT(report.registerCount, 0u);
    uint64_t pointer = 0;
    const bool known = InstructionPointerOf(report, &pointer);
    switch (c.address) {
    case AddressIs::Target:
        EXPECT_TRUE(report.address == reinterpret_cast<uintptr_t>(targets_f.forbidden) ||
                    report.address == reinterpret_cast<uintptr_t>(targets_f.truncated))
            << std::hex << report.address;
        break;
    case AddressIs::InstructionPointer:
        EXPECT_NE(report.address, 0u);
        if (known) {
            EXPECT_EQ(report.address, pointer);
        }
        break;
    case AddressIs::None:
        EXPECT_EQ(report.address, 0u);
        break;
    }
    if (known && c.code == OS_EXCEPTION_CODE_INSTRUCTION_ACCESS) {
        EXPECT_EQ(pointer, reinterpret_cast<uintptr_t>(targets_f.forbidden));
    }
    // The task stays parked; the process lives on.
    uint32_t word = 0;
    EXPECT_FALSE(words.Get(&word, 200ms));
    int status = 0;
    EXPECT_FALSE(child.Ended(&status, 100ms));
    ::munmap(targets_f.forbidden, PAGE);
    ::munmap(targets_f.truncated, PAGE);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, OsSignalFault,
    ::testing::Values(
        FaultCase{"DataAccess", WriteForbidden, OS_EXCEPTION_CODE_DATA_ACCESS,
                  OS_EXCEPTION_KIND_MEMORY_ACCESS, AddressIs::Target, "SIGSEGV at 0x"},
        FaultCase{"InstructionAccess", JumpIntoForbidden, OS_EXCEPTION_CODE_INSTRUCTION_ACCESS,
                  OS_EXCEPTION_KIND_MEMORY_ACCESS, AddressIs::Target, "SIGSEGV at 0x"},
        FaultCase{"BusError", TouchTruncated, OS_EXCEPTION_CODE_ALIGNMENT,
                  OS_EXCEPTION_KIND_MEMORY_ACCESS, AddressIs::Target, "SIGBUS at 0x"},
        FaultCase{"Trap", IllegalInstruction, OS_EXCEPTION_CODE_PROGRAM, OS_EXCEPTION_KIND_CPU,
                  AddressIs::InstructionPointer, "SIG"},
#if defined(__x86_64__) || defined(__i386__)
        FaultCase{"DivideByZero", DivideByZero, OS_EXCEPTION_CODE_PROGRAM, OS_EXCEPTION_KIND_CPU,
                  AddressIs::InstructionPointer, "SIGFPE at 0x"},
#endif
        FaultCase{"Breakpoint", Breakpoint, OS_EXCEPTION_CODE_PROGRAM, OS_EXCEPTION_KIND_CPU,
                  AddressIs::None, "SIGTRAP at 0x"},
        FaultCase{"Abort", Abort, OS_EXCEPTION_CODE_PROGRAM, OS_EXCEPTION_KIND_CPU,
                  AddressIs::None, "SIGABRT at 0x"}),
    [](const auto &info) { return std::string(info.param.name); });

// A SIGSEGV another process sends is a data access fault of whichever thread
// took it, with no address; that thread stays parked.
TEST(OsSignal, SegmentationFaultSentByAnotherProcess)
{
    TestUnit unit;
    TestMonitor monitor;
    WordPipe words;
    TestChild child([&] {
        OsFaultHandlingStart();
        words.Put(1);
    });
    uint32_t ready = 0;
    ASSERT_TRUE(words.Get(&ready));
    ASSERT_EQ(::kill(static_cast<pid_t>(child.Pid()), SIGSEGV), 0);
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(child.Pid(), &report));
    EXPECT_EQ(report.reportKind, OS_EXCEPTION_REPORT_FAULT);
    EXPECT_EQ(report.code, OS_EXCEPTION_CODE_DATA_ACCESS);
    EXPECT_EQ(report.address, 0u);
    EXPECT_GT(report.registerCount, 0u);
    int status = 0;
    EXPECT_FALSE(child.Ended(&status, 100ms));
}

struct UnreportedCase {
    const char *name;
    void (*fault)();
    const char *line;  // how the line on standard error starts
};

class OsSignalUnreported : public ::testing::TestWithParam<UnreportedCase> {};

// With no handler: one line, then the abort ends the process (an abort
// itself does not come back to its handler a second time).
TEST_P(OsSignalUnreported, NoHandlerReachableAbortsOnce)
{
    const UnreportedCase &c = GetParam();
    TestUnit unit;  // a unit with no handler
    WordPipe words;
    WordPipe errors;
    targets_f = {&words, ForbiddenPage(), nullptr};
    void (*fault)() = c.fault;
    TestChild child([&] {
        ::dup2(errors.WriteEnd(), STDERR_FILENO);
        FaultingChild(fault)();
    });
    uint32_t tid = 0;
    ASSERT_TRUE(words.Get(&tid));
    int status = 0;
    ASSERT_TRUE(child.Ended(&status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    char text[512] = {};
    ASSERT_GT(::read(errors.ReadEnd(), text, sizeof text - 1), 0);
    const std::string line = text;
    EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
    EXPECT_NE(line.find("in task " + std::to_string(tid)), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "exactly one line: " << line;
    ::munmap(targets_f.forbidden, PAGE);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, OsSignalUnreported,
    ::testing::Values(UnreportedCase{"DataAccess", WriteForbidden, "quillon: SIGSEGV at 0x"},
                      UnreportedCase{"Abort", Abort, "quillon: SIGABRT at 0x"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
