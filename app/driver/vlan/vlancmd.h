// The VLAN commands the verb tables lead to, and the module's configuration
// writer.
#pragma once

#include <cstdint>

#include "utlcmd.h"

extern const utlCmdRecordT vlanCmdAddRecord_g;
extern const utlCmdRecordT vlanCmdCreateRecord_g;
extern const utlCmdRecordT vlanCmdDeleteRecord_g;
extern const utlCmdRecordT vlanCmdDestroyRecord_g;
extern const utlCmdRecordT vlanCmdDisableRecord_g;
extern const utlCmdRecordT vlanCmdEnableRecord_g;
extern const utlCmdRecordT vlanCmdSetRecord_g;
extern const utlCmdRecordT vlanCmdShowRecord_g;

// Writes the VLANs as commands: pass 1 the VLANs, pass 2 their ports, pass 0 both.
void vlanConfigWrite(uint16_t handle, uint8_t pass);
