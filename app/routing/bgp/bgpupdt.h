// The shared pieces of UPDATE handling: the update counters and their
// display, the text of an AS path, and bit sets by peer index.
#pragma once

#include <cstdint>

#include "bgpdb.h"

// The router's update counters, named by their labels in the display.
struct bgpUpdtCountersT {
    uint32_t headerTooSmall;
    uint32_t headerTooLong;
    uint32_t withdrawnTooLong;
    uint32_t totalPathTooLong;
    uint32_t nlriError;
    uint32_t withdrawnErrors;
    uint32_t maskOver32Bits;
    uint32_t prefixDataTooLong;
    uint32_t invalidAddress;
    uint32_t pathAttributes;
    uint32_t attribDataShorter;
    uint32_t attribSeenTwice;
    uint32_t missingMandatory;
    uint32_t origin;
    uint32_t originLengthWrong;
    uint32_t originFlagsWrong;
    uint32_t unknownOrigin;
    uint32_t asPath;
    uint32_t silentlyDropped;
    uint32_t asPathFlagsWrong;  // also the cluster list's "Flags wrong"
    uint32_t asPathListGetFailed;
    uint32_t asPathUnknownSegType;
    uint32_t asPathNonConfedPeer;
    uint32_t asPathDataTooLong;
    uint32_t asPathDataTooShort;
    uint32_t asPathLoop;
    uint32_t asPathConfedSegOrder;
    uint32_t nextHop;
    uint32_t nextHopLengthWrong;
    uint32_t nextHopFlagsWrong;
    uint32_t nextHopAddressZero;
    uint32_t nextHopInterfaceFound;
    uint32_t med;
    uint32_t medLengthWrong;
    uint32_t medFlagsWrong;
    uint32_t localPref;
    uint32_t localPrefLengthWrong;
    uint32_t localPrefFlagsWrong;
    uint32_t localPrefExternalPeer;
    uint32_t atomicAggregate;
    uint32_t atomicAggregateLengthWrong;
    uint32_t atomicAggregateFlagsWrong;
    uint32_t aggregator;
    uint32_t aggregatorLengthWrong;
    uint32_t aggregatorFlagsWrong;
    uint32_t community;
    uint32_t communityLengthWrong;
    uint32_t communityFlagsWrong;
    uint32_t originator;
    uint32_t originatorLengthWrong;
    uint32_t originatorFlagsWrong;
    uint32_t originatorFromEbgpPeer;
    uint32_t originatorLoops;
    uint32_t clusterList;
    uint32_t clusterListFromEbgpPeer;
    uint32_t clusterListLoops;
    uint32_t unknownAttributes;
    uint32_t unknownFlagWrong;
    uint32_t unknownNonTransitive;
    uint32_t unknownTransitive;
    uint32_t lowMemoryDrops;
    uint32_t pathExclude;
    uint32_t prefixExclude;
    uint32_t routemapExclude;
    uint32_t routeSelectionFail;
    uint32_t matchListEmpty;
    uint32_t selectListEmpty;
    uint32_t nextHopNoRoute;
    uint32_t controlPointers;
    uint32_t messagePointer;
    uint32_t droppedPointer;
};
extern bgpUpdtCountersT bgpUpdtCounters_g;

void bgpUpdtCountersShow(uint32_t handle);
void bgpUpdtCountersClear();

// The AS path as text: "EMPTY" for none, else each segment's type word,
// its AS numbers and ";", in lines of about 65 characters.
void bgpUpdtAsPathPrint(uint32_t handle, const bgpAsPathSegListT *path);
// "AS Path = " and the same text.
void bgpUpdtAsPathTrace(uint32_t handle, const bgpAsPathSegListT *path);

// Bit n of a bit set is bit n mod 8 of byte n / 8, from the least
// significant bit.
uint32_t bgpUpdtBitTest(const uint8_t *bytes, uint32_t n);
void bgpUpdtBitSet(uint8_t *bytes, uint32_t n);
void bgpUpdtBitClear(uint8_t *bytes, uint32_t n);
void bgpUpdtBitsClear(uint8_t *bytes, uint32_t count);
void bgpUpdtBitsSet(uint8_t *bytes, uint32_t count);
// Over the first count bytes, by mode: 1 every bit set, 2 no bit set,
// 3 not every bit set, 4 some bit set; 1 when it holds, else 0 (0 for any
// other mode).
inline constexpr uint32_t BGP_BITS_ALL = 1;
inline constexpr uint32_t BGP_BITS_NONE = 2;
inline constexpr uint32_t BGP_BITS_NOT_ALL = 3;
inline constexpr uint32_t BGP_BITS_ANY = 4;
uint32_t bgpUpdtBitsTest(const uint8_t *bytes, uint32_t count, uint32_t mode);
