// The kit's external-driver layer on this board: copies to and from
// packet-processor memory with the processor's DMA channel 0, PCI
// configuration access, the interrupt calls (through the OS layer) and the
// kit's board queries.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

inline constexpr char PSS_VEK_EXT_DRV_VERSION[] = "v1.2a3";
// The most words one DMA read moves (its bounce buffer's size in words).
inline constexpr uint32_t PSS_VEK_EXT_DRV_READ_WORDS_MAX = 256;
// The channel's busy polls of one transfer, a microsecond apart.
inline constexpr uint32_t PSS_VEK_EXT_DRV_DMA_POLLS = 200;

// The layer's initialisation: nothing to do on this board. 0.
GT_STATUS pssVekExtDrvInit();
// Copies the version text into `buffer` (at least 31 bytes): 0; 4 for a
// null buffer.
GT_STATUS pssVekExtDrvVersionGet(char *buffer);

// Reads `words` words from packet-processor address `address` into
// `buffer` in one transfer: 0 done; 1 for a burst other than 2 or 4 words
// or a channel still busy (or failed) after 200 polls, `buffer` untouched.
// More than 256 words is the fatal assertion trap.
GT_STATUS pssVekExtDrvDmaRead(uint32_t address, uint32_t words, uint32_t burstWords, uint32_t *buffer);
// Writes `words` words (whole bursts of 2 or 4) to `address`, one transfer
// per burst: 0 done; 1 for another burst length or a burst the channel did
// not finish (the bursts before it stay written).
GT_STATUS pssVekExtDrvDmaWrite(uint32_t address, const uint32_t *buffer, uint32_t words, uint32_t burstWords);

// The interrupt calls, as the OS layer answers them.
uint32_t pssVekExtDrvIntLockUnlock(uint32_t mode, uint32_t *key);
[[noreturn]] void pssVekExtDrvIntDisable(uint32_t vector);
GT_STATUS pssVekExtDrvIntEnable(uint32_t vector);
GT_STATUS pssVekExtDrvIntConnect(uint32_t vector, void (*routine)(uintptr_t), uintptr_t parameter);
// A crossbar's interrupt arrives through its packet processor: the kit's
// connect of that device's interrupt.
GT_STATUS pssVekExtDrvXbarIntConnect(uint8_t device);

// PCI: the instance-th function (from 0) with the vendor and device ids,
// and configuration words of a function (the kit's bus is the host).
// 0, or 1 not found / failed.
GT_STATUS pssVekExtDrvPciFindDevice(uint16_t vendorId, uint16_t deviceId, uint32_t instance, uint32_t *bus,
                                 uint32_t *device, uint32_t *function);
// Between these, the finds answer from one reading of the buses taken at
// the begin, for a scan that asks for many devices in turn (each find
// otherwise reads every slot of both hosts again); a device that comes or
// goes meanwhile is seen by the finds after the end.
void pssVekExtDrvPciWalkBegin();
void pssVekExtDrvPciWalkEnd();
GT_STATUS pssVekExtDrvPciConfigRead(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
                                 uint32_t *value);
GT_STATUS pssVekExtDrvPciConfigWrite(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
                                  uint32_t value);

// The board's interfaces: 0x10 when either number is 1, else 0.
GT_STATUS pssVekExtDrvBoardIfQuery(uint32_t first, uint32_t second);
// Numbers 1 to 5 become 0 to 4; another number 1 (value left alone); a
// null out pointer 4. The wrapper answers the same.
GT_STATUS pssVekExtDrvNumberConvert(uint32_t number, uint32_t *value);
GT_STATUS pssVekExtDrvNumberConvertGet(uint32_t number, uint32_t *value);

// A fabric adapter's registers, reached through the packet processor whose
// device number is the high byte of the address word. Interface kind 1
// reaches nothing and answers 0.
GT_STATUS pssVekExtDrvFaRegRead(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t *value);
GT_STATUS pssVekExtDrvFaRegWrite(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t value);
GT_STATUS pssVekExtDrvFaRegFieldRead(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t offset,
                                  uint32_t length, uint32_t *value);
GT_STATUS pssVekExtDrvFaRegFieldWrite(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t offset,
                                   uint32_t length, uint32_t value);
