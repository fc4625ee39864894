// The agent's SNMP engine identity: the engine ID (the maker's enterprise
// number with the format octet 3 and the first Ethernet MAC by default),
// the boot count, the engine time and the largest message, and the engine
// file "flash:snmpEngn.sec" that keeps the ID and the boot count across
// restarts. Also the one engine-ID registration that says for which PDU
// types an engine ID is taken as the local one.
#pragma once

#include <cstdint>

inline constexpr char SNMP_ENGINE_FILE[] = "flash:snmpEngn.sec";
inline constexpr uint32_t SNMP_ENGINE_FILE_SIZE = 40;
inline constexpr uint32_t SNMP_ENGINE_ID_MAX = 32;
inline constexpr uint32_t SNMP_ENGINE_ID_MIN = 5;
inline constexpr uint32_t SNMP_ENGINE_ID_DEFAULT_LENGTH = 11;
inline constexpr uint32_t SNMP_ENGINE_MAX_MESSAGE = 1472;
// The PDU-type bits of the local engine ID: Get, GetNext, Set and GetBulk.
inline constexpr uint32_t SNMP_ENGINE_LOCAL_PDUS = 0x2B;

// SNMPv2 error statuses the engine operations return.
inline constexpr uint32_t SNMP_ENGINE_GEN_ERR = 5;
inline constexpr uint32_t SNMP_ENGINE_WRONG_LENGTH = 8;
inline constexpr uint32_t SNMP_ENGINE_INCONSISTENT_VALUE = 12;
// The boots value of an engine that cannot keep its count (RFC 3414): no
// authenticated message is in its time window.
inline constexpr uint32_t SNMP_ENGINE_BOOTS_LATCHED = 2147483647;

// At agent start: empty registration, the default ID, boots 0.
void snmpEngineIdInit();
// Takes ID and boots from the file when it holds exactly 40 octets and a
// length octet of at most 32; else nothing changes.
void snmpEngineFileRead();
// Writes the 40-octet record through a temporary file that takes the
// file's name only when complete; a failure is logged and the older file
// stays. The latched boots value is never written. 1 written, 0 failed.
uint32_t snmpEngineFileWrite();
// Reads the file, counts a boot, writes the file back, registers the local
// ID and restarts the engine time: what enabling the agent does. A boot
// that cannot be written is not counted: boots is latched at
// SNMP_ENGINE_BOOTS_LATCHED, so that no value is ever used twice, and a
// line is logged; the next enable that can write counts on from the last
// boot read from or written to the file (0 when none).
void snmpEngineEnable();
// Empties the local ID's registration: what disabling the agent does.
void snmpEngineDisable();

// The engine ID and its length; genErr for a null argument, else 0.
uint32_t snmpEngineIdGet(const uint8_t **id, uint32_t *length);
// Copies the ID (up to 32 octets) and its length; nothing for a null argument.
void snmpEngineIdCopy(uint8_t *buffer, uint32_t *length);
uint32_t snmpEngineIdIsLocal(const uint8_t *id, uint32_t length);
uint32_t snmpEngineBootsGet();
// Seconds since the engine (re)started.
uint32_t snmpEngineTimeGet();
uint32_t snmpEngineMaxMsgSizeGet();
// Makes the ID the engine's own: 0, or genErr (null), wrongLength (outside
// 5..32), inconsistentValue (all 0x00 or all 0xFF). A new ID deletes every
// USM user, restarts the boots at 1 and the engine time, and is written to
// the file; the ID in force changes nothing.
uint32_t snmpEngineIdSet(const uint8_t *id, uint32_t length);
// Writes the file a change to this ID leaves (the ID, boots 1) before the
// change is made, so that a new ID the flash cannot keep is refused with
// nothing changed: 0 when the file could not be written (logged), else 1;
// an ID that snmpEngineIdSet refuses or keeps as it is writes nothing.
uint32_t snmpEngineIdStore(const uint8_t *id, uint32_t length);
// 1 when the octets are all 0x00 or all 0xFF: never an engine ID.
uint32_t snmpEngineIdIsReserved(const uint8_t *id, uint32_t length);

// The engine-ID registration.
void snmpEngineIdSlotSet(const uint8_t *id, uint32_t length, uint32_t bits);
void snmpEngineIdSlotClear(const uint8_t *id, uint32_t length, uint32_t bits);
// 1 when the registration holds the ID with the bit of the PDU tag's type.
uint32_t snmpEngineIdSlotCheck(const uint8_t *id, uint32_t length, uint32_t pduTag);
