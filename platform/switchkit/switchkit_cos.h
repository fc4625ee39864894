// A frame's class of service: its traffic class as it comes in, the
// switch-wide maps that give a CoS record by DSCP and drop precedence (the
// premarking map, which the marking by DSCP takes, and the remarking map,
// which the conditioner's remark asks), the user priority by traffic class
// and drop precedence, the traffic class of a priority and the priority of
// a class; the CoS stage of a policy action (its marks, its conditioner,
// its remarks) and the DSCP and priority a frame leaves with.
#pragma once

#include <cstdint>

#include "switchkit_pathint.h"
#include "switchkit_pceint.h"
#include "switchkit_status.h"
#include "switchkit_tcmint.h"

inline constexpr uint32_t SK_COS_DSCPS = 64;
inline constexpr uint32_t SK_COS_DROP_PRECEDENCES = 3;
inline constexpr uint32_t SK_COS_TRAFFIC_CLASSES = 8;

enum class skCosMapT : uint8_t { PREMARKING, REMARKING };

// The entry of a DSCP map for a DSCP (0-63) and drop precedence (0-2).
skCosT skCosByDscpDp(skCosMapT map, uint8_t dscp, uint8_t dropPrecedence);
// The user priority of a traffic class (0-7) and drop precedence (0-2).
uint8_t skCosPriorityByTcDp(uint8_t trafficClass, uint8_t dropPrecedence);
// The traffic class of an 802.1p priority (0-7); the priority a frame of
// a traffic class (0-7) leaves tagged with when no mark or remark gave it
// one, false while the configuration has not written that class's entry.
uint8_t skCosClassOfPriority(uint8_t userPriority);
bool skCosPriorityOfClass(uint8_t trafficClass, uint8_t *userPriority);
// Every map as the switch starts: a DSCP map's entry keeps the DSCP and
// the drop precedence, with traffic class 0 and user priority 0; every
// user priority of the traffic-class map 0; a priority's traffic class is
// the priority; no traffic class has a priority written, so until the
// configuration writes one a frame leaves with the priority it came with
// (its tag's, 0 untagged).
void skCosMapsReset();

// The frame's traffic class as it comes in from a port, before any policy
// mark: untagged, or on a port whose default class is forced, the port's
// default class; tagged, the class of its priority. With the forwarding
// entries' override on, a static entry of its source address gives its
// source class, then one of its destination address its destination class
// (the destination's wins). Learnt entries carry no class.
void skCosIngressClass(const skDeviceT &device, skFrameT &f);
// The priority a frame's tag leaves with: the one a mark or remark gave
// it; else its traffic class's, once written; else the one it came with.
uint8_t skCosEgressPriority(const skFrameT &f);

// The CoS stage of a policy action on a frame of `bytes` received:
//  - marks: the action's explicit values under its mark flags; or the
//    premarking map's entry for the action's DSCP or the frame's own;
//    or none;
//  - the action's conditioner meters the frame; its remark bits then
//    take the remarking map's entry for the DSCP and the colour, the
//    colour as drop precedence, and the user priority of the traffic
//    class and drop precedence;
//  - a DSCP changed is written into the frame's IP header while DSCP
//    marking is on (switch-wide).
// False when the conditioner drops the frame.
bool skCosApply(skDeviceT &device, const skPceActionT &action, uint32_t bytes, skFrameT &f);

// The DSCP of the frame's IPv4 or IPv6 header; false when it holds no
// sound IP header.
bool skCosDscpRead(const skFrameT &f, uint8_t *dscp);
// The frame's payload copied to the device's buffer with the DSCP set in
// its IP header (ECN bits kept, the IPv4 checksum made again); untouched
// when the frame holds no sound IP header.
void skCosDscpWrite(skDeviceT &device, uint8_t dscp, skFrameT &f);

// ---------------------------------------------------------------- map writes
struct kitCosRecordT;
// The calls below and the test API write the maps through these; false
// for a key or a field out of range (nothing written). A DSCP map's
// record keeps its two further fields as written.
bool skCosRecordValid(const kitCosRecordT &cos);
bool skCosDscpEntryGet(skCosMapT map, uint32_t dscp, uint32_t dropPrecedence, kitCosRecordT *cos);
bool skCosDscpEntrySet(skCosMapT map, uint32_t dscp, uint32_t dropPrecedence, const kitCosRecordT &cos);
bool skCosPriorityByTcDpSet(uint32_t trafficClass, uint32_t dropPrecedence, uint32_t userPriority);
bool skCosClassOfPrioritySet(uint32_t userPriority, uint32_t trafficClass);
bool skCosPriorityOfClassSet(uint32_t trafficClass, uint32_t userPriority);

// Test API: entries of the maps, which the QoS configuration of the
// switch would write (GT_BAD_PARAM for a key or a field out of range).
GT_STATUS SwitchKitTestCosByDscpDpSet(skCosMapT map, uint8_t dscp, uint8_t dropPrecedence, const skCosT &cos);
GT_STATUS SwitchKitTestPriorityByTcDpSet(uint8_t trafficClass, uint8_t dropPrecedence, uint8_t userPriority);

// ---------------------------------------------------------------- the maps as the chip layer writes them
// The kit's CoS record of one map entry: new DSCP, drop precedence (0..2),
// user priority, traffic class, and two fields the model keeps as written.
struct kitCosRecordT {
    uint8_t dscp;
    uint32_t dropPrecedence;
    uint8_t userPriority;
    uint8_t trafficClass;
    uint8_t reserved8;
    uint16_t reserved16;
};
// The traffic class of a tagged frame's 802.1p priority (table 0), and the
// priority a frame of a traffic class leaves with when nothing else gave
// it one.
GT_STATUS gcosSetUserPrio2Tc(uint8_t table, uint8_t userPriority, uint8_t trafficClass);
GT_STATUS gcosSetTc2UserPrio(uint8_t trafficClass, uint8_t userPriority);
// The user priority of (traffic class, drop precedence): the record's.
GT_STATUS coreSetCosByTcDp(uint8_t trafficClass, uint32_t dropPrecedence, const kitCosRecordT &cos);
// A DSCP map's entry (remarking 1: the remarking map; 0: premarking).
GT_STATUS mcosGetCosByDscpDp(uint8_t dscp, uint32_t dropPrecedence, uint32_t remarking, kitCosRecordT *cos);
GT_STATUS mcosSetCosByDscpDp(uint8_t dscp, uint32_t dropPrecedence, const kitCosRecordT &cos, uint32_t remarking);
// A port's default traffic class (the value gcosSetPortDefaultTc sets),
// whether it is forced on every frame of the port, and whether a
// forwarding entry's source or destination class overrides (switch-wide).
GT_STATUS coreSetPortDefaultTc(uint32_t port, uint8_t trafficClass);
GT_STATUS gprtPortOverrideTcEnable(uint32_t port, uint32_t enable);
GT_STATUS gcosSetMacEntryTcOverrideEnable(uint32_t enable);
