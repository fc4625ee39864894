// The main loop's service of the engine: the thread resumed, utility jobs
// started and finished jobs completed, until nothing more is due.
#include "encomainint.h"
#include "shim_thread.h"
#include "utltslog.h"

volatile uint32_t encoWorkWord_g = 0;

namespace {

constexpr uint16_t TIMESTAMP_COMPLETE = 31;

void complete_f(encoJobT *job)
{
    if (job->channel == ENCO_CHANNEL_UTILITY) {
        encoUtilityComplete(job);
        return;
    }
    switch (job->operation) {
    case ENCO_OP_ENCODE:
    case ENCO_OP_DECODE:
        if ((encoDebug_g & ENCO_DEBUG_TIMESTAMP) != 0)
            utlTimestampLogAdd(TIMESTAMP_COMPLETE, static_cast<uint16_t>(job->channel));
        encoCodedDeliver(job->operation, job->channel, job->result, job->input, job->output, job->param);
        break;
    case ENCO_OP_ATTACH:
    case ENCO_OP_RECONFIG:
        encoAttachComplete(job->channel, job->result);
        break;
    case ENCO_OP_DETACH:
        encoDetachComplete(job->channel);
        break;
    case ENCO_OP_RESET_ENCODE:
    case ENCO_OP_RESET_DECODE:
        encoResetComplete(job->operation, job->channel, job->result, job->param);
        break;
    default:
        break;
    }
}

}  // namespace

void encoService()
{
    // In throttle mode the thread gets one slice a pass, so the rest of the
    // switch is served between slices.
    bool resumeAllowed = monoAppIsMainTask() != FALSE && encoEngine_g.thread != nullptr;
    for (;;) {
        bool worked = false;
        if ((encoWorkWord_g & ENCO_WORK_THREAD) != 0 && resumeAllowed) {
            if (encoThreadResume())
                resumeAllowed = false;
            worked = true;
        }
        if (encoUtilityStartDue()) {
            encoUtilityStart();
            worked = true;
        }
        if ((encoWorkWord_g & ENCO_WORK_OUTPUT) != 0) {
            encoJobT *job = encoOutputTake();
            if (job != nullptr) {
                complete_f(job);
                encoJobFree(job);
            }
            if (encoEngine_g.output.length == 0)
                encoWorkWord_g = encoWorkWord_g & ~ENCO_WORK_OUTPUT;
            worked = true;
        }
        if (!worked)
            return;
    }
}
