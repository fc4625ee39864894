// Link aggregation (LACP, module 122) as the rest of the system reaches it:
// the module initialiser, the calls by which the switch, chip, VLAN,
// spanning-tree and port-access layers tell LACP about port changes and ask
// it about ports, the LACPDU receive entry, and the command tables. All of
// it runs on the main-loop thread. A port that has no switch port record,
// is a stack port (kind flags 0x10000, 0x20000) or has no LACP record is
// ignored by every call.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlcmd.h"

// Module table slot 0: settings, tables, timer queues and every port's record.
void lacpMainInitialise();
// Module table slot 2: LACP's part of the configuration, one part whatever
// the pass.
void lacpGenerateConfigCommands(uint16_t handle, uint8_t pass);
// Module table slot 5: builds GUI page 1 (the module) or 2 (the ports) and
// returns 1; 0 for any other page.
uint32_t lacpGuiPageDispatch(uint8_t page);

// Board operations of the switch instance layer: records for the ports of a
// new board; a board taken out, deleted, or put back.
void lacpApiBoardInitialise(uint32_t instance);
void lacpApiSwapOutBoard(uint32_t instance);
void lacpApiDeleteBoard(uint32_t instance);
void lacpApiReinsertBoard(uint32_t instance);

// 1 while LACP runs on the switch.
uint32_t lacpApiLacpEnabledGet();
// 1 when the port is under LACP control (0 for a null record).
uint32_t lacpApiPortManagedByLacpGet(const switchPortT *port);
// The actor Collecting bit of a port LACP operates on; 1 for any other port.
uint32_t lacpApiPortCollectingGet(absPortNumT port);
// LACP's address-learn thrash action (0 none, 3 VLAN disable, ...).
uint32_t lacpApiThrashActionGet();
// The LACPDU counters of the managed port with that MIB interface index
// (all 0 when none); 0 found, else 2.
uint32_t lacpApiPortCountersGet(uint32_t ifIndex, uint32_t *received, uint32_t *transmitted, uint32_t *invalid);

// The port may (enable) or may not (disable) be aggregated now; 2 for a
// port LACP keeps no record of.
uint32_t lacpApiEnablePortTrunkingAbility(absPortNumT port);
uint32_t lacpApiDisablePortTrunkingAbility(absPortNumT port);
// The port joined (1) or left (0) port authentication, a manual trunk
// group, or the mirror port: LACP stays off the port while any holds.
void lacpApiToggleInPortAuth(absPortNumT port, uint32_t on);
void lacpApiToggleInManualTrunk(absPortNumT port, uint32_t on);
void lacpApiToggleIsMirror(absPortNumT port, uint32_t on);
// A VLAN membership or spanning-tree setting of the port changed.
void lacpApiKeyChanged(absPortNumT port);
// Some trunk group was destroyed: aggregations waiting for one try again.
void lacpApiTrunkDestroyed();
// The chip layer's port status updates: link mode (speed index * 2 + full
// duplex) and link up or down.
void lacpApiLinkUpdateSpeed(uint32_t instance, uint32_t portNumber, uint32_t linkMode);
void lacpApiLinkUpDown(uint32_t instance, uint32_t portNumber, uint32_t up);
// Takes a received LACPDU (the packet is LACP's from here on).
void lacpApiRxPkt(switchPktT *packet, absPortNumT port);

// The commands as the verb tables reach them.
extern const utlCmdRecordT lacpCmdAddRecord_g;
extern const utlCmdRecordT lacpCmdDeleteRecord_g;
extern const utlCmdRecordT lacpCmdDisableRecord_g;
extern const utlCmdRecordT lacpCmdEnableRecord_g;
extern const utlCmdRecordT lacpCmdPurgeRecord_g;
extern const utlCmdRecordT lacpCmdResetRecord_g;
extern const utlCmdEntryT lacpCmdSetTable_g[];
extern const utlCmdEntryT lacpCmdShowTable_g[];
