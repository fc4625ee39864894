// The pieces the master and transit machines, their timers and link events
// share: frame fields, the other ring port, and the INFO texts every handler
// prints for a frame state it does not act on or a domain state it cannot be
// in (zoltstateutil.cpp).
#pragma once

#include <cstdint>
#include <cstring>

#include "zoltint.h"

struct snmpNotifyBindT;
struct snmpOidT;

// The other ring port of port i.
inline uint32_t zoltOtherPort(uint32_t portIndex)
{
    return 1 - portIndex;
}

inline uint8_t zoltFrameType(const uint8_t *frame)
{
    return frame[ZOLT_OFF_TYPE];
}
inline uint8_t zoltFrameState(const uint8_t *frame)
{
    return frame[ZOLT_OFF_STATE];
}
inline const uint8_t *zoltFrameSystemMac(const uint8_t *frame)
{
    return frame + ZOLT_OFF_SYSTEM_MAC;
}
inline const uint8_t *zoltFrameSourceMac(const uint8_t *frame)
{
    return frame + ZOLT_OFF_SA;
}
inline bool zoltMacEqual(const uint8_t *a, const uint8_t *b)
{
    return std::memcmp(a, b, 6) == 0;
}

// The display number of ring port i, as %P prints it.
uint32_t zoltRingPortShown(const zoltDomainT *domain, uint32_t portIndex);

// Message words of the unexpected-state text.
inline constexpr const char *ZOLT_WORD_HEALTH = "Health";
inline constexpr const char *ZOLT_WORD_RING_UP = "RingUp";
inline constexpr const char *ZOLT_WORD_RING_DOWN = "RingDown";
inline constexpr const char *ZOLT_WORD_LINK_DOWN = "LinkDown";

// INFO: the handler met a frame state it does not act on in the domain state
// named by the word ("idle", "complete", "linksup", ...).
void zoltUnexpectedState(const zoltDomainT *domain, const char *handler, const char *message,
                         const char *stateWord, const uint8_t *frame);
// INFO: the handler was called in a state its node type never holds.
void zoltInvalidMasterState(const zoltDomainT *domain, const char *handler);
void zoltInvalidTransitState(const zoltDomainT *domain, const char *handler);
// The master handlers' word for the state: "idle", "complete", "failed".
const char *zoltMasterStateWord(uint8_t state);

// Every blocked ring port opened, each logged as forwarding.
void zoltBlockedPortsOpen(zoltDomainT *domain);

// The notification's binding of variable n (1 to 9) with its last value,
// and the notification's OID (zoltstatemib.cpp).
void zoltMibVariableBind(uint32_t n, snmpNotifyBindT *binding);
void zoltMibNotificationOid(snmpOidT *oid);
