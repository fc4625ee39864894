// SNMP between the units of a stack, shared by its sources: the record
// layouts, the reassembly of messages carried as fragment records, and the
// SNMP host record's callbacks.
#pragma once

#include <cstdint>

#include "stkapi.h"

// Every SNMP record's data carries this tag ("SNMP").
inline constexpr uint32_t SNMP_STK_TAG = 0x534E4D50;

// "SnmpInfo": host id at 0, reserved, the tag at 20.
inline constexpr uint32_t SNMP_STK_INFO_SIZE = 24;
inline constexpr uint32_t SNMP_STK_INFO_TAG_AT = 20;

// "SnmpRequest" / "SnmpResponse" fragments: message id, fragment number
// (1..count), data length, fragment count, reserved, the tag at 32, then
// the data.
inline constexpr uint32_t SNMP_STK_FRAGMENT_HEADER = 36;
inline constexpr uint32_t SNMP_STK_FRAGMENT_TAG_AT = 32;
inline constexpr uint32_t SNMP_STK_FRAGMENT_DATA_MAX = 1024;
inline constexpr uint32_t SNMP_STK_FRAGMENT_SIZE = SNMP_STK_FRAGMENT_HEADER + SNMP_STK_FRAGMENT_DATA_MAX;
// The longest message carried, and so the most fragments one can need.
inline constexpr uint32_t SNMP_STK_MESSAGE_MAX = 2032;
inline constexpr uint32_t SNMP_STK_FRAGMENTS_MAX =
    (SNMP_STK_MESSAGE_MAX + SNMP_STK_FRAGMENT_DATA_MAX - 1) / SNMP_STK_FRAGMENT_DATA_MAX;
// An "SnmpResponse" message: source address, source port, destination
// address, destination port, SNMP message length, then the message.
inline constexpr uint32_t SNMP_STK_RESPONSE_HEADER = 20;

// Pending messages: the aging run's period (ticks of the 100-ms queue), the
// age it adds and the age at which a message is dropped; how many messages
// may be under reassembly at once.
inline constexpr uint32_t SNMP_STK_AGING_TICKS = 50;
inline constexpr uint32_t SNMP_STK_AGING_STEP = 5;
inline constexpr uint32_t SNMP_STK_AGE_MAX = 30;
inline constexpr uint32_t SNMP_STK_PENDING_MAX = 32;

inline uint32_t snmpStkGet32(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

inline void snmpStkPut32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// The message id counter back to 0: the next message sent carries id 1.
void snmpStkMessageIdReset();

// The reassembly (snmpstk_reasm): the pending table emptied and the aging
// timer made; a fragment record received from another unit (1 handled or
// ignored, 0 on a bad tag); every pending message of a host that left
// dropped; the number of messages under reassembly.
void snmpStkReassemblyInit();
uint32_t snmpStkProcessSdrMessageFragment(stkSdrT *record);
void snmpStkPendingDropHost(uint32_t host);
uint32_t snmpStkPendingCountGet();

// The record callbacks of "SnmpInfo" (snmpstk): any unit's record names
// the configured SNMP host; its deletion falls back to another live record
// or to the elected host; the refresh re-originates it.
uint32_t snmpStkProcessInfo(stkSdrT *record);
uint32_t snmpStkDeleteInfo(stkSdrT *record);
void snmpStkRefreshInfo(stkSdrT *record);
// SHOW STACK DATA CONTENT of the three types.
void snmpStkSdrShow(stkSdrT *record, uint32_t handle);
