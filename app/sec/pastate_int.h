// What the authenticator machines' and event handlers' files share. The
// machines are one body of code for both kinds of instance (a
// single-supplicant port, an attached supplicant of a multi-supplicant
// port), written over the record type; where the kinds differ the body
// calls one of the overloads below.
#pragma once

#include <cstdint>
#include <cstring>

#include "paint.h"

inline constexpr uint8_t PA_EAP_CODE_REQUEST = 1;
inline constexpr uint8_t PA_EAP_CODE_RESPONSE = 2;
inline constexpr uint8_t PA_EAP_CODE_SUCCESS = 3;
inline constexpr uint8_t PA_EAP_CODE_FAILURE = 4;
inline constexpr uint32_t PA_EAP_HEADER_SIZE = 4;  // code, identifier, length
inline constexpr uint32_t PA_EAPOL_HEADER_SIZE = 4;
inline constexpr uint32_t PA_LOG_SEVERITY_NOTICE = 3;

// The port an instance belongs to, and its kind.
inline paPortT *paSmPort(paPortT *port)
{
    return port;
}
inline paPortT *paSmPort(paAttachedSuppT *attached)
{
    return attached->port;
}
inline uint32_t paSmKind(const paPortT *)
{
    return PA_KIND_PORT;
}
inline uint32_t paSmKind(const paAttachedSuppT *)
{
    return PA_KIND_ATTACHED;
}

// The EAP packet's own length (bytes 2 and 3).
inline uint32_t paEapLength(const uint8_t *eap)
{
    return static_cast<uint32_t>(eap[2]) << 8 | eap[3];
}

// The width a port name is printed with by "%w" in the module's messages:
// the whole name.
inline uint32_t paNameWidth(const char *name)
{
    return static_cast<uint32_t>(std::strlen(name));
}

// 1 when the instance's machines run: an authenticator role, and for a
// port not a multi-supplicant one.
uint32_t paSmRunnable(const paPortT *port);
uint32_t paSmRunnable(const paAttachedSuppT *attached);
// The control the machines act on: the record's while 802.1X is enabled,
// force-authorised while it is not.
uint8_t paSmControl(uint32_t portControl);
// 1 while the instance's interface is up.
uint32_t paSmPortEnabled(uint32_t ifIndex);

// Frames to the supplicant: the group address from a port, the
// supplicant's own MAC from an attached supplicant; each is counted.
void paSmIdentityRequestSend(paPortT *port);
void paSmIdentityRequestSend(paAttachedSuppT *attached);
void paSmEapRequestSend(paPortT *port);
void paSmEapRequestSend(paAttachedSuppT *attached);
void paSmResultSend(paPortT *port, uint8_t code);
void paSmResultSend(paAttachedSuppT *attached, uint8_t code);

// The switch: the port's own state (whole 1: authorised as a whole), or the
// attached supplicant's MAC.
void paSmHwAuthSet(paPortT *port, uint32_t status, uint32_t whole);
void paSmHwAuthSet(paAttachedSuppT *attached, uint32_t status, uint32_t whole);
// The instance leaves the authorised status, or takes it (the attached
// kind's port counts its authorised instances).
void paSmUnauthorise(paPortT *port);
void paSmUnauthorise(paAttachedSuppT *attached);
void paSmAuthorise(paPortT *port);
void paSmAuthorise(paAttachedSuppT *attached);
// Back to the port's own VLAN (the attached kind only once none of the
// port's instances is authorised), and the VLAN before and after an event
// recorded for its log record (the attached kind records the port's).
void paSmVlanRevert(paPortT *port);
void paSmVlanRevert(paAttachedSuppT *attached);
void paSmVlanBefore(paPortT *port);
void paSmVlanBefore(paAttachedSuppT *attached);
void paSmVlanAfter(paPortT *port);
void paSmVlanAfter(paAttachedSuppT *attached);
// Out of the guest VLAN: 1 when the instance was in it.
uint32_t paSmGuestVlanLeave(paPortT *port);
uint32_t paSmGuestVlanLeave(paAttachedSuppT *attached);
// INITIALISE's flush: a switch port's learned and authorised addresses, an
// attached supplicant's MAC (and its deferred deletion stopped).
void paSmAddressesFlush(paPortT *port);
void paSmAddressesFlush(paAttachedSuppT *attached);
// DISCONNECTED's extra step: a port clears the address entries port
// authentication added; an attached supplicant may start its deletion.
void paSmDisconnectedExtra(paPortT *port);
void paSmDisconnectedExtra(paAttachedSuppT *attached);
// 1 when this DISCONNECTED sends its EAP Failure (an attached supplicant's
// first one sends none).
uint32_t paSmFailureDue(paPortT *port);
uint32_t paSmFailureDue(paAttachedSuppT *attached);
// The deferred deletion stopped (attached kind only).
void paSmDeferredStop(paPortT *port);
void paSmDeferredStop(paAttachedSuppT *attached);
// Log records.
void paSmLogAuthSuccess(paPortT *port);
void paSmLogAuthSuccess(paAttachedSuppT *attached);
void paSmLogAuthFailure(paPortT *port);
void paSmLogAuthFailure(paAttachedSuppT *attached);
void paSmLogUnauth(paPortT *port);
void paSmLogUnauth(paAttachedSuppT *attached);
// Messages 306/307 (no answer from the supplicant) and 308/309 (from the
// server), and 303 (logoff).
void paSmNoSuppResponse(paPortT *port);
void paSmNoSuppResponse(paAttachedSuppT *attached);
void paSmNoServerResponse(paPortT *port);
void paSmNoServerResponse(paAttachedSuppT *attached);
void paSmLogoffLog(paPortT *port);
void paSmLogoffLog(paAttachedSuppT *attached);

// Machine runs by record type.
inline void paSmPaeRun(paPortT *port, uint32_t entered)
{
    paAuthPaeRun(port, entered);
}
inline void paSmPaeRun(paAttachedSuppT *attached, uint32_t entered)
{
    paAttAuthPaeRun(attached, entered);
}
inline void paSmBackendRun(paPortT *port, uint32_t entered)
{
    paBackendRun(port, entered);
}
inline void paSmBackendRun(paAttachedSuppT *attached, uint32_t entered)
{
    paAttBackendRun(attached, entered);
}
// The instance's machines after an event.
void paSmMachinesRun(paPortT *port);
void paSmMachinesRun(paAttachedSuppT *attached);
// While the PAE waits in ABORTING for the backend to clear authAbort, the
// backend runs once more: a backend that sent the PAE there itself (a
// timeout) has already left its run.
void paSmSettle(paPortT *port);
void paSmSettle(paAttachedSuppT *attached);

// Timer start with a period (0 counts as one tick), and stop.
void paSmTimerStart(utlTimerT *timer, uint32_t seconds);

// EAPOL-Starts not acted on because the instance had an Access-Request
// out (the Start would abort it and, with the supplicant's next Response,
// send another); counted on the whole device.
extern uint32_t paStartsDropped_g;

// paInstanceLookup with the received packet, which an EAPOL-Start's canned
// answer takes its identifier from (only when the frame holds that byte).
void *paInstanceLookupPacket(uint32_t ifIndex, const uint8_t *mac, uint32_t direction, uint32_t *kind,
                             uint32_t create, const uint8_t *eapol, const switchPktT *packet);

// PACKET debug traces (paevent_trace.cpp), printed when the record's
// debug flags hold PA_DEBUG_PACKET: a received frame at the EAPOL level
// ("No packet" without a header), an EAP packet of `length` bytes held,
// and a frame sent (an EAP packet of the code, type and identifier).
uint32_t paPacketTraceOn(uint8_t debugFlags);
void paTraceRx(uint32_t ifIndex, uint32_t direction, const switchPktT *packet, const uint8_t *eapol);
void paTraceEap(uint32_t ifIndex, uint32_t direction, const uint8_t *eap, uint32_t length);
void paTraceTx(uint32_t ifIndex, uint32_t direction, const uint8_t *mac, uint32_t version, uint8_t code,
               uint8_t type, uint8_t identifier, uint32_t eapLength);
