// The STAC LZS process's records, shared by its configuration, job and
// display files.
#pragma once

#include <cstdint>

#include "enco.h"
#include "encolzs.h"
#include "encostac.h"

// One channel's pair of histories in the table of those set aside.
struct encoStacHistoryT {
    uint32_t inUse;
    int32_t owner;  // channel number, -1 when free
    encoLzsCompHistT *comp;
    encoLzsDecompHistT *decomp;
};

// A configured channel.
struct encoStacConfigT {
    uint32_t maxDataLength;
    uint32_t keepHistory;
    encoStacHistoryT *history;
    uint32_t checkType;
    uint8_t encodeSequence;
    uint8_t decodeSequence;
};

// The general counters, in the order of their display.
enum encoStacCounterT : uint32_t {
    STAC_PROC_BAD_JOB_TYPE,
    STAC_PROC_NULL_CONFIG,
    STAC_PROC_NULL_IN,
    STAC_PROC_NULL_OUT,
    STAC_PROC_BAD_MDL,
    STAC_PROC_HW_COMP_FAIL,
    STAC_PROC_SW_COMP_FAIL,
    STAC_PROC_NULL_CHECK,
    STAC_PROC_COMP_GOOD,
    STAC_PROC_HW_DECOMP_FAIL,
    STAC_PROC_SW_DECOMP_FAIL,
    STAC_PROC_CHECK_FAIL,
    STAC_PROC_DECOMP_GOOD,
    STAC_PROC_CONF_E_DONE,
    STAC_PROC_CONF_D_DONE,
    STAC_PROC_RESET_E_DONE,
    STAC_PROC_RESET_D_DONE,
    STAC_PROC_FAIL_RECONFIG,
    STAC_PROC_FAIL_UNKNOWN,
    STAC_CONFIG_NO_RESOURCE,
    STAC_CONFIG_HW_NO_HISTORY,
    STAC_CONFIG_SW_NO_HISTORY,
    STAC_CONFIG_GOOD,
    STAC_DESTROY_NULL_CONFIG,
    STAC_DESTROY_GOOD,
    STAC_GENERAL_COUNTERS,
};

// The coder counters, in the order of their display.
enum encoStacCoderCounterT : uint32_t {
    STAC_COMP_NULL_HIST,
    STAC_COMP_NULL_SOURCE,
    STAC_COMP_NULL_RESULT,
    STAC_COMP_BAD_MDL,
    STAC_COMP_MDL_ABORT,
    STAC_COMP_ERROR,
    STAC_COMP_GOOD,
    STAC_DECOMP_NULL_HIST,
    STAC_DECOMP_NULL_SOURCE,
    STAC_DECOMP_NULL_RESULT,
    STAC_DECOMP_BAD_MDL,
    STAC_DECOMP_MDL_ABORT,
    STAC_DECOMP_DEST_EXHAUST,
    STAC_DECOMP_EOC_MISSING,
    STAC_DECOMP_ERROR,
    STAC_DECOMP_GOOD,
    STAC_RESET_NULL_HIST,
    STAC_RESET_DECOMP_NULL_HIST,
    STAC_RESET_DECOMP_GOOD,
    STAC_RESET_DECOMP_ERROR,
    STAC_DUMMY_COMP_NULL_HIST,
    STAC_DUMMY_COMP_ERROR,
    STAC_DUMMY_COMP_GOOD,
    STAC_SET_SPEED_BAD,
    STAC_ALLOC_BAD_CHANNELS,
    STAC_ALLOC_NOT_CONTIGUOUS,
    STAC_ALLOC_TOO_SHORT,
    STAC_ALLOC_GOOD,
    STAC_CODER_COUNTERS,
};

extern uint32_t encoStacCounters_g[STAC_GENERAL_COUNTERS];
extern uint32_t encoStacCoderCounters_g[STAC_CODER_COUNTERS];

uint32_t encoStacConfigure(uint32_t channel, const encoChannelConfigT *request, void **configOut);
void encoStacDestroy(void *config);
uint32_t encoStacProcess(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output,
                         encoPacketT *param);
void encoStacChannelShow(uint32_t handle, const void *config);
void encoStacCountersShow(uint32_t handle);
void encoStacCountersClear();

// The coder on one packet: 1 done (the output's length set), 0 failed and
// counted; room is what the output may take.
uint32_t encoStacCompress(encoStacHistoryT *pair, const encoPacketT *input, encoPacketT *output, uint32_t room,
                          uint32_t keepHistory);
uint32_t encoStacDecompress(encoStacHistoryT *pair, const encoPacketT *input, encoPacketT *output,
                            uint32_t room, uint32_t keepHistory);
void encoStacCompResetHistory(encoStacHistoryT *pair);
