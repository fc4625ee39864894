// Registers of a fault signal's ucontext. On x86-64 the registers are the
// context's general registers in their own order (r8..r15, rdi, rsi, rbp,
// rbx, rdx, rax, rcx, rsp, rip, eflags, cs/gs/fs, err, trapno, oldmask, cr2);
// on AArch64 x0..x29, then sp and pc (the link register x30 does not fit).
#include "os_fault_context.h"

#include <ucontext.h>

#if defined(__x86_64__) || defined(__aarch64__)
namespace {

const mcontext_t &Machine(const void *context)
{
    return static_cast<const ucontext_t *>(context)->uc_mcontext;
}

}  // namespace
#endif

#if defined(__x86_64__)

static_assert(NGREG <= OS_EXCEPTION_REGISTERS_MAX);

uint32_t OsFaultRegistersTake(const void *context,
                              uint64_t (&registers)[OS_EXCEPTION_REGISTERS_MAX])
{
    for (int i = 0; i < NGREG; ++i) {
        registers[i] = static_cast<uint64_t>(Machine(context).gregs[i]);
    }
    return NGREG;
}

uint64_t OsFaultInstructionPointer(const void *context)
{
    return static_cast<uint64_t>(Machine(context).gregs[REG_RIP]);
}

#elif defined(__aarch64__)

constexpr uint32_t OS_FAULT_GENERAL_TAKEN = OS_EXCEPTION_REGISTERS_MAX - 2;

uint32_t OsFaultRegistersTake(const void *context,
                              uint64_t (&registers)[OS_EXCEPTION_REGISTERS_MAX])
{
    const mcontext_t &machine = Machine(context);
    for (uint32_t i = 0; i < OS_FAULT_GENERAL_TAKEN; ++i) {
        registers[i] = machine.regs[i];
    }
    registers[OS_FAULT_GENERAL_TAKEN] = machine.sp;
    registers[OS_FAULT_GENERAL_TAKEN + 1] = machine.pc;
    return OS_EXCEPTION_REGISTERS_MAX;
}

uint64_t OsFaultInstructionPointer(const void *context)
{
    return Machine(context).pc;
}

#else

uint32_t OsFaultRegistersTake(const void *, uint64_t (&)[OS_EXCEPTION_REGISTERS_MAX])
{
    return 0;
}

uint64_t OsFaultInstructionPointer(const void *)
{
    return 0;
}

#endif
