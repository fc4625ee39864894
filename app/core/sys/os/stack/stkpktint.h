// The packet sources' own helpers: big-endian field access and the
// per-type receive handlers the dispatch calls.
#pragma once

#include <cstdint>

#include "stkint.h"

inline void stkPktPut16(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}
inline void stkPktPut32(uint8_t *at, uint32_t value)
{
    stkPktPut16(at, value >> 16);
    stkPktPut16(at + 2, value);
}
inline uint32_t stkPktGet16(const uint8_t *at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }
inline uint32_t stkPktGet32(const uint8_t *at) { return stkPktGet16(at) << 16 | stkPktGet16(at + 2); }

// Each handler gets a packet whose length the dispatch checked against the
// bytes received and the type's fixed part. FALSE: discard and count.
bool stkPktProcessHello(stkInterfaceT *interface, const stkPktT *packet, const uint8_t *srcMac);
void stkPktProcessDatabaseDescription(stkNeighbourT *neighbour, const stkPktT *packet);
void stkPktProcessSDRRequest(stkNeighbourT *neighbour, const stkPktT *packet);
void stkPktProcessSDRUpdate(stkNeighbourT *neighbour, const stkPktT *packet);
void stkPktProcessSDRAck(stkNeighbourT *neighbour, const stkPktT *packet);
// Appends a record (header with the given age, then data) to an SU being
// built; FALSE when it would take the packet past STK_SU_MAX.
bool stkCopyAdvertToPacket(stkPktT *packet, const stkSdrT *record, uint32_t age);
