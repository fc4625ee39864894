// The traps raised before 15 s of uptime: held as finished messages, in the
// order raised, and sent when the service releases them. The queue holds
// at most SNMP_TRAP_QUEUE_MAX messages; a further one drops the oldest.
#pragma once

#include <cstdint>

inline constexpr uint32_t SNMP_TRAP_QUEUE_MAX = 100;

// Empty queue, traps not yet released, no drops; messages still held go
// back to the pool.
void snmpTrapQueueInit();
// A copy of the message for the destination (address and UDP port) from
// the source address (0: chosen by IP), held until the release. 1 when
// held, 0 when the pool gave no buffer for it.
uint32_t snmpTrapQueueAdd(uint32_t destination, uint16_t destinationPort, uint32_t source,
                          const uint8_t *data, uint32_t length);
// A finished trap or notification on its way: once the held traps were
// released counted in snmpOutTraps and sent from the source address and
// port, before that held (and sent from the same source port at the
// release).
void snmpTrapOut(uint32_t destination, uint16_t destinationPort, uint32_t source,
                 uint16_t sourcePort, const uint8_t *data, uint32_t length);
// Sends every held message in the order held (each counting snmpOutTraps)
// and notes the release: from then on traps go out at once.
void snmpTrapQueueFlush();
// 1 once the held traps were released.
uint32_t snmpTrapsReleased();
uint32_t snmpTrapQueueCountGet();
// Messages dropped to make room since start.
uint32_t snmpTrapQueueDropCountGet();
