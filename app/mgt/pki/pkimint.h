// The PKI management unit's own records.
#pragma once

#include <cstdint>

// Counted by the enrollment protocol and the manual enrollment; start at 0
// with the module and are never reset.
struct pkimCountersT {
    uint32_t startedEnrollment;
    uint32_t startedKeyUpdate;
    uint32_t receivedPKIMessage;
    uint32_t receivedPKIFIN;
    uint32_t receivedTCPError;
    uint32_t receivedMsgVerifyOK;
    uint32_t receivedMsgVerifyFail;
    uint32_t illegalEvent;
    uint32_t requestFailed;
    uint32_t requestCompleted;
    uint32_t receivedMessageDiscarded;
    uint32_t retryEvent;
    uint32_t timeoutEvent;
    uint32_t requestQueueError;
    uint32_t manualStarted;
    uint32_t manualFileOpenFailed;
    uint32_t manualFailed;
    uint32_t manualCompleted;
    uint32_t manualFileOpenOK;
    uint32_t manualFileClosed;
    uint32_t manualFileWriteFailed;
    uint32_t manualCSRCreationError;
};
extern pkimCountersT pkimCounters_g;
