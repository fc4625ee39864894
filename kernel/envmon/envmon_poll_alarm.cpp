// The alarm state machine of a variable and the counting of failed reads.
// An alarm is raised at the first examination that finds the fault; it is
// cleared only when the fault stayed away for the whole clear time, and a
// fault that returns within it stops the clear without a word.
#include "envmon_server_int.h"

namespace {

// Failures logged before the log of a device or variable is suspended.
constexpr uint32_t failsLogged_f = 3;

}  // namespace

envmonAlarmStepT EnvmonAlarmStep(uint32_t *normal, BOOL timerRunning, BOOL fault)
{
    if (*normal != 0 && fault) {
        *normal = 0;
        return timerRunning ? envmonAlarmStepT::CancelSilently : envmonAlarmStepT::Raise;
    }
    if (*normal == 0 && !fault) {
        *normal = 1;
        return envmonAlarmStepT::StartClear;
    }
    return envmonAlarmStepT::None;
}

envmonFailNoteT EnvmonFailCount(uint32_t *totalFails, uint32_t *consecutiveFails, BOOL ok)
{
    envmonFailNoteT note;
    if (ok) {
        if (*consecutiveFails != 0)
            note.readState = 1;
        if (*consecutiveFails >= failsLogged_f)
            note.message = ENVMON_FAIL_MESSAGE_RESUMED;
        *consecutiveFails = 0;
        return note;
    }
    ++*totalFails;
    ++*consecutiveFails;
    if (*consecutiveFails == 1)
        note.readState = 0;
    if (*consecutiveFails < failsLogged_f)
        note.message = ENVMON_FAIL_MESSAGE_FAILED;
    else if (*consecutiveFails == failsLogged_f)
        note.message = ENVMON_FAIL_MESSAGE_SUSPENDED;
    return note;
}
