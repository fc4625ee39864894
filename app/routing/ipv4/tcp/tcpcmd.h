// The TCP commands of the command line: SHOW TCP[=n], DELETE TCP=n, ENABLE
// and DISABLE TCP DEBUG=category; the records the verb tables name.
#pragma once

#include "utlcmd.h"

extern const utlCmdRecordT tcpShowRecord_g;
extern const utlCmdRecordT tcpDeleteRecord_g;
extern const utlCmdRecordT tcpEnableRecord_g;
extern const utlCmdRecordT tcpDisableRecord_g;
// TCP's numbered message texts (numbers 256 and 257).
void tcpMessagesInstall();
