// Internals of the unit information service shared by its files. Everything
// here runs on the service's thread, so the stores take no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "uis_interface.h"
#include "uis_server.h"

// The server API object the component got at start-up.
extern const svrApiV2T *uisSvrApiPt_g;

// A request: its values as far as present, and the structure of the
// primitives that carry one (its length is the third value).
struct uisRequestT {
    valueT value[3];
    uint32_t valueCount;
    std::vector<uint8_t> data;
    BOOL dataPresent;
};

// An answer: two values, or the status and a record when `record` is set
// and the status is 0. The record must stay valid until it is sent.
struct uisAnswerT {
    uint32_t first;
    uint32_t second;
    const uint8_t *record;
    uint32_t recordLength;
};

// A two-value answer.
inline constexpr uisAnswerT UisAnswer(uint32_t first, uint32_t second = 0)
{
    return {first, second, nullptr, 0};
}

// A primitive's work on the stores.
using uisServeFuncT = uisAnswerT (*)(const uisRequestT &request);

// Records longer than this are refused without being read.
inline constexpr uint32_t UIS_RECORD_LENGTH_MAX = 0x10000;

// Word n of a record, big-endian; 0 when the record is too short for it.
uint32_t UisServerWordGet(const std::vector<uint8_t> &record, uint32_t word);

// ---------------------------------------------------------------- the primitives

// Units: primitives 3 to 11 and 27 to 30.
uisAnswerT UisServerUnitCount(const uisRequestT &request);
uisAnswerT UisServerUnitHighest(const uisRequestT &request);
uisAnswerT UisServerUnitLowest(const uisRequestT &request);
uisAnswerT UisServerUnitNext(const uisRequestT &request);
uisAnswerT UisServerUnitTypeGet(const uisRequestT &request);
uisAnswerT UisServerUnitRecordGet(const uisRequestT &request);
uisAnswerT UisServerUnitDataGet(const uisRequestT &request);
uisAnswerT UisServerUnitLengthGet(const uisRequestT &request);
uisAnswerT UisServerUnitBayCountGet(const uisRequestT &request);
uisAnswerT UisServerUnitAdd(const uisRequestT &request);
uisAnswerT UisServerUnitRemove(const uisRequestT &request);
uisAnswerT UisServerUnitStateGet(const uisRequestT &request);
uisAnswerT UisServerUnitStateSet(const uisRequestT &request);

// Bays: primitives 12 to 14 and 31 to 33.
uisAnswerT UisServerBayRecordGet(const uisRequestT &request);
uisAnswerT UisServerBayDataGet(const uisRequestT &request);
uisAnswerT UisServerBayLengthGet(const uisRequestT &request);
uisAnswerT UisServerBayAdd(const uisRequestT &request);
uisAnswerT UisServerBayRemove(const uisRequestT &request);
uisAnswerT UisServerBayBoardSet(const uisRequestT &request);

// Components: primitives 15 to 24, 34, 35, 37 and 38.
uisAnswerT UisServerClassValid(const uisRequestT &request);
uisAnswerT UisServerIndexValid(const uisRequestT &request);
uisAnswerT UisServerClassCountGet(const uisRequestT &request);
uisAnswerT UisServerClassFirstGet(const uisRequestT &request);
uisAnswerT UisServerClassNextGet(const uisRequestT &request);
uisAnswerT UisServerNameIndexGet(const uisRequestT &request);
uisAnswerT UisServerComponentWordGet(const uisRequestT &request);
uisAnswerT UisServerComponentDataGet(const uisRequestT &request);
uisAnswerT UisServerComponentLengthGet(const uisRequestT &request);
uisAnswerT UisServerComponentAdd(const uisRequestT &request);
uisAnswerT UisServerComponentRemove(const uisRequestT &request);
uisAnswerT UisServerComponentStateGet(const uisRequestT &request);
uisAnswerT UisServerComponentStateSet(const uisRequestT &request);
// Takes (reads and clears) the pending flag of a kind for a class.
BOOL UisServerClassPendingTake(uint32_t componentClass, uint32_t kind);

// Phases: primitives 1, 2, 25 and 26, and the end of a waiting transaction
// the client abandoned.
uisAnswerT UisServerPhaseReached(const uisRequestT &request);
uisAnswerT UisServerInitialised(const uisRequestT &request);
uisAnswerT UisServerPhaseSet(const uisRequestT &request);
void UisServerPhaseWaitHandle(svrHandleT transaction, svrHandleT request);
void UisServerPhaseWaitAbort(svrHandleT transaction);

// Notifications: primitive 36 and the subscriptions of primitive 39.
uisAnswerT UisServerNotificationsSend(const uisRequestT &request);
BOOL UisServerNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
void UisServerNotifyStop(svrHandleT notificationHandle);

// ---------------------------------------------------------------- requests and replies

// Reads the values of a request (and, with `withData`, its structure) and
// closes it.
void UisServerRequestRead(svrHandleT message, BOOL withData, uisRequestT *request);
// Sends the answer of a two-way request and stops the transaction.
void UisServerAnswerSend(svrHandleT transaction, const uisAnswerT &answer);
