// What the neighbour files share among themselves: the event argument of a
// record, clearing a neighbour's lists, and the building of Link State
// Updates that the request answers, retransmissions and flood transmissions
// all send.
#pragma once

#include <cstdint>

struct ospfNbrT;
struct ospfIfT;
struct ospfLsaT;

// "%x" prints its value in the number of digits that follows it: those of
// an LS sequence number and of an LS checksum in the log texts.
inline constexpr uint32_t OSPF_NBR_HEX_SEQUENCE = 8;
inline constexpr uint32_t OSPF_NBR_HEX_CHECKSUM = 4;

// A record as the argument of an OSPF event.
inline uintptr_t ospfNbrArg(const void *record)
{
    return reinterpret_cast<uintptr_t>(record);
}

// Cancels the list events (1003, 1001, 1000) and frees the neighbour's
// retransmission, request, database summary and delayed-acknowledgement lists.
void ospfNbrListsClear(ospfNbrT *nbr);

// A Link State Update being built in the packet code's send buffer, sent to
// one neighbour or, with none, as the interface's multicast.
struct ospfLsuBuildT {
    ospfIfT *ifc;
    ospfNbrT *to;
    uint8_t *buffer;   // OSPF header first
    uint32_t length;   // OSPF length so far
    uint32_t count;    // LSAs in it
    uint32_t sent;     // packets sent
};
void ospfLsuBuildBegin(ospfLsuBuildT *build, ospfIfT *ifc, ospfNbrT *to);
// Adds a copy of the LSA with the age field given (the metric boost of the
// interface applied); a packet that would pass 556 bytes and holds an LSA
// goes out first. 0 when the LSA cannot be sent (longer than the buffer).
uint32_t ospfLsuBuildAdd(ospfLsuBuildT *build, const ospfLsaT *lsa, uint16_t ageField);
// Sends what is left; the number of packets sent in all.
uint32_t ospfLsuBuildEnd(ospfLsuBuildT *build);
// The age field an LSA goes out with: the age plus `add` capped at MaxAge,
// DoNotAge kept, and DoNotAge added when asked unless the age is MaxAge.
uint16_t ospfLsaAgeOut(uint16_t ageField, uint32_t add, bool doNotAge);
