// The exchanges every operation of the thread-monitor client is made of.
#pragma once

#include "tms_api.h"

// The file name assertion reports of this library carry.
inline constexpr char TMS_SOURCE_NAME[] = "tms_api_prim_custom";

// TRUE once TmsApiAuxInitialise has registered the interface.
BOOL TmsInterfaceReady();

// Both exchanges take the request message whatever the outcome.
// Starts a blocking two-way transaction, sends the request and receives
// the reply into *reply (0 until then); stops the transaction. Returns the
// first failure, having stopped the transaction.
svrStatusT TmsTransactionTwoWay(uint16_t primitive, svrHandleT request, svrHandleT *reply);
// Starts a one-way transaction, sends the message and stops; the first
// failure, having stopped the transaction.
svrStatusT TmsTransactionOneWay(uint16_t primitive, svrHandleT message);
// An empty message sent one-way; TRUE when every step succeeded.
BOOL TmsEmptyOneWay(uint16_t primitive);
// Exchanges an empty request: *reply receives the reply (0 on failure).
svrStatusT TmsEmptyTwoWay(uint16_t primitive, svrHandleT *reply);
