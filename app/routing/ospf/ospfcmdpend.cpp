// PENDING (cmd)
// Placeholders of the command and display operations until each is built:
// every handler answers failure.
#include "ospfcmd.h"
#include "ospfshow.h"

void ospfCmdPause() {}
void ospfCmdResume() {}
void ospfCmdDebugShow(uint32_t) {}
void ospfCmdDebugOff() {}

int32_t ospfCmdGeneralSet(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdEnable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdDisable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdReset(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdPurge(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdCounterReset(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdLogEnable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdLogDisable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdDebugEnable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdDebugDisable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdIfAdd(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdIfSet(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdIfDelete(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdIfEnable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdIfDisable(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdIfReset(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdMd5KeyAdd(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdMd5KeyDelete(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdNbrAdd(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdNbrSet(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfCmdNbrDelete(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowGeneral(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowArea(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowInterface(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowNeighbour(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowRange(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowHost(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowSummaryAddr(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowRedistribute(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowMd5Key(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowLsa(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowRoute(cmdContextT *, const utlCmdRecordT *) { return 0; }
int32_t ospfShowDebug(cmdContextT *, const utlCmdRecordT *) { return 0; }

uint32_t ospfLsaShowRun(const ospfLsaShowSelT *) { return 0; }

