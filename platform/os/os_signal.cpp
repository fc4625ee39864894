// Fault signals, the park signal and the halt signal. The handlers use only
// async-signal-safe calls: a fault report is encoded and sent from the
// handler itself, on the thread's alternate stack when it has one.
#include "os_signal.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "os.h"
#include "os_exception_wire.h"
#include "os_fault_context.h"
#include "os_futex.h"
#include "os_taskobj.h"

namespace {

constexpr size_t OS_SIGNAL_STACK_SIZE = 64 * 1024;
constexpr size_t OS_PARK_SLOTS = 64;
constexpr int OS_PARK_WAIT_MS = 2000;
constexpr std::array<int, 6> OS_FAULT_SIGNALS = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

// A park request for one thread: claimed by the requester (tid set, state
// Requested), taken by the thread's handler (Parked) and ended by the
// requester (Released) or withdrawn when the thread never came.
enum : uint32_t { PARK_FREE = 0, PARK_REQUESTED = 1, PARK_PARKED = 2, PARK_RELEASED = 3 };

struct osParkSlotT {
    std::atomic<uint32_t> tid{0};
    std::atomic<uint32_t> state{PARK_FREE};
};

constinit std::array<osParkSlotT, OS_PARK_SLOTS> parkSlots_f{};
constinit thread_local bool stackPrepared_f = false;

int ParkSignal()
{
    return SIGRTMIN + 4;
}

int HaltSignal()
{
    return SIGRTMIN + 5;
}

osParkSlotT *FindSlot(uint32_t tid)
{
    for (osParkSlotT &slot : parkSlots_f) {
        if (slot.tid.load() == tid) {
            return &slot;
        }
    }
    return nullptr;
}

void ParkHandler(int)
{
    int savedErrno = errno;
    osParkSlotT *slot = FindSlot(static_cast<uint32_t>(::gettid()));
    uint32_t requested = PARK_REQUESTED;
    if (slot != nullptr && slot->state.compare_exchange_strong(requested, PARK_PARKED)) {
        OsFutexWakeAll(&slot->state, false);
        while (slot->state.load() == PARK_PARKED) {
            OsFutexWait(&slot->state, PARK_PARKED, false);
        }
        slot->state.store(PARK_FREE);
        slot->tid.store(0);
    }
    errno = savedErrno;
}

// Writes `value` in hex (16 digits) after "0x".
char *PutHex(char *at, uint64_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    *at++ = '0';
    *at++ = 'x';
    for (int shift = 60; shift >= 0; shift -= 4) {
        *at++ = digits[(value >> shift) & 0xF];
    }
    return at;
}

char *PutText(char *at, const char *text)
{
    size_t length = std::strlen(text);
    std::memcpy(at, text, length);
    return at + length;
}

char *PutDecimal(char *at, uint32_t value)
{
    char reversed[10];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        *at++ = reversed[--count];
    }
    return at;
}

const char *SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGTRAP:
        return "SIGTRAP";
    default:
        return "SIGABRT";
    }
}

[[noreturn]] void ParkForGood()
{
    for (;;) {
        ::pause();
    }
}

// The halt signal's handler runs with every signal blocked, so pause never
// returns: the thread stays where it was stopped.
void HaltHandler(int)
{
    ParkForGood();
}

// A signal another process or thread sent (kill, tgkill, raise, abort)
// rather than one the faulting instruction raised: its si_addr is no address.
bool SentBySomeone(const siginfo_t *info)
{
    return info->si_code <= 0;
}

// SIGSEGV on fetching the instruction itself is an instruction access;
// every other access fault a data access.
uint32_t FaultCode(int signal, uint64_t address, uint64_t instructionPointer, bool sent)
{
    switch (signal) {
    case SIGSEGV:
        return !sent && address == instructionPointer ? OS_EXCEPTION_CODE_INSTRUCTION_ACCESS
                                                      : OS_EXCEPTION_CODE_DATA_ACCESS;
    case SIGBUS:
        return OS_EXCEPTION_CODE_ALIGNMENT;
    default:
        return OS_EXCEPTION_CODE_PROGRAM;
    }
}

// No handler to tell: one line to standard error, then the process ends.
// SIGABRT goes back to its default first, so the abort does not come back
// here.
[[noreturn]] void FaultUnreported(const char *text, uint32_t tid)
{
    char line[160];
    char *end = PutText(line, "quillon: ");
    end = PutText(end, text);
    end = PutText(end, " in task ");
    end = PutDecimal(end, tid);
    end = PutText(end, ", no exception handler reachable\n");
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line, static_cast<size_t>(end - line));
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGABRT, &fallback, nullptr);
    std::abort();
}

// Reports the fault {AddressSpace, tid, code, registers, address} and parks
// the thread for good: a fault's code is never recoverable, and the thread
// must not go back into the instruction that faulted.
void FaultHandler(int signal, siginfo_t *info, void *context)
{
    osExceptionReportT report = {};
    report.reportKind = OS_EXCEPTION_REPORT_FAULT;
    report.addressSpaceId = static_cast<uint32_t>(::getpid());
    OsAddressSpaceNameCopy(report.addressSpaceName);
    report.taskUniqueId = static_cast<uint32_t>(::gettid());
    ::prctl(PR_GET_NAME, report.taskName);
    report.kind = signal == SIGSEGV || signal == SIGBUS ? OS_EXCEPTION_KIND_MEMORY_ACCESS
                                                        : OS_EXCEPTION_KIND_CPU;
    const bool sent = SentBySomeone(info);
    report.address = sent ? 0 : reinterpret_cast<uintptr_t>(info->si_addr);
    report.code = FaultCode(signal, report.address, OsFaultInstructionPointer(context), sent);
    report.registerCount = OsFaultRegistersTake(context, report.registers);

    char text[64];
    char *end = PutHex(PutText(PutText(text, SignalName(signal)), " at "), report.address);
    *end = '\0';
    osExceptionRecordT record{1, static_cast<uint32_t>(end - text + 1), text, 0};
    OsExceptionReportRecordSet(&report, &record);

    BOOL resume = FALSE;
    if (OsExceptionReportDeliver(report, &resume) == Success) {
        ParkForGood();
    }
    FaultUnreported(text, report.taskUniqueId);
}

void Install(int signal, void (*handler)(int, siginfo_t *, void *))
{
    struct sigaction action = {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void OsSignalHandlersInstall()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : OS_FAULT_SIGNALS) {
            Install(signal, FaultHandler);
        }
        struct sigaction action = {};
        action.sa_handler = ParkHandler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(ParkSignal(), &action, nullptr);
        action.sa_handler = HaltHandler;
        sigfillset(&action.sa_mask);
        ::sigaction(HaltSignal(), &action, nullptr);
    });
}

int OsSignalHaltNumber()
{
    return HaltSignal();
}

osErrorT OsSignalStackPrepare()
{
    if (stackPrepared_f) {
        return Success;
    }
    // The stack stays with the thread for its life; a thread's alternate
    // stack cannot be withdrawn safely while a handler might run on it.
    void *memory = ::mmap(nullptr, OS_SIGNAL_STACK_SIZE, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
        return NotEnoughMemory;
    }
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = OS_SIGNAL_STACK_SIZE;
    if (::sigaltstack(&stack, nullptr) != 0) {
        int error = errno;
        ::munmap(memory, OS_SIGNAL_STACK_SIZE);
        return OsErrorFromErrno(error);
    }
    stackPrepared_f = true;
    return Success;
}

osErrorT OsSignalTaskPark(uint32_t tid)
{
    if (tid == 0) {
        return IllegalTask;
    }
    OsSignalHandlersInstall();
    if (FindSlot(tid) != nullptr) {
        return TaskParked;
    }
    osParkSlotT *slot = nullptr;
    for (osParkSlotT &candidate : parkSlots_f) {
        uint32_t none = 0;
        if (candidate.tid.compare_exchange_strong(none, tid)) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        return NotEnoughMemory;
    }
    slot->state.store(PARK_REQUESTED);
    if (::syscall(SYS_tgkill, ::getpid(), tid, ParkSignal()) != 0) {
        slot->state.store(PARK_FREE);
        slot->tid.store(0);
        return IllegalTask;
    }
    for (int waited = 0; waited < OS_PARK_WAIT_MS; ++waited) {
        if (slot->state.load() == PARK_PARKED) {
            return Success;
        }
        ::usleep(1000);
    }
    uint32_t requested = PARK_REQUESTED;
    if (slot->state.compare_exchange_strong(requested, PARK_FREE)) {
        slot->tid.store(0);
        return TimedOut;
    }
    return Success;  // it parked just now
}

osErrorT OsSignalTaskResume(uint32_t tid)
{
    osParkSlotT *slot = FindSlot(tid);
    uint32_t parked = PARK_PARKED;
    if (slot == nullptr || !slot->state.compare_exchange_strong(parked, PARK_RELEASED)) {
        return IllegalTask;
    }
    OsFutexWakeAll(&slot->state, false);
    return Success;
}
