// The start-up phases: four flags (phase 0 reached when the service starts)
// and, per phase, the two-way transactions waiting for it. A waiting
// transaction does not hold up the thread; it is answered when primitive 26
// marks its phase, or forgotten when its client goes.
#include <algorithm>
#include <array>

#include "uis_server_int.h"

namespace {

std::array<BOOL, UIS_PHASE_COUNT> reached_f{TRUE, FALSE, FALSE, FALSE};
std::array<std::vector<svrHandleT>, UIS_PHASE_COUNT> waiting_f;

BOOL phaseValid(const uisRequestT &request)
{
    return request.valueCount >= 1 && request.value[0] < UIS_PHASE_COUNT ? TRUE : FALSE;
}

}  // namespace

uisAnswerT UisServerPhaseReached(const uisRequestT &request)
{
    return UisAnswer(phaseValid(request) && reached_f[request.value[0]] ? TRUE : FALSE);
}

uisAnswerT UisServerInitialised(const uisRequestT &) { return UisAnswer(TRUE); }

uisAnswerT UisServerPhaseSet(const uisRequestT &request)
{
    if (!phaseValid(request))
        return UisAnswer(FALSE);
    const uint32_t phase = request.value[0];
    reached_f[phase] = TRUE;
    const std::vector<svrHandleT> waiting = std::move(waiting_f[phase]);
    waiting_f[phase].clear();
    for (const svrHandleT transaction : waiting)
        UisServerAnswerSend(transaction, UisAnswer(UIS_STATUS_SUCCESS, phase));
    return UisAnswer(TRUE);
}

// Answered at once (status 0 and the phase) when the phase is reached, with
// status 1 when the phase is missing or above 3; kept waiting otherwise.
void UisServerPhaseWaitHandle(svrHandleT transaction, svrHandleT message)
{
    uisRequestT request{};
    UisServerRequestRead(message, FALSE, &request);
    if (!phaseValid(request)) {
        UisServerAnswerSend(transaction, UisAnswer(UIS_STATUS_FAILURE, request.value[0]));
        return;
    }
    const uint32_t phase = request.value[0];
    if (reached_f[phase])
        UisServerAnswerSend(transaction, UisAnswer(UIS_STATUS_SUCCESS, phase));
    else
        waiting_f[phase].push_back(transaction);
}

void UisServerPhaseWaitAbort(svrHandleT transaction)
{
    for (std::vector<svrHandleT> &waiting : waiting_f)
        std::erase(waiting, transaction);
}
