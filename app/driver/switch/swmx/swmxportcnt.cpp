// The Ethernet MAC counters display of a port from its 31 accumulated
// counters: the size bins, the general receive and transmit counters (the
// two receive octet and packet counters each shown as their 64-bit sum)
// and the miscellaneous ones; counter 30 is kept but not shown.
#include "swmxportmode.h"

void swmxPortCountersPrint(utlPrintHandleT handle, uint32_t displayNum, const uint64_t *c)
{
    const uint64_t octets = c[0] + c[1];
    const uint64_t packets = c[3] + c[4];
    utlPrint(handle,
             "\r\nPort %P. Ethernet MAC counters:\r\n Combined receive/transmit packets by size (octets) counters:\r\n",
             displayNum);
    utlPrint(handle,
             "  64              %L 512 - 1023      %L\r\n  65 - 127        %L 1024 - MaxPktSz %L\r\n"
             "  128 - 255       %L\r\n  256 - 511       %L\r\n",
             &c[7], &c[11], &c[8], &c[12], &c[9], &c[10]);
    utlPrint(handle,
             "\r\n General Counters:\r\n Receive                             Transmit\r\n"
             "  Octets          %L Octets          %L\r\n  Pkts            %L Pkts            %L\r\n"
             "  CRCErrors       %L\r\n  MulticastPkts   %L MulticastPkts   %L\r\n"
             "  BroadcastPkts   %L BroadcastPkts   %L\r\n  FlowCtrlFrms    %L FlowCtrlFrms    %L\r\n"
             "  OversizePkts    %L\r\n  Fragments       %L\r\n  Jabbers         %L\r\n  UpsupportOpcode %L\r\n"
             "  UndersizePkts   %L\r\n                                       Collisions      %L\r\n"
             "                                       LateCollisions  %L\r\n"
             "                                       ExcessivCollsns %L\r\n",
             &octets, &c[13], &packets, &c[14], &c[27], &c[6], &c[16], &c[5], &c[17], &c[20], &c[19], &c[24], &c[23],
             &c[25], &c[18], &c[22], &c[28], &c[29], &c[15]);
    utlPrint(handle, "\r\n Miscellaneous Counters:\r\n");
    utlPrint(handle, "  MAC TxErr       %L\r\n  MAC RxErr       %L\r\n  Drop Events     %L\r\n\r\n", &c[2], &c[26],
             &c[21]);
}
