// The burn-in progress record as "burnin.log" stores it: 22 big-endian
// words, and the checks a record read back must pass before a start-up
// may act on it.
#include <array>

#include "swi.h"
#include "tm.h"
#include "tmauto.h"

namespace {

using wordsT = std::array<uint32_t, TM_AUTO_RECORD_WORDS>;

wordsT words_f(const tmBurnInProgressT &r)
{
    return {r.initiationTime,  r.startTime,      r.finishTime,       r.targetDuration, r.elapsedDuration,
            r.lastResumeTime,  r.lastStepTime,   r.currentPhase,     r.nextPhase,      r.startPending,
            r.restartCountdown, r.bistPassed,    r.bistFailed,       r.bistCrashes,    r.ifTestsPassed,
            r.ifTestsFailed,   r.ifTestCrashes,  r.cyclesCompleted,  r.otherCrashes,   r.overallState,
            r.bistContinue,    r.bistInstance};
}

tmBurnInProgressT record_f(const wordsT &w)
{
    return {w[0],  w[1],  w[2],  w[3],  w[4],  w[5],  w[6],  w[7],  w[8],  w[9],  w[10],
            w[11], w[12], w[13], w[14], w[15], w[16], w[17], w[18], w[19], w[20], w[21]};
}

bool sumFits_f(uint32_t a, uint32_t b) { return a <= UINT32_MAX - b; }

// Phases and states inside their tables, flags 0 or 1, the countdown and
// the instance in range, crashes counted among the failures they caused,
// totals the results text can add up, and a finished run's verdict that
// agrees with its counters.
bool fits_f(const tmBurnInProgressT &r)
{
    if (r.currentPhase > TM_AUTO_PHASE_IFTEST)
        return false;
    if (r.nextPhase < TM_AUTO_PHASE_BIST || r.nextPhase > TM_AUTO_PHASE_RESTART)
        return false;
    if (r.startPending > 1 || r.bistContinue > 1)
        return false;
    if (r.restartCountdown > TM_AUTO_RESTARTS_PER_CYCLE || r.bistInstance >= SWITCH_INST_MAX)
        return false;
    if (r.overallState < TM_AUTO_STATE_TESTING || r.overallState > TM_AUTO_STATE_FAIL)
        return false;
    if (r.bistCrashes > r.bistFailed || r.ifTestCrashes > r.ifTestsFailed)
        return false;
    if (!sumFits_f(r.bistPassed, r.bistFailed) || !sumFits_f(r.ifTestsPassed, r.ifTestsFailed))
        return false;
    if (r.startPending == 1 && (r.currentPhase != TM_AUTO_PHASE_NONE || r.overallState != TM_AUTO_STATE_TESTING))
        return false;
    if (r.overallState != TM_AUTO_STATE_TESTING) {
        if (r.elapsedDuration < r.targetDuration)
            return false;
        const bool failures = r.bistFailed != 0 || r.ifTestsFailed != 0 || r.otherCrashes != 0;
        if (failures != (r.overallState == TM_AUTO_STATE_FAIL))
            return false;
    }
    return true;
}

}  // namespace

void tmAutoProgressEncode(const tmBurnInProgressT &record, std::span<uint8_t, TM_AUTO_RECORD_BYTES> out)
{
    const wordsT words = words_f(record);
    for (uint32_t i = 0; i < TM_AUTO_RECORD_WORDS; ++i) {
        out[i * 4] = static_cast<uint8_t>(words[i] >> 24);
        out[i * 4 + 1] = static_cast<uint8_t>(words[i] >> 16);
        out[i * 4 + 2] = static_cast<uint8_t>(words[i] >> 8);
        out[i * 4 + 3] = static_cast<uint8_t>(words[i]);
    }
}

uint32_t tmAutoProgressDecode(std::span<const uint8_t> bytes, tmBurnInProgressT *record)
{
    if (record == nullptr || bytes.size() != TM_AUTO_RECORD_BYTES)
        return TM_ERROR;
    wordsT words{};
    for (uint32_t i = 0; i < TM_AUTO_RECORD_WORDS; ++i)
        words[i] = static_cast<uint32_t>(bytes[i * 4]) << 24 | static_cast<uint32_t>(bytes[i * 4 + 1]) << 16 |
                   static_cast<uint32_t>(bytes[i * 4 + 2]) << 8 | bytes[i * 4 + 3];
    const tmBurnInProgressT decoded = record_f(words);
    if (!fits_f(decoded))
        return TM_ERROR;
    *record = decoded;
    return TM_OK;
}
