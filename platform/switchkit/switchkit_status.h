// Statuses the switch-chip kit answers its callers with. Each is named once
// here; the kit calls, the data path and the tests use these names.
#pragma once

#include <cstdint>

using GT_STATUS = uint32_t;

constexpr GT_STATUS GT_OK = 0x00;
constexpr GT_STATUS GT_FAIL = 0x01;
constexpr GT_STATUS GT_BAD_PARAM = 0x04;
// A caller's list has no room for the answer.
constexpr GT_STATUS GT_NO_SPACE = 0x06;
// The object is in use or not in the state the call needs.
constexpr GT_STATUS GT_BAD_STATE = 0x07;
constexpr GT_STATUS GT_NOT_FOUND = 0x0B;
// The end of a walk (also "no such entry" of the MAC database, 13).
constexpr GT_STATUS GT_NO_MORE = 0x0D;
constexpr GT_STATUS GT_NOT_SUPPORTED = 0x10;
constexpr GT_STATUS GT_MAC_DB_NOT_INITIALISED = 0x11;
constexpr GT_STATUS GT_NOT_INITIALIZED = 0x12;
// No room: a hash chain is full or no memory is left.
constexpr GT_STATUS GT_NO_RESOURCE = 0x13;
// No free traffic conditioner.
constexpr GT_STATUS GT_FULL = 0x14;
constexpr GT_STATUS GT_ALREADY_EXIST = 0x1B;
// A table is full.
constexpr GT_STATUS GT_OUT_OF_CPU_MEM = 0x1C;
// A nested-VLAN setting or a register read failed.
constexpr GT_STATUS GT_HW_ERROR = 0x10017;
