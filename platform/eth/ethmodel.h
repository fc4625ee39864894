// Models of the CPU's own Ethernet controllers: the TSECs of the processor
// with their gigabit PHYs, the FEC with its PHY, and the board register
// bytes that hold the PHYs in reset. As on the real unit the application
// drives them itself: each access to a register is a call into the model
// (never a plain store into the mapped "ccsrbar" region), so the model sees
// every access in order. Each controller runs its wire on a thread of its
// own; it moves frames by DMA on its descriptor rings in the buffer pool and
// raises its interrupt vectors through the routine it is given.
//
// Register addresses are the physical ones of the processor's memory map:
// TSEC1 at 0xFF724000, TSEC2 at 0xFF725000 (offsets as the reference manual
// gives them), the FEC at 0xFF000E00 and the board register bytes. A read
// of an address no model holds answers 0; a write there is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board_description.h"

// ------------------------------------------------------- register access

// 32-bit register accesses by physical address, for the drivers.
uint32_t EthModelRead32(uint32_t address);
void EthModelWrite32(uint32_t address, uint32_t value);
// Board register bytes (the PHY reset byte and its neighbours): a byte
// reads what was last written to it, 0xFF before that.
uint8_t EthModelRead8(uint32_t address);
void EthModelWrite8(uint32_t address, uint8_t value);

// The register blocks and board bytes the models answer at.
inline constexpr uint32_t ETH_MODEL_TSEC1_BASE = 0xFF724000;
inline constexpr uint32_t ETH_MODEL_TSEC2_BASE = 0xFF725000;
inline constexpr uint32_t ETH_MODEL_TSEC_BLOCK_SIZE = 0x1000;
inline constexpr uint32_t ETH_MODEL_FEC_BASE = 0xFF000E00;
inline constexpr uint32_t ETH_MODEL_FEC_BLOCK_SIZE = 0x200;
// TSEC register offsets in a block, as the reference manual names them.
inline constexpr uint32_t ETH_TSEC_IEVENT = 0x010;
inline constexpr uint32_t ETH_TSEC_IMASK = 0x014;
inline constexpr uint32_t ETH_TSEC_EDIS = 0x018;
inline constexpr uint32_t ETH_TSEC_ECNTRL = 0x020;
inline constexpr uint32_t ETH_TSEC_MINFLR = 0x024;
inline constexpr uint32_t ETH_TSEC_PTV = 0x028;
inline constexpr uint32_t ETH_TSEC_DMACTRL = 0x02C;
inline constexpr uint32_t ETH_TSEC_TBIPA = 0x030;
inline constexpr uint32_t ETH_TSEC_FIFO_TX_THR = 0x08C;
inline constexpr uint32_t ETH_TSEC_FIFO_TX_STARVE = 0x098;
inline constexpr uint32_t ETH_TSEC_FIFO_TX_STARVE_SHUTOFF = 0x09C;
inline constexpr uint32_t ETH_TSEC_TCTRL = 0x100;
inline constexpr uint32_t ETH_TSEC_TSTAT = 0x104;
inline constexpr uint32_t ETH_TSEC_TXIC = 0x110;
inline constexpr uint32_t ETH_TSEC_TBPTR = 0x184;
inline constexpr uint32_t ETH_TSEC_TBASE = 0x204;
inline constexpr uint32_t ETH_TSEC_RCTRL = 0x300;
inline constexpr uint32_t ETH_TSEC_RSTAT = 0x304;
inline constexpr uint32_t ETH_TSEC_RXIC = 0x310;
inline constexpr uint32_t ETH_TSEC_MRBLR = 0x340;
inline constexpr uint32_t ETH_TSEC_RBPTR = 0x384;
inline constexpr uint32_t ETH_TSEC_RBASE = 0x404;
inline constexpr uint32_t ETH_TSEC_MACCFG1 = 0x500;
inline constexpr uint32_t ETH_TSEC_MACCFG2 = 0x504;
inline constexpr uint32_t ETH_TSEC_MAXFRM = 0x510;
inline constexpr uint32_t ETH_TSEC_MIIMCFG = 0x520;
inline constexpr uint32_t ETH_TSEC_MIIMCOM = 0x524;
inline constexpr uint32_t ETH_TSEC_MIIMADD = 0x528;
inline constexpr uint32_t ETH_TSEC_MIIMCON = 0x52C;
inline constexpr uint32_t ETH_TSEC_MIIMSTAT = 0x530;
inline constexpr uint32_t ETH_TSEC_MIIMIND = 0x534;
inline constexpr uint32_t ETH_TSEC_MACSTNADDR1 = 0x540;
inline constexpr uint32_t ETH_TSEC_MACSTNADDR2 = 0x544;
inline constexpr uint32_t ETH_TSEC_STATS_FIRST = 0x680;  // the statistics counters
inline constexpr uint32_t ETH_TSEC_RDRP = 0x6DC;
inline constexpr uint32_t ETH_TSEC_STATS_LAST = 0x734;
inline constexpr uint32_t ETH_TSEC_CAM1 = 0x738;
inline constexpr uint32_t ETH_TSEC_CAM2 = 0x73C;
inline constexpr uint32_t ETH_TSEC_IADDR0 = 0x800;  // IADDR0-7
inline constexpr uint32_t ETH_TSEC_GADDR0 = 0x880;  // GADDR0-7
inline constexpr uint32_t ETH_TSEC_ATTR = 0xBF8;
inline constexpr uint32_t ETH_TSEC_ATTRELI = 0xBFC;

// FEC register offsets in its block.
inline constexpr uint32_t ETH_FEC_ADDR_LOW = 0x000;
inline constexpr uint32_t ETH_FEC_ADDR_HIGH = 0x004;
inline constexpr uint32_t ETH_FEC_HASH_TABLE_HIGH = 0x008;
inline constexpr uint32_t ETH_FEC_HASH_TABLE_LOW = 0x00C;
inline constexpr uint32_t ETH_FEC_R_DES_START = 0x010;
inline constexpr uint32_t ETH_FEC_X_DES_START = 0x014;
inline constexpr uint32_t ETH_FEC_R_BUFF_SIZE = 0x018;
inline constexpr uint32_t ETH_FEC_ECNTRL = 0x040;
inline constexpr uint32_t ETH_FEC_IEVENT = 0x044;
inline constexpr uint32_t ETH_FEC_IMASK = 0x048;
inline constexpr uint32_t ETH_FEC_IVEC = 0x04C;
inline constexpr uint32_t ETH_FEC_R_DES_ACTIVE = 0x050;
inline constexpr uint32_t ETH_FEC_X_DES_ACTIVE = 0x054;
inline constexpr uint32_t ETH_FEC_MII_DATA = 0x080;
inline constexpr uint32_t ETH_FEC_MII_SPEED = 0x084;
inline constexpr uint32_t ETH_FEC_R_BOUND = 0x0CC;
inline constexpr uint32_t ETH_FEC_R_FSTART = 0x0D0;
inline constexpr uint32_t ETH_FEC_X_WMRK = 0x0E4;
inline constexpr uint32_t ETH_FEC_X_FSTART = 0x0EC;
inline constexpr uint32_t ETH_FEC_FUN_CODE = 0x134;
inline constexpr uint32_t ETH_FEC_R_CNTRL = 0x144;
inline constexpr uint32_t ETH_FEC_R_HASH = 0x148;
inline constexpr uint32_t ETH_FEC_X_CNTRL = 0x184;

// The FEC's interrupt vector (frame received and MII events); the TSECs
// raise the vectors of the board's Ethernet configuration (TSEC1 0x2D
// transmit, 0x2E receive, 0x32 error; TSEC2 0x33, 0x34, 0x38) and their
// PHYs theirs (0x40 on board 255; 1 and 2 on the two-TSEC boards).
inline constexpr uint32_t ETH_MODEL_FEC_VECTOR = 0x3A;

// ------------------------------------------------------------ the models

enum class ethModelStatusT : uint8_t { Ok, BadParam, Fail };

// The controllers a board may carry, in the order of the description's
// "ethernet" section.
enum class ethModelControllerT : uint8_t { Tsec1, Tsec2, Fec };
inline constexpr uint32_t ETH_MODEL_CONTROLLERS = BOARD_ETHERNET_PORTS;

// What the models need of the application: the buffer pool's translation
// of the physical addresses in the TSECs' descriptors and registers, the
// pool's place for the FEC, and the raise of an interrupt vector (called from a model's thread; the vector is masked
// at the interrupt controller until the application enables it again).
// The FEC sees the buffer pool at bus address ETH_MODEL_FEC_WINDOW: a bus
// address a is the host's fecPoolBase + (a - ETH_MODEL_FEC_WINDOW).
inline constexpr uint32_t ETH_MODEL_FEC_WINDOW = 0x04000000;
struct ethModelHostT {
    bool (*physToVirt)(uintptr_t physicalAddress, uintptr_t *virtualAddress);
    void (*irqRaise)(uint32_t vector);
    uintptr_t fecPoolBase;
    uintptr_t fecPoolSize;
};

// Forgets the models and makes the controllers of the board type: board
// 255 (and 0x118, 0x10E, 0x10F) TSEC1 with its PHY at MII address 1;
// 0xF0, 0xF1, 0xF2 and 0x115 TSEC1 and TSEC2 with PHYs 0x11 and 0x13; the
// FEC boards the FEC with its PHY at address 31. Every wire starts as
// "none". Ok; BadParam for a board without such controllers (no model is
// made; every register then reads 0).
ethModelStatusT EthModelCreate(uint32_t boardType, const ethModelHostT &host);
// Attaches a controller's wire ("none", "tap:NAME", "if:NAME" or "slirp"),
// closing the one it had. Ok; BadParam for a controller the board lacks; Fail with the reason (the wire stays "none").
// A slirp wire writes one line on standard error per forward, bound or not
// set up with the reason; a forward that cannot be bound is not a failure.
ethModelStatusT EthModelAttach(ethModelControllerT controller, const boardEthernetPortT &port,
                               std::string *reason);
// The address from which a controller's user-mode wire brings the
// connections of its host forwards: libslirp's own host on the wire's
// network, which every host user shares. Ok with it; BadParam for a
// controller the board lacks, Fail for a wire of another kind.
ethModelStatusT EthModelForwardSourceGet(ethModelControllerT controller, uint32_t *address);
// EthModelCreate for the description's main board type, then EthModelAttach
// for each controller it has, as its "ethernet" section says. Ok; BadParam
// for a board without controllers; Fail with the reasons of the wires that
// could not be attached (those stay "none", the others are attached).
ethModelStatusT EthModelFromBoard(const boardDescriptionT &board, const ethModelHostT &host,
                                  std::string *reason);
// Starts each controller's thread. Until then frames wait on the wires.
ethModelStatusT EthModelStart();
// Stops the threads and closes every wire (slirp's forwards go with it).
void EthModelStop();

// ----------------------------------------------------------- for tests

// A frame arrives at the controller as if off its wire (without its FCS),
// on the caller's thread.
ethModelStatusT EthModelWireReceive(ethModelControllerT controller, const uint8_t *frame,
                                    uint32_t length);
// Every frame the controller sends (without its FCS, as the wire gets it)
// is also handed to the routine; null removes it.
using ethModelWireTapT = void (*)(void *context, const uint8_t *frame, uint32_t length);
ethModelStatusT EthModelWireTap(ethModelControllerT controller, ethModelWireTapT tap,
                                void *context);
// The link the PHY sees, where the wire has none of its own to follow.
ethModelStatusT EthModelLinkSet(ethModelControllerT controller, bool up);

// The link partner's abilities (default: everything up to 1000 full).
inline constexpr uint32_t ETH_MODEL_PARTNER_10_HALF = 0x01;
inline constexpr uint32_t ETH_MODEL_PARTNER_10_FULL = 0x02;
inline constexpr uint32_t ETH_MODEL_PARTNER_100_HALF = 0x04;
inline constexpr uint32_t ETH_MODEL_PARTNER_100_FULL = 0x08;
inline constexpr uint32_t ETH_MODEL_PARTNER_1000_HALF = 0x10;
inline constexpr uint32_t ETH_MODEL_PARTNER_1000_FULL = 0x20;
inline constexpr uint32_t ETH_MODEL_PARTNER_AUTONEG = 0x40;
inline constexpr uint32_t ETH_MODEL_PARTNER_ALL = 0x7F;
ethModelStatusT EthModelPartnerSet(ethModelControllerT controller, uint32_t abilities);

// Faults a test injects. The frame faults hit one frame: the one after
// `skip` further frames in that direction. The held faults last until
// cleared (EthModelFaultClear).
enum class ethModelFaultT : uint8_t {
    LateCollision,   // transmit: the frame fails with a late collision
    Underrun,        // transmit: the frame fails with an underrun
    CrcError,        // receive: the frame arrives with a CRC error
    Overrun,         // receive: the frame arrives with an overrun
    TransmitStall,   // held: the transmitter sends nothing
    NoDescriptors,   // held: receive finds no empty descriptor
};
ethModelStatusT EthModelFaultInject(ethModelControllerT controller, ethModelFaultT fault,
                                    uint32_t skip);
ethModelStatusT EthModelFaultClear(ethModelControllerT controller);

// The model's log of what the driver did that a reader of the model cares
// about (graceful stops, soft resets, ring bases, MAC and PHY mode writes),
// one line each, oldest first; taking it empties it. With
// QUILLON_ETH_MODEL_LOG set (not "0") each line also goes to standard error.
std::vector<std::string> EthModelLogTake();
