// The class and type of an exception code, and the restart cause of the
// reason word a reboot left behind.
#include "tms_exception.h"

namespace {

// Code ranges and the class each one has; the type keeps the low bits
// under the mask. The first row whose range holds the code applies.
struct classRowT {
    uint32_t first;
    uint32_t last;
    uint32_t exceptionClass;
    uint32_t typeMask;
};

constexpr classRowT classRows_f[] = {
    {0x00000, 0x0FFFF, TMS_CLASS_FAULT, 0xFFFFFFFF},
    {0x10000, 0x1FFFF, TMS_CLASS_KERNEL, 0xFFFF},
    {0x20000, 0x27FFF, TMS_CLASS_FATAL_TRAP, 0xFFFF},
    {0x28000, 0x2FFFF, TMS_CLASS_RECOVERABLE_TRAP, 0x7FFF},
    {0xDEAD0000, 0xDEADFFFF, TMS_CLASS_PROCESS_ENDED, 0xFFFF},
};
constexpr uint32_t otherTypeMask_f = 0xFFFF;

struct causeRowT {
    uint32_t reasonWord;
    uint32_t cause;
};

constexpr causeRowT causeRows_f[] = {
    {TMS_REASON_EXCEPTION_DUMPED, TMS_CAUSE_SYSTEM_EXCEPTION},
    {TMS_REASON_EXCEPTION_LOGGED, TMS_CAUSE_SYSTEM_EXCEPTION},
    {TMS_REASON_HW_WATCHDOG, TMS_CAUSE_HW_WATCHDOG},
    {TMS_REASON_RESTART_REQUESTED, TMS_CAUSE_RESTART_REQUESTED},
    {TMS_REASON_PACKAGE_CORRUPT, TMS_CAUSE_PACKAGE_CORRUPT},
    {TMS_REASON_STARTUP_FAILED, TMS_CAUSE_STARTUP_FAILED},
};

}  // namespace

void TmsExceptionClassify(uint32_t code, uint32_t *exceptionClass, uint32_t *type)
{
    for (const classRowT &row : classRows_f) {
        if (code >= row.first && code <= row.last) {
            *exceptionClass = row.exceptionClass;
            *type = code & row.typeMask;
            return;
        }
    }
    *exceptionClass = TMS_CLASS_OTHER;
    *type = code & otherTypeMask_f;
}

uint32_t TmsRestartCauseOf(uint32_t reasonWord)
{
    for (const causeRowT &row : causeRows_f)
        if (row.reasonWord == reasonWord)
            return row.cause;
    return TMS_CAUSE_OTHER;
}
