// Exceptions of the process, as the control socket and the handler's server
// need them. Internal to the operating-system layer.
#pragma once

#include <cstdint>

#include "os.h"

// The handler registered in this process, nullptr when there is none.
osExceptionHandlerT OsExceptionHandlerLocal();
// The handler's answer to a report: through the unit's socket, else from a
// handler of this process; with neither, whether the code is recoverable.
BOOL OsExceptionReportAnswer(const osExceptionReportT &report);
// Parks the thread `tid` of this process and reports the exception on its
// behalf; returns once it is parked (the report and the answer follow on a
// thread of their own). See OsExceptionRaiseOnTask.
osErrorT OsExceptionParkAndReport(uint32_t tid, uint32_t code, const osExceptionRecordT *record);
