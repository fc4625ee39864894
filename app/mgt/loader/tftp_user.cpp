// The user's side of a TFTP transfer: a consumed block acknowledged, a
// supplied block sent, and the one-second time-outs.
#include "tftpint.h"

int32_t tftpReceiveContinue(uint32_t index)
{
    tftpSessionT *session = tftpSessionGet(index);
    if (session == nullptr)
        return TFTP_RESULT_NO_SESSION;
    if (session->state != TFTP_STATE_DATA_HELD)
        return TFTP_RESULT_OK;
    session->retries = TFTP_RETRIES;
    tftpAckSend(session, session->block);
    session->countdown = TFTP_TIMEOUT_SECONDS;
    session->lastAckBlock = session->block;
    if (session->lastBlock != 0) {
        tftpSessionRelease(session);
        return TFTP_RESULT_LAST;
    }
    session->state = TFTP_STATE_AWAIT_DATA;
    return TFTP_RESULT_OK;
}

int32_t tftpSendData(uint32_t index)
{
    tftpSessionT *session = tftpSessionGet(index);
    if (session == nullptr)
        return TFTP_RESULT_NO_SESSION;
    if (session->state != TFTP_STATE_WRITE_HELD)
        return TFTP_RESULT_OK;
    if (session->writeLength > TFTP_BLOCK_SIZE) {
        // More than a block cannot be sent as one, and cutting it would
        // lose the rest: the transfer ends.
        tftpLocalFail(session, TFTP_ERROR_ILLEGAL, nullptr);
        return TFTP_RESULT_OK;
    }
    session->state = TFTP_STATE_AWAIT_ACK;
    session->countdown = TFTP_TIMEOUT_SECONDS;
    // A send lost for want of a buffer is made good by the time-out's repeat.
    tftpDataSend(session);
    return TFTP_RESULT_OK;
}

// A time-out of a transfer that has had its first reply repeats the last
// packet, up to TFTP_RETRIES - 1 times: a read its last ACK, a write its
// last DATA block (the block stays in the write buffer until its ACK asks
// for the next). The first request is never repeated: no answer to it
// within the time-out ends the transfer.
void tftpSecondTick()
{
    for (tftpSessionT *session : tftpSessions_g) {
        if (session == nullptr || session->countdown == 0 || --session->countdown != 0)
            continue;
        if (session->awaitingFirstReply != 0 || session->retries == 0 || --session->retries == 0) {
            tftpFailureReport(session, TFTP_FAILURE_TIMEOUT, 0, nullptr);
            continue;
        }
        if (session->state == TFTP_STATE_AWAIT_DATA)
            tftpAckSend(session, session->lastAckBlock);
        else if (session->state == TFTP_STATE_AWAIT_ACK)
            tftpDataSend(session);
        session->countdown = TFTP_TIMEOUT_SECONDS;
    }
}
