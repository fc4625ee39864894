// What the DES process's files share: the channel configuration record, the
// schedule buffer's slots and the process's counters.
#pragma once

#include <cstdint>

#include "encodes.h"
#include "encoint.h"

// One direction's keys and its live chaining values (IV1..IV3).
struct encoDesContextT {
    uint8_t keys[3][ENCO_DES_BLOCK];
    uint8_t ivs[3][ENCO_DES_BLOCK];
};

// The slots of a channel's schedule buffer: encode K1 (encryption), K2
// (decryption), K3 (encryption); decode K1 (decryption), K2 (encryption),
// K3 (decryption). A DES-MAC channel's decode K1 is an encryption schedule
// (the MAC is recomputed, not inverted); two-key channels leave K3 empty.
inline constexpr uint32_t ENCO_DES_SCHEDULES = 6;
inline constexpr uint32_t ENCO_DES_DECODE_SLOTS = 3;
struct encoDesSchedulesT {
    encoDesScheduleT slot[ENCO_DES_SCHEDULES];
};

// A DES or 3DES channel's configuration, from the process's free list.
struct encoDesConfigT {
    uint32_t desType;      // ENCO_DES_TYPE_*
    uint32_t ivType;       // ENCO_DES_IV_*
    uint32_t noHistory;    // non-zero: IVs set again before every packet
    uint32_t channelType;  // ENCO_CHANNEL_*
    encoDesContextT encode;
    encoDesContextT decode;
    encoDesSchedulesT *schedules;
};

// The process's counters, in the order of their display.
struct encoDesCountersT {
    uint32_t configGood, configBad, badBuffer, badAlign, badLength, nohistory, desJobs, des3Key2Jobs,
        des3InnerJobs, des3OuterJobs, noHistJobs, desMacJobs, badDesType, badJobType;
    uint32_t unknownJob, error, reset, confNotDes, commWaitTimeOut, dataInnWaitTimeOut, dataOutWaitTimeOut;
    uint32_t goodDecrypt, goodEncrypt, badDecrypt, badEncrypt;
};
extern encoDesCountersT encoDesCounters_g;

// The process operations the engine calls for ids 4 and 5.
uint32_t encoDesConfigure(uint32_t channel, const encoChannelConfigT *request, void **configOut);
void encoDesDestroy(void *config);
uint32_t encoDesProcess(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output,
                        encoPacketT *param);
void encoDesChannelShow(uint32_t handle, const void *config);
void encoDesCountersShow(uint32_t handle);
void encoDesCountersClear();

// Builds the schedules of one direction (ENCO_DES_ENCRYPT for encode,
// ENCO_DES_DECRYPT for decode) from its context's keys, by DES type: K1;
// K1 and K2 (two-key); K1, K2 and K3. FALSE for a DES type without
// schedules to rebuild (the MAC, or none known) on re-key.
bool encoDesSchedulesBuild(encoDesConfigT *config, uint32_t direction);
