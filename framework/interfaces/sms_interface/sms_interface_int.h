// Internals of the software-manager client shared by its files.
#pragma once

#include "sms_interface.h"

// Interface state, written once by SmsInterfaceInitialise.
extern svrHandleT smsSvrIfaceHandle_f;
extern const svrClientApiV2T *smsSvrIfaceApiPt_f;
extern BOOL smsInitialised_f;

// A new request message; a creation failure is an assertion.
svrHandleT SmsRequestCreate();
// Sends a two-way request and returns the reply; the transaction is stopped.
// A transport failure is the fatal trap UTL_TRAP_SERVER_CONNECTION_LOST
// (0 is returned should the trapped thread go on).
svrHandleT SmsTransactionTwoWay(uint16_t primitive, svrHandleT request);
// Sends a one-way request (a send failure is the same fatal trap).
void SmsTransactionOneWay(uint16_t primitive, svrHandleT request);
// Reads structures of recordSize bytes into new records added to the
// sorted container, until the first element that is not one.
void SmsRecordsRead(svrHandleT reply, uint32_t recordSize, utlContainerT *container);
// Removes and frees every record of a list of plain records, then destroys it.
void SmsRecordListFree(utlContainerT **list);
