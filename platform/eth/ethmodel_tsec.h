// The TSEC's register bits and descriptor bits, as the model uses them.
// Internal to the models.
#pragma once

#include <cstdint>

#include "ethmodel_int.h"

inline constexpr uint32_t TSEC_IEVENT_BSY = 0x20000000;
inline constexpr uint32_t TSEC_IEVENT_RXC = 0x40000000;
inline constexpr uint32_t TSEC_IEVENT_GTSC = 0x02000000;
inline constexpr uint32_t TSEC_IEVENT_TXC = 0x00800000;
inline constexpr uint32_t TSEC_IEVENT_TXE = 0x00400000;
inline constexpr uint32_t TSEC_IEVENT_TXB = 0x00200000;
inline constexpr uint32_t TSEC_IEVENT_TXF = 0x00100000;
inline constexpr uint32_t TSEC_IEVENT_LC = 0x00040000;
inline constexpr uint32_t TSEC_IEVENT_XFUN = 0x00010000;
inline constexpr uint32_t TSEC_IEVENT_RXB0 = 0x00008000;
inline constexpr uint32_t TSEC_IEVENT_GRSC = 0x00000100;
inline constexpr uint32_t TSEC_IEVENT_RXF0 = 0x00000080;
// The events of the transmit and receive vectors; the rest raise the error
// vector.
inline constexpr uint32_t TSEC_EVENTS_TRANSMIT = TSEC_IEVENT_TXC | TSEC_IEVENT_TXB | TSEC_IEVENT_TXF;
inline constexpr uint32_t TSEC_EVENTS_RECEIVE = TSEC_IEVENT_RXC | TSEC_IEVENT_RXB0 | TSEC_IEVENT_RXF0;

inline constexpr uint32_t TSEC_ECNTRL_CLRCNT = 0x4000;
inline constexpr uint32_t TSEC_DMACTRL_GRS = 0x10;
inline constexpr uint32_t TSEC_DMACTRL_GTS = 0x08;
inline constexpr uint32_t TSEC_TSTAT_THLT = 0x80000000;
inline constexpr uint32_t TSEC_RSTAT_QHLT = 0x00800000;
inline constexpr uint32_t TSEC_RCTRL_PROM = 0x08;
inline constexpr uint32_t TSEC_MACCFG1_SOFT_RESET = 0x80000000;
inline constexpr uint32_t TSEC_MACCFG1_LOOPBACK = 0x100;
inline constexpr uint32_t TSEC_MACCFG1_RX_EN = 0x04;
inline constexpr uint32_t TSEC_MACCFG1_TX_EN = 0x01;
inline constexpr uint32_t TSEC_MACCFG2_PAD_CRC = 0x04;
inline constexpr uint32_t TSEC_MIIMCFG_RESET = 0x80000000;
inline constexpr uint32_t TSEC_MIIMCOM_READ = 0x1;
inline constexpr uint32_t TSEC_MIIMIND_NOT_VALID = 0x4;

// Buffer descriptors: status (16 bits), length (16 bits), address (32 bits).
inline constexpr uint32_t TSEC_BD_SIZE = 8;
inline constexpr uint16_t TSEC_TXBD_READY = 0x8000;
inline constexpr uint16_t TSEC_TXBD_WRAP = 0x2000;
inline constexpr uint16_t TSEC_TXBD_INTERRUPT = 0x1000;
inline constexpr uint16_t TSEC_TXBD_LAST = 0x0800;
inline constexpr uint16_t TSEC_TXBD_CRC = 0x0400;
inline constexpr uint16_t TSEC_TXBD_LATE_COLLISION = 0x0080;
inline constexpr uint16_t TSEC_TXBD_UNDERRUN = 0x0002;
// What the transmitter writes back: every status bit but these is its own.
inline constexpr uint16_t TSEC_TXBD_WRITTEN = 0x02FF;
inline constexpr uint16_t TSEC_RXBD_EMPTY = 0x8000;
inline constexpr uint16_t TSEC_RXBD_WRAP = 0x2000;
inline constexpr uint16_t TSEC_RXBD_INTERRUPT = 0x1000;
inline constexpr uint16_t TSEC_RXBD_LAST = 0x0800;
inline constexpr uint16_t TSEC_RXBD_FIRST = 0x0400;
inline constexpr uint16_t TSEC_RXBD_BROADCAST = 0x0080;
inline constexpr uint16_t TSEC_RXBD_MULTICAST = 0x0040;
inline constexpr uint16_t TSEC_RXBD_TOO_LONG = 0x0020;
inline constexpr uint16_t TSEC_RXBD_CRC = 0x0004;
inline constexpr uint16_t TSEC_RXBD_OVERRUN = 0x0002;
inline constexpr uint16_t TSEC_RXBD_TRUNCATED = 0x0001;

// Statistics the model keeps.
inline constexpr uint32_t TSEC_STAT_RBYT = 0x69C;
inline constexpr uint32_t TSEC_STAT_RPKT = 0x6A0;
inline constexpr uint32_t TSEC_STAT_RFCS = 0x6A4;
inline constexpr uint32_t TSEC_STAT_RMCA = 0x6A8;
inline constexpr uint32_t TSEC_STAT_RBCA = 0x6AC;
inline constexpr uint32_t TSEC_STAT_RUND = 0x6CC;
inline constexpr uint32_t TSEC_STAT_ROVR = 0x6D0;
inline constexpr uint32_t TSEC_STAT_TBYT = 0x6E0;
inline constexpr uint32_t TSEC_STAT_TPKT = 0x6E4;
inline constexpr uint32_t TSEC_STAT_TMCA = 0x6E8;
inline constexpr uint32_t TSEC_STAT_TBCA = 0x6EC;
inline constexpr uint32_t TSEC_STAT_TLCL = 0x704;
inline constexpr uint32_t TSEC_STAT_TUND = 0x728;

// Sets events in IEVENT and raises the vectors of those unmasked.
void EthModelTsecEvent(ethModelControllerStateT *controller, uint32_t events);
// Whether the receive filter takes a frame to this destination.
bool EthModelTsecFilterAccepts(ethModelControllerStateT *controller, const uint8_t *destination);
