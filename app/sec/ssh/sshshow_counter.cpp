// SHOW SSH COUNTER: the module's SSH counters in five groups and SCP's
// counters, two to a line.
#include "sshcmd.h"
#include "sshint.h"
#include "utlprint.h"

namespace {

// One line: a counter alone or a pair; the last line of each group but
// the last is followed by a blank line.
struct counterRowT {
    const char *left;
    sshCounterT leftCounter;
    const char *right;
    sshCounterT rightCounter;
    bool groupEnd;
};

constexpr counterRowT SSH_ROWS_f[] = {
    {"inOctets", &sshCountersT::inOctets, "outOctets", &sshCountersT::outOctets, false},
    {"rxPkt", &sshCountersT::rxPkt, "txPkt", &sshCountersT::txPkt, false},
    {"rxVersionID", &sshCountersT::rxVersionID, "txVersionID", &sshCountersT::txVersionID, false},
    {"rxPktCheckFail", &sshCountersT::rxPktCheckFail, "txPktFail", &sshCountersT::txPktFail, false},
    {"rxPktDataLengthInvalid", &sshCountersT::rxPktDataLengthInvalid, nullptr, nullptr, false},
    {"rxPktDataOverflow", &sshCountersT::rxPktDataOverflow, nullptr, nullptr, true},
    {"rxMSGDisconnect", &sshCountersT::rxMSGDisconnect, "txMSGDisconnect", &sshCountersT::txMSGDisconnect, false},
    {"rxSMSGPublicKey", &sshCountersT::rxSMSGPublicKey, "txSMSGPublicKey", &sshCountersT::txSMSGPublicKey, false},
    {"rxCMSGSessionKey", &sshCountersT::rxCMSGSessionKey, "txCMSGSessionKey", &sshCountersT::txCMSGSessionKey, false},
    {"rxCMSGUser", &sshCountersT::rxCMSGUser, "txCMSGUser", &sshCountersT::txCMSGUser, false},
    {"rxCMSGAuthRhosts", &sshCountersT::rxCMSGAuthRhosts, "txCMSGAuthRhosts", &sshCountersT::txCMSGAuthRhosts, false},
    {"rxCMSGAuthRSA", &sshCountersT::rxCMSGAuthRSA, "txCMSGAuthRSA", &sshCountersT::txCMSGAuthRSA, false},
    {"rxSMSGAuthRSAChallenge", &sshCountersT::rxSMSGAuthRSAChallenge,
     "txSMSGAuthRSAChallenge", &sshCountersT::txSMSGAuthRSAChallenge, false},
    {"rxCMSGAuthRSAResponse", &sshCountersT::rxCMSGAuthRSAResponse,
     "txCMSGAuthRSAResponse", &sshCountersT::txCMSGAuthRSAResponse, false},
    {"rxCMSGAuthPassword", &sshCountersT::rxCMSGAuthPassword,
     "txCMSGAuthPassword", &sshCountersT::txCMSGAuthPassword, false},
    {"rxCMSGAuthRhostsRSA", &sshCountersT::rxCMSGAuthRhostsRSA,
     "txCMSGAuthRhostsRSA", &sshCountersT::txCMSGAuthRhostsRSA, false},
    {"rxSMSGSuccess", &sshCountersT::rxSMSGSuccess, "txSMSGSuccess", &sshCountersT::txSMSGSuccess, false},
    {"rxSMSGFailure", &sshCountersT::rxSMSGFailure, "txSMSGFailure", &sshCountersT::txSMSGFailure, false},
    {"rxCMSGReqCompression", &sshCountersT::rxCMSGReqCompression,
     "txCMSGReqCompression", &sshCountersT::txCMSGReqCompression, false},
    {"rxCMSGReqX11Forwarding", &sshCountersT::rxCMSGReqX11Forwarding,
     "txCMSGReqX11Forwarding", &sshCountersT::txCMSGReqX11Forwarding, false},
    {"rxCMSGReqPortForwarding", &sshCountersT::rxCMSGReqPortForwarding,
     "txCMSGReqPortForwarding", &sshCountersT::txCMSGReqPortForwarding, false},
    {"rxCMSGReqAgentForwarding", &sshCountersT::rxCMSGReqAgentForwarding,
     "txCMSGReqAgentForwarding", &sshCountersT::txCMSGReqAgentForwarding, false},
    {"rxCMSGReqPty", &sshCountersT::rxCMSGReqPty, "txCMSGReqPty", &sshCountersT::txCMSGReqPty, false},
    {"rxCMSGWindowSize", &sshCountersT::rxCMSGWindowSize, "txCMSGWindowSize", &sshCountersT::txCMSGWindowSize, false},
    {"rxCMSGExecShell", &sshCountersT::rxCMSGExecShell, "txCMSGExecShell", &sshCountersT::txCMSGExecShell, false},
    {"rxCMSGExecCmd", &sshCountersT::rxCMSGExecCmd, "txCMSGExecCmd", &sshCountersT::txCMSGExecCmd, false},
    {"rxCMSGStdInData", &sshCountersT::rxCMSGStdInData, "txCMSGStdInData", &sshCountersT::txCMSGStdInData, false},
    {"rxSMSGStdOutData", &sshCountersT::rxSMSGStdOutData, "txSMSGStdOutData", &sshCountersT::txSMSGStdOutData, false},
    {"rxSMSGStdErrData", &sshCountersT::rxSMSGStdErrData, "txSMSGStdErrData", &sshCountersT::txSMSGStdErrData, false},
    {"rxCMSGEOF", &sshCountersT::rxCMSGEOF, "txCMSGEOF", &sshCountersT::txCMSGEOF, false},
    {"rxSMSGExitStatus", &sshCountersT::rxSMSGExitStatus, "txSMSGExitStatus", &sshCountersT::txSMSGExitStatus, false},
    {"rxCMSGExitConfirmation", &sshCountersT::rxCMSGExitConfirmation,
     "txCMSGExitConfirmation", &sshCountersT::txCMSGExitConfirmation, false},
    {"rxUnSupportedMsg", &sshCountersT::rxUnSupportedMsg, nullptr, nullptr, false},
    {"rxUnknownMsg", &sshCountersT::rxUnknownMsg, nullptr, nullptr, true},
    {"encodeSKSuccess", &sshCountersT::encodeSKSuccess, "decodeSKSuccess", &sshCountersT::decodeSKSuccess, false},
    {"encodeSKFail", &sshCountersT::encodeSKFail, "decodeSKFail", &sshCountersT::decodeSKFail, false},
    {"getHostKeyFail", &sshCountersT::getHostKeyFail, "getServerKeyFail", &sshCountersT::getServerKeyFail, false},
    {"serverKeyReGenerated", &sshCountersT::serverKeyReGenerated, nullptr, nullptr, true},
    {"encodeRSAChallengeGood", &sshCountersT::encodeRSAChallengeGood,
     "decodeRSAChallengeGood", &sshCountersT::decodeRSAChallengeGood, false},
    {"encodeRSAChallengeFail", &sshCountersT::encodeRSAChallengeFail,
     "decodeRSAChallengeFail", &sshCountersT::decodeRSAChallengeFail, false},
    {"getUserKeyFail", &sshCountersT::getUserKeyFail, nullptr, nullptr, true},
    {"encoConfigured ", &sshCountersT::encoConfigured, "encoConfigureFail", &sshCountersT::encoConfigureFail, false},
    {"encoDetached", &sshCountersT::encoDetached, "encoDead", &sshCountersT::encoDead, false},
    {"encoEncodeStart", &sshCountersT::encoEncodeStart, "encoDecodeStart", &sshCountersT::encoDecodeStart, false},
    {"encoEncoded", &sshCountersT::encoEncoded, "encoDecoded", &sshCountersT::encoDecoded, false},
    {"encoEncodeFail", &sshCountersT::encoEncodeFail, "encoDecodeFail", &sshCountersT::encoDecodeFail, false},
    {"encoEncodeResetDone", &sshCountersT::encoEncodeResetDone,
     "encoDecodeResetDone", &sshCountersT::encoDecodeResetDone, false},
    {"encoEncodeResetFail", &sshCountersT::encoEncodeResetFail,
     "encoDecodeResetFail", &sshCountersT::encoDecodeResetFail, false},
    {"encoEncodeDiscard", &sshCountersT::encoEncodeDiscard,
     "encoDecodeDiscard", &sshCountersT::encoDecodeDiscard, false},
};

using scpCounterT = uint32_t sshScpCountersT::*;
struct scpRowT {
    const char *left;
    scpCounterT leftCounter;
    const char *right;
    scpCounterT rightCounter;
    bool groupEnd;
};
constexpr scpRowT SCP_ROWS_f[] = {
    {"uploadTotal", &sshScpCountersT::uploadTotal, "downloadTotal", &sshScpCountersT::downloadTotal, false},
    {"uploadSuccess", &sshScpCountersT::uploadSuccess, "downloadSuccess", &sshScpCountersT::downloadSuccess, false},
    {"uploadFailed", &sshScpCountersT::uploadFailed, "downloadFailed", &sshScpCountersT::downloadFailed, false},
    {"uploadCancelled", &sshScpCountersT::uploadCancelled, "downloadCancelled", &sshScpCountersT::downloadCancelled,
     true},
    {"readFileRequest", &sshScpCountersT::readFileRequest, "writeFileRequest", &sshScpCountersT::writeFileRequest,
     false},
    {"readFileSuccess", &sshScpCountersT::readFileSuccess, "writeFileSuccess", &sshScpCountersT::writeFileSuccess,
     false},
    {"readFileFailed", &sshScpCountersT::readFileFailed, "writeFileFailed", &sshScpCountersT::writeFileFailed, true},
};

template <typename rowT, typename countersT>
void rowPrint_f(uint32_t handle, const rowT &row, const countersT &counters)
{
    sshCounterLinePrint(handle, SSH_COUNTER_LEFT, row.left, "%u", counters.*row.leftCounter);
    // A counter alone ends its line.
    if (row.right == nullptr)
        utlPrintString(handle, "\r\n");
    else
        sshCounterLinePrint(handle, SSH_COUNTER_RIGHT, row.right, "%u", counters.*row.rightCounter);
}

void sshCounters_f(uint32_t handle)
{
    utlPrintString(handle, "\r\nSecure Shell Counters:\r\n\r\n");
    const sshCountersT &counters = sshServer_g.counters;
    for (const counterRowT &row : SSH_ROWS_f) {
        if (cmdOutputPace(handle) == 0)
            return;
        rowPrint_f(handle, row, counters);
        if (row.groupEnd)
            utlPrintString(handle, "\r\n\r\n");
    }
    utlPrintString(handle, "\r\n");
}

void scpCounters_f(uint32_t handle)
{
    utlPrintString(handle, "\r\nSCP Counters:\r\n\r\n");
    const sshScpCountersT *counters = sshScpCountersGet();
    for (const scpRowT &row : SCP_ROWS_f) {
        rowPrint_f(handle, row, *counters);
        if (row.groupEnd)
            utlPrintString(handle, "\r\n");
    }
}

}  // namespace

void sshShowCounters(uint32_t handle, uint32_t selector)
{
    if (selector == SSH_SHOW_ALL || selector == SSH_SHOW_SSH)
        sshCounters_f(handle);
    if (selector == SSH_SHOW_ALL || selector == SSH_SHOW_SCP)
        scpCounters_f(handle);
}
