// The callbacks of the VLAN command records.
#pragma once

#include <cstdint>

#include "utlcmd.h"

int32_t vlanCmdParamsReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
int32_t vlanCmdCreateParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t op);
// PROTOCOL=: ALL, a protocol keyword, "0x" and 2, 4 or 10 hexadecimal
// digits, or a list of rule indexes. SUBNET=: ALL or an address.
int32_t vlanCmdProtocolParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);
int32_t vlanCmdSubnetParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item);
int32_t vlanCmdPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item);

int32_t vlanCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t vlanCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *record);
// SHOW VLAN DEBUG, which SHOW VLAN hands over to.
int32_t vlanCmdShowDebug(cmdContextT *context);
