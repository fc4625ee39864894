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

inline void SmsPutU32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

inline uint32_t SmsGetU32(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
}
