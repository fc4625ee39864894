// The Ethernet controller models' records and the routines their files
// share. Internal to the models.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ethmodel.h"

struct switchKitAttachmentT;
struct ethModelSlirpWireT;

// ------------------------------------------------------------------ PHYs

// Speeds as the PHY's status register codes them.
inline constexpr uint8_t ETH_MODEL_SPEED_10 = 0;
inline constexpr uint8_t ETH_MODEL_SPEED_100 = 1;
inline constexpr uint8_t ETH_MODEL_SPEED_1000 = 2;

enum class ethModelPhyKindT : uint8_t {
    Gigabit,     // the TSECs' PHYs
    Fast7810,    // the FEC's PHY of identifier 0x7810
    Fast0022,    // the FEC's PHY of identifier 0x0022
};

struct ethModelPhyT {
    ethModelPhyKindT kind = ethModelPhyKindT::Gigabit;
    uint8_t address = 0;
    bool silent = true;          // in reset: answers no MII cycle
    uint32_t irqVector = 0;      // 0: no interrupt line
    uint32_t partner = ETH_MODEL_PARTNER_ALL;
    bool wireUp = false;         // the wire's carrier
    std::array<uint16_t, 32> regs{};
    std::array<uint16_t, 32> extended{};  // reached through 29 and 30
    uint16_t partnerPage1 = 0;   // register 5 with page 1 selected
    // The resolved link.
    bool linkUp = false;
    uint8_t speed = ETH_MODEL_SPEED_10;
    bool fullDuplex = false;
    bool irqAsserted = false;
};

// Loads the registers' values after a reset and resolves the link.
void EthModelPhyReset(ethModelPhyT *phy);
uint16_t EthModelPhyRead(ethModelPhyT *phy, uint32_t reg);
void EthModelPhyWrite(ethModelPhyT *phy, uint32_t reg, uint16_t value);
// Resolves the link from the wire, the control register and the partner,
// noting changes in the interrupt status; raises the PHY's vector when an
// enabled change is pending.
void EthModelPhyResolve(ethModelPhyT *phy);
// The PHY loops frames back to its MAC.
bool EthModelPhyLoopback(const ethModelPhyT *phy);

// ------------------------------------------------------------- the TSEC

struct ethModelFaultsT {
    std::array<int64_t, 4> skip{-1, -1, -1, -1};  // by frame fault; -1: none armed
    bool transmitStall = false;
    bool noDescriptors = false;
};

struct ethModelTsecT {
    uint32_t base = 0;
    uint32_t vectorBase = 0;
    std::array<uint32_t, ETH_MODEL_TSEC_BLOCK_SIZE / 4> regs{};
    ethModelPhyT *phy = nullptr;  // the controller's own PHY
};

// ------------------------------------------------------------- the FEC

struct ethModelFecT {
    std::array<uint32_t, ETH_MODEL_FEC_BLOCK_SIZE / 4> regs{};
    uint32_t rxIndex = 0;  // descriptors from R_DES_START
    uint32_t txIndex = 0;  // descriptors from X_DES_START
    ethModelPhyT *phy = nullptr;
};

// ------------------------------------------------------------ the wires

struct ethModelWireT {
    boardEthernetAttachKindT kind = boardEthernetAttachKindT::None;
    switchKitAttachmentT *attachment = nullptr;  // tap: and if:
    ethModelSlirpWireT *slirp = nullptr;
    ethModelWireTapT tap = nullptr;
    void *tapContext = nullptr;
};

struct ethModelControllerStateT {
    bool present = false;
    ethModelControllerT which = ethModelControllerT::Tsec1;
    ethModelTsecT tsec;
    ethModelFecT fec;
    ethModelFaultsT faults;
    ethModelWireT wire;
    std::thread thread;
    int kickFd = -1;         // an eventfd: transmit work or stop
    std::atomic<bool> stopping{false};
    // Frames sent and not yet on the wire: the controller's thread takes
    // them (at once in step mode).
    std::deque<std::vector<uint8_t>> outgoing;
};

struct ethModelT {
    // Stops the controllers' threads still running when the process ends.
    ~ethModelT();
    std::recursive_mutex lock;
    int depth = 0;                  // nesting of the lock's holder
    std::vector<uint32_t> raises;   // vectors to raise once the lock is left
    ethModelHostT host{};
    uint32_t boardType = 0;
    bool running = false;
    std::array<ethModelControllerStateT, ETH_MODEL_CONTROLLERS> controllers;
    std::vector<std::unique_ptr<ethModelPhyT>> tsecPhys;  // on TSEC1's MII bus
    ethModelPhyT fecPhy;
    uint32_t phyResetRegister = 0;  // the board byte that holds the PHYs in reset
    uint8_t phyResetValue = 0;      // written to start the pulse; its complement ends it
    bool phyResetStarted = false;
    std::vector<std::pair<uint32_t, uint8_t>> boardBytes;  // the board bytes written
    std::deque<std::string> log;
    bool logToStderr = false;
};
extern ethModelT ethModel_g;

// Holds the model's lock; raises the vectors noted meanwhile once the
// outermost holder leaves it, so no interrupt handler runs under it.
class ethModelLockT {
public:
    ethModelLockT();
    ~ethModelLockT();
    ethModelLockT(const ethModelLockT &) = delete;
    ethModelLockT &operator=(const ethModelLockT &) = delete;
};
// Notes a vector to raise (under the lock). A line is raised when an
// enabled event newly asserts it; the interrupt controller latches a raise
// that meets the masked vector, so none is raised twice.
void EthModelIrqNote(uint32_t vector);
// Appends a line to the model's log (under the lock); the ring keeps the
// latest lines.
void EthModelLog(const std::string &line);
// "tsec1", "tsec2", "fec".
const char *EthModelControllerName(ethModelControllerT controller);

// DMA: the host's view of a physical address, with room for length bytes;
// null outside the buffer pool.
uint8_t *EthModelDmaMap(uint32_t physicalAddress, uint32_t length);
// The DMA engines' accesses to the pool: big-endian descriptor fields, and
// buffers copied in (appended) and out.
uint16_t EthModelDmaLoad16(const uint8_t *at);
uint32_t EthModelDmaLoad32(const uint8_t *at);
void EthModelDmaStore16(uint8_t *at, uint16_t value);
void EthModelDmaCopyIn(std::vector<uint8_t> *to, const uint8_t *from, uint32_t length);
void EthModelDmaCopyOut(uint8_t *to, const std::vector<uint8_t> &from);
// The Ethernet FCS of a frame, as the wire carries it (little-endian).
uint32_t EthModelFcs(const uint8_t *frame, uint32_t length);
// The reflected CRC-32 of the filters: initial all ones, no final inversion.
uint32_t EthModelFilterCrc(const uint8_t *address);

// A frame fault armed for the next frame: true (and disarmed) when it hits.
bool EthModelFaultHits(ethModelControllerStateT *controller, ethModelFaultT fault);

// The TSEC (ethmodel_tsec*.cpp).
uint32_t EthModelTsecRead(ethModelControllerStateT *controller, uint32_t offset);
void EthModelTsecWrite(ethModelControllerStateT *controller, uint32_t offset, uint32_t value);
// Sends what the ring holds ready (the model's thread, or the writer's in
// step mode).
void EthModelTsecTransmit(ethModelControllerStateT *controller);
// A frame off the wire (without its FCS).
void EthModelTsecReceive(ethModelControllerStateT *controller, const uint8_t *frame,
                         uint32_t length);
// The MII management bus of TSEC1: the PHY at an address, or null.
ethModelPhyT *EthModelTsecPhyAt(uint32_t address);

// The FEC (ethmodel_fec*.cpp).
uint32_t EthModelFecRead(ethModelControllerStateT *controller, uint32_t offset);
void EthModelFecWrite(ethModelControllerStateT *controller, uint32_t offset, uint32_t value);
void EthModelFecTransmit(ethModelControllerStateT *controller);
void EthModelFecReceive(ethModelControllerStateT *controller, const uint8_t *frame,
                        uint32_t length);

// Runs the controller's transmit: it takes what its ring holds ready, on
// the thread of the register write that asked for it, so the descriptors
// are read in order with the driver's writes; the frames reach the wire
// from the controller's thread.
void EthModelTransmitKick(ethModelControllerStateT *controller);
// Queues a frame the controller sent for its wire (and the test's tap);
// WireDrain hands on what is queued.
void EthModelWireSend(ethModelControllerStateT *controller, const uint8_t *frame,
                      uint32_t length);
void EthModelWireDrain(ethModelControllerStateT *controller);
// A frame for the controller from its wire: its receive path, or the
// transmit of a loop.
void EthModelWireDeliver(ethModelControllerStateT *controller, const uint8_t *frame,
                         uint32_t length);
// The wire's carrier went up or down.
void EthModelWireLink(ethModelControllerStateT *controller, bool up);
// Opens and closes a controller's wire; the thread's poll set.
ethModelStatusT EthModelWireOpen(ethModelControllerStateT *controller,
                                 const boardEthernetPortT &port, std::string *reason);
void EthModelWireClose(ethModelControllerStateT *controller);
// The controller's thread.
void EthModelThreadRun(ethModelControllerStateT *controller);

// libslirp (ethmodel_slirp.cpp): opens user-mode networking with its host
// forwards, writing one line per forward on standard error.
ethModelSlirpWireT *EthModelSlirpOpen(ethModelControllerStateT *controller,
                                      const boardEthernetSlirpT &config, std::string *reason);
void EthModelSlirpClose(ethModelSlirpWireT *slirp);
void EthModelSlirpInput(ethModelSlirpWireT *slirp, const uint8_t *frame, uint32_t length);
// The wire's own host address (host order): the source of its forwards' connections.
uint32_t EthModelSlirpHostAddress(const ethModelSlirpWireT *slirp);
// One turn of its poll loop and timers, waiting at most timeoutMs besides
// extraFd (the thread's kick); true when extraFd is readable.
bool EthModelSlirpPoll(ethModelSlirpWireT *slirp, int extraFd, int timeoutMs);
