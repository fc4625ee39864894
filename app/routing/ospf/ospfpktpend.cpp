// PENDING (pkt)
#include "ospfpkt.h"

ospfPktCountersT ospfPktCounters_g{};

void ospfPktQueueInit() {}
void ospfPktEnqueue(switchPktT *, uint32_t, uint32_t) {}
switchPktT *ospfPktDequeue() { return nullptr; }
uint32_t ospfPktQueueCount() { return 0; }
void ospfPktRelease(switchPktT *) {}
void ospfPktQueueFlush() {}
uint32_t ospfPktProcess(switchPktT *) { return OSPF_RX_SILENT; }
uint32_t ospfPktAuthCheck(ospfPktRxT *, ospfIfT *, ospfNbrT *, uint32_t *reject)
{
    *reject = OSPF_LOG_PKT_AUTH_MISMATCH;
    return 0;
}
uint8_t *ospfPktBufferGet(uint32_t) { return nullptr; }
uint8_t *ospfPktAckCopyBufferGet() { return nullptr; }
uint32_t ospfPktSend(uint8_t *, ospfIfT *, ospfNbrT *, uint32_t, uint32_t) { return 0; }
uint32_t ospfPktOutput(uint32_t, uint8_t *, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
uint32_t ospfMd5KeyIdSelect(ospfIfT *, ospfNbrT *) { return 0; }
uint16_t ospfPktChecksum(const uint8_t *, uint32_t) { return 0; }
uint32_t ospfPktChecksumVerify(const uint8_t *, uint32_t) { return 0; }
uint32_t ospfPktHelloBuild(uint8_t *, const ospfPktHelloT *, std::span<const uint32_t>) { return 0; }
uint32_t ospfPktHelloParse(const ospfPktRxT *, ospfPktHelloT *hello)
{
    *hello = ospfPktHelloT{};
    return 0;
}
uint32_t ospfPktHelloNbrGet(const ospfPktRxT *, uint32_t) { return 0; }
uint32_t ospfPktDdBuild(uint8_t *, const ospfPktDdT *) { return 0; }
uint32_t ospfPktDdParse(const ospfPktRxT *, ospfPktDdT *dd)
{
    *dd = ospfPktDdT{};
    return 0;
}
void ospfPktPrint(const uint8_t *, uint32_t, uint32_t, uint32_t) {}
uint32_t ospfLsaSelfOriginated(const ospfAreaT *, const uint8_t *) { return 0; }
const char *ospfPktTypeName(uint32_t) { return "???"; }
