// The logical interface tables of the model as the chip layer's displays
// read them: each packet processor's internal input LIF table (one 4-word
// entry per port, derived from the port's LIF unless a test set the words),
// the ports' external input LIF ranges, and whether the output LIF list
// exists. Tests set entries and make single table reads fail.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "switchkit_status.h"

// Where the internal input LIF table lies in a device's table space, and the
// bytes of one entry.
constexpr uint32_t SWITCHKIT_INLIF_TABLE_BASE = 0x06400000;
constexpr uint32_t SWITCHKIT_INLIF_ENTRY_BYTES = 16;

using switchKitLifWordsT = std::array<uint32_t, 4>;

// The address of port `port`'s internal input LIF entry; GT_BAD_PARAM for a
// device not created, a port at or above its port count or a null out.
GT_STATUS coreInLifEntryAddressGet(uint8_t device, uint8_t port, uint32_t *address);
// Reads `count` words of a device's table space from `address`: the words of
// the internal input LIF entries it covers. GT_BAD_PARAM for a device not
// created, an address outside the table or a null out; GT_HW_ERROR for a
// read that covers an address a test made fail.
GT_STATUS coreDevTableRead(uint8_t device, uint32_t address, uint32_t count, uint32_t *words);

// A port's external input LIF mode: 1 (none) unless a test gave the port an
// external range, then 0.
GT_STATUS inlifPortModeGet(uint8_t device, uint8_t port, uint32_t *mode);
// The VLAN range of a port's external input LIF; GT_NOT_FOUND without one.
GT_STATUS inlifExtRangeGet(uint8_t device, uint8_t port, uint16_t *minVid, uint16_t *maxVid);
// Entry `index` (VLAN minVid + index) of a port's external table;
// GT_NOT_FOUND outside the entries the test gave.
GT_STATUS inlifExtEntryRead(uint8_t device, uint8_t port, uint32_t index, switchKitLifWordsT *words);

// GT_OK once the logical-interface library is initialised (the output LIF
// list exists), GT_NOT_INITIALIZED before.
GT_STATUS linkLayerOutLifListCheck();

// Test hooks, all forgotten by SwitchKitBoardCreate.
void SwitchKitInLifEntrySet(uint8_t device, uint8_t port, const switchKitLifWordsT &words);
void SwitchKitTableReadFailSet(uint8_t device, uint32_t address);
void SwitchKitExtInLifSet(uint8_t device, uint8_t port, uint16_t minVid, uint16_t maxVid,
                          const std::vector<switchKitLifWordsT> &entries);
void SwitchKitLifTablesClear();
