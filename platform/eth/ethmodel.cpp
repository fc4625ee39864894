// The models as one board: which controllers and PHYs a board type has,
// the register accesses routed to them, the board's PHY reset byte, the
// lock, the log, and the controls tests use.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

#include "ethmodel_int.h"
#include "ethmodel_tsec.h"

ethModelT ethModel_g;

namespace {

constexpr size_t LOG_LINES_MAX = 256;
// The board bytes remembered, and what one never written reads (the bus's
// pull-ups).
constexpr size_t BOARD_BYTES_MAX = 64;
constexpr uint8_t BOARD_BYTE_UNWRITTEN = 0xFF;
// Set (not "0"), the log goes to standard error as well.
constexpr char LOG_VARIABLE[] = "QUILLON_ETH_MODEL_LOG";
constexpr uint32_t PHY_ADDRESS_ONE_TSEC = 1;
constexpr uint32_t PHY_ADDRESS_TSEC1 = 0x11;
constexpr uint32_t PHY_ADDRESS_TSEC2 = 0x13;
constexpr uint32_t PHY_ADDRESS_FEC = 31;
constexpr uint32_t VECTOR_BASE_TSEC1 = 0x2D;
constexpr uint32_t VECTOR_BASE_TSEC2 = 0x33;
constexpr uint32_t PHY_VECTOR_ONE_TSEC = 0x40;
constexpr uint32_t PHY_VECTOR_TSEC1 = 1;
constexpr uint32_t PHY_VECTOR_TSEC2 = 2;
constexpr uint32_t RESET_REGISTER_ONE_TSEC = 0xFF0000AE;
constexpr uint8_t RESET_VALUE_ONE_TSEC = 0;
constexpr uint32_t RESET_REGISTER_TWO_TSEC = 0xFF790D11;
constexpr uint8_t RESET_VALUE_TWO_TSEC = 0x20;

enum class boardKindT : uint8_t { None, OneTsec, TwoTsec, Fec };

constexpr std::array<uint32_t, 4> oneTsecBoards_f = {0xFF, 0x118, 0x10E, 0x10F};
constexpr std::array<uint32_t, 4> twoTsecBoards_f = {0xF0, 0xF1, 0xF2, 0x115};
constexpr std::array<uint32_t, 10> fecBoards_f = {0x3D, 0x3E, 0x3F, 0x49, 0x4E,
                                                  0x5E, 0xB5, 0xB6, 0xC1, 0xC2};
// The FEC boards whose PHY has the identifier 0x0022.
constexpr std::array<uint32_t, 4> fecPhy0022Boards_f = {0xB5, 0xB6, 0xC1, 0xC2};

template <size_t n>
bool listed_f(const std::array<uint32_t, n> &list, uint32_t type)
{
    return std::find(list.begin(), list.end(), type) != list.end();
}

boardKindT boardKind_f(uint32_t type)
{
    if (listed_f(oneTsecBoards_f, type))
        return boardKindT::OneTsec;
    if (listed_f(twoTsecBoards_f, type))
        return boardKindT::TwoTsec;
    if (listed_f(fecBoards_f, type))
        return boardKindT::Fec;
    return boardKindT::None;
}

ethModelControllerStateT *controllerOf_f(ethModelControllerT which)
{
    const auto index = static_cast<uint32_t>(which);
    if (index >= ETH_MODEL_CONTROLLERS || !ethModel_g.controllers[index].present)
        return nullptr;
    return &ethModel_g.controllers[index];
}

// Runs fn on the controller under the lock: Ok, or BadParam for one the
// board lacks.
template <typename fnT>
ethModelStatusT onController_f(ethModelControllerT which, fnT fn)
{
    ethModelLockT guard;
    ethModelControllerStateT *controller = controllerOf_f(which);
    if (controller == nullptr)
        return ethModelStatusT::BadParam;
    fn(controller);
    return ethModelStatusT::Ok;
}

// The controller whose register block holds the address, with its offset.
ethModelControllerStateT *blockOf_f(uint32_t address, uint32_t *offset)
{
    for (ethModelControllerStateT &controller : ethModel_g.controllers) {
        if (!controller.present)
            continue;
        const bool fec = controller.which == ethModelControllerT::Fec;
        const uint32_t base = fec ? ETH_MODEL_FEC_BASE : controller.tsec.base;
        const uint32_t size = fec ? ETH_MODEL_FEC_BLOCK_SIZE : ETH_MODEL_TSEC_BLOCK_SIZE;
        if (address >= base && address - base < size) {
            *offset = (address - base) & ~3U;
            return &controller;
        }
    }
    return nullptr;
}

ethModelPhyT *tsecPhyMake_f(uint8_t address, uint32_t vector)
{
    auto phy = std::make_unique<ethModelPhyT>();
    phy->kind = ethModelPhyKindT::Gigabit;
    phy->address = address;
    phy->irqVector = vector;
    phy->silent = true;  // until the board's reset pulse ends
    ethModelPhyT *made = phy.get();
    ethModel_g.tsecPhys.push_back(std::move(phy));
    return made;
}

void tsecMake_f(ethModelControllerT which, uint32_t base, uint32_t vectorBase, ethModelPhyT *phy)
{
    ethModelControllerStateT &controller = ethModel_g.controllers[static_cast<uint32_t>(which)];
    controller.present = true;
    controller.which = which;
    controller.tsec.base = base;
    controller.tsec.vectorBase = vectorBase;
    controller.tsec.phy = phy;
}

void fecMake_f(uint32_t boardType)
{
    ethModelControllerStateT &controller =
        ethModel_g.controllers[static_cast<uint32_t>(ethModelControllerT::Fec)];
    controller.present = true;
    controller.which = ethModelControllerT::Fec;
    ethModelPhyT &phy = ethModel_g.fecPhy;
    phy = ethModelPhyT{};
    phy.kind = listed_f(fecPhy0022Boards_f, boardType) ? ethModelPhyKindT::Fast0022
                                                       : ethModelPhyKindT::Fast7810;
    phy.address = PHY_ADDRESS_FEC;
    phy.silent = false;  // the FEC's PHY has no board reset
    EthModelPhyReset(&phy);
    controller.fec.phy = &phy;
}

// The PHY reset byte: the pulse starts with its value and ends with the
// complement; the PHYs answer from its end on.
void resetByteWrite_f(uint8_t value)
{
    if (value == ethModel_g.phyResetValue) {
        ethModel_g.phyResetStarted = true;
        for (auto &phy : ethModel_g.tsecPhys)
            phy->silent = true;
        EthModelLog("board: PHY reset pulse starts");
        return;
    }
    if (value == static_cast<uint8_t>(~ethModel_g.phyResetValue) && ethModel_g.phyResetStarted) {
        ethModel_g.phyResetStarted = false;
        for (auto &phy : ethModel_g.tsecPhys) {
            phy->silent = false;
            EthModelPhyReset(phy.get());
        }
        EthModelLog("board: PHY reset pulse ends");
    }
}

// The controllers' threads (below).
void threadsStart_f();
void threadsStop_f();

void controllerForget_f(ethModelControllerStateT *controller)
{
    EthModelWireClose(controller);
    if (controller->kickFd >= 0)
        ::close(controller->kickFd);
    controller->kickFd = -1;
    controller->present = false;
    controller->tsec = ethModelTsecT{};
    controller->fec = ethModelFecT{};
    controller->faults = ethModelFaultsT{};
    controller->outgoing.clear();
}

}  // namespace

ethModelT::~ethModelT()
{
    // The application is going: no interrupt reaches it any more.
    {
        const std::lock_guard guard(lock);
        host.irqRaise = nullptr;
    }
    threadsStop_f();
}

ethModelLockT::ethModelLockT()
{
    ethModel_g.lock.lock();
    ++ethModel_g.depth;
}

ethModelLockT::~ethModelLockT()
{
    std::vector<uint32_t> raise;
    if (--ethModel_g.depth == 0)
        raise.swap(ethModel_g.raises);
    void (*irqRaise)(uint32_t) = ethModel_g.host.irqRaise;
    ethModel_g.lock.unlock();
    if (irqRaise == nullptr)
        return;
    for (uint32_t vector : raise)
        irqRaise(vector);
}

void EthModelIrqNote(uint32_t vector)
{
    if (std::find(ethModel_g.raises.begin(), ethModel_g.raises.end(), vector) ==
        ethModel_g.raises.end())
        ethModel_g.raises.push_back(vector);
}

void EthModelLog(const std::string &line)
{
    if (ethModel_g.logToStderr)
        std::fprintf(stderr, "eth model: %s\n", line.c_str());
    if (ethModel_g.log.size() >= LOG_LINES_MAX)
        ethModel_g.log.pop_front();
    ethModel_g.log.push_back(line);
}

const char *EthModelControllerName(ethModelControllerT controller)
{
    return BOARD_ETHERNET_PORT_NAMES[static_cast<uint32_t>(controller)];
}

bool EthModelFaultHits(ethModelControllerStateT *controller, ethModelFaultT fault)
{
    int64_t &skip = controller->faults.skip[static_cast<uint32_t>(fault)];
    if (skip < 0)
        return false;
    if (skip > 0) {
        --skip;
        return false;
    }
    skip = -1;
    return true;
}

uint32_t EthModelRead32(uint32_t address)
{
    ethModelLockT guard;
    uint32_t offset = 0;
    ethModelControllerStateT *controller = blockOf_f(address, &offset);
    if (controller == nullptr)
        return 0;
    return controller->which == ethModelControllerT::Fec ? EthModelFecRead(controller, offset)
                                                          : EthModelTsecRead(controller, offset);
}

void EthModelWrite32(uint32_t address, uint32_t value)
{
    ethModelLockT guard;
    uint32_t offset = 0;
    ethModelControllerStateT *controller = blockOf_f(address, &offset);
    if (controller == nullptr)
        return;
    if (controller->which == ethModelControllerT::Fec)
        EthModelFecWrite(controller, offset, value);
    else
        EthModelTsecWrite(controller, offset, value);
}

uint8_t EthModelRead8(uint32_t address)
{
    ethModelLockT guard;
    for (const auto &[at, value] : ethModel_g.boardBytes)
        if (at == address)
            return value;
    return BOARD_BYTE_UNWRITTEN;
}

void EthModelWrite8(uint32_t address, uint8_t value)
{
    ethModelLockT guard;
    auto &bytes = ethModel_g.boardBytes;
    auto found = std::find_if(bytes.begin(), bytes.end(),
                              [address](const auto &entry) { return entry.first == address; });
    if (found != bytes.end())
        found->second = value;
    else if (bytes.size() < BOARD_BYTES_MAX)
        bytes.emplace_back(address, value);
    char line[64];
    std::snprintf(line, sizeof line, "board: byte 0x%08X = 0x%02X", address, value);
    EthModelLog(line);
    if (ethModel_g.phyResetRegister != 0 && address == ethModel_g.phyResetRegister)
        resetByteWrite_f(value);
}

ethModelStatusT EthModelCreate(uint32_t boardType, const ethModelHostT &host)
{
    threadsStop_f();
    ethModelLockT guard;
    for (ethModelControllerStateT &controller : ethModel_g.controllers)
        controllerForget_f(&controller);
    ethModel_g.tsecPhys.clear();
    ethModel_g.fecPhy = ethModelPhyT{};
    ethModel_g.phyResetRegister = 0;
    ethModel_g.phyResetStarted = false;
    ethModel_g.boardBytes.clear();
    ethModel_g.log.clear();
    ethModel_g.raises.clear();
    ethModel_g.host = host;
    ethModel_g.boardType = boardType;
    const char *logSwitch = std::getenv(LOG_VARIABLE);
    ethModel_g.logToStderr = logSwitch != nullptr && *logSwitch != '\0' && std::strcmp(logSwitch, "0") != 0;
    switch (boardKind_f(boardType)) {
    case boardKindT::OneTsec:
        tsecMake_f(ethModelControllerT::Tsec1, ETH_MODEL_TSEC1_BASE, VECTOR_BASE_TSEC1,
                   tsecPhyMake_f(PHY_ADDRESS_ONE_TSEC, PHY_VECTOR_ONE_TSEC));
        ethModel_g.phyResetRegister = RESET_REGISTER_ONE_TSEC;
        ethModel_g.phyResetValue = RESET_VALUE_ONE_TSEC;
        break;
    case boardKindT::TwoTsec:
        tsecMake_f(ethModelControllerT::Tsec1, ETH_MODEL_TSEC1_BASE, VECTOR_BASE_TSEC1,
                   tsecPhyMake_f(PHY_ADDRESS_TSEC1, PHY_VECTOR_TSEC1));
        tsecMake_f(ethModelControllerT::Tsec2, ETH_MODEL_TSEC2_BASE, VECTOR_BASE_TSEC2,
                   tsecPhyMake_f(PHY_ADDRESS_TSEC2, PHY_VECTOR_TSEC2));
        ethModel_g.phyResetRegister = RESET_REGISTER_TWO_TSEC;
        ethModel_g.phyResetValue = RESET_VALUE_TWO_TSEC;
        break;
    case boardKindT::Fec:
        fecMake_f(boardType);
        break;
    case boardKindT::None:
        return ethModelStatusT::BadParam;
    }
    for (ethModelControllerStateT &controller : ethModel_g.controllers) {
        if (controller.present)
            controller.kickFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    return ethModelStatusT::Ok;
}

ethModelStatusT EthModelAttach(ethModelControllerT which, const boardEthernetPortT &port,
                               std::string *reason)
{
    ethModelControllerStateT *controller = nullptr;
    bool restart = false;
    {
        ethModelLockT guard;
        controller = controllerOf_f(which);
        if (controller == nullptr) {
            if (reason != nullptr)
                *reason = std::string(EthModelControllerName(which)) + ": no such controller";
            return ethModelStatusT::BadParam;
        }
        restart = ethModel_g.running;
    }
    // The wire belongs to the controller's thread while it runs.
    if (restart)
        threadsStop_f();
    ethModelStatusT status = ethModelStatusT::Ok;
    {
        ethModelLockT guard;
        EthModelWireClose(controller);
        status = EthModelWireOpen(controller, port, reason);
    }
    if (restart)
        threadsStart_f();
    return status;
}

ethModelStatusT EthModelFromBoard(const boardDescriptionT &board, const ethModelHostT &host,
                                  std::string *reason)
{
    const ethModelStatusT made = EthModelCreate(board.mainBoardType, host);
    if (made != ethModelStatusT::Ok) {
        if (reason != nullptr)
            *reason = "board type " + std::to_string(board.mainBoardType) +
                      " has no Ethernet controller";
        return made;
    }
    ethModelStatusT status = ethModelStatusT::Ok;
    std::string reasons;
    for (uint32_t i = 0; i < ETH_MODEL_CONTROLLERS; ++i) {
        const auto which = static_cast<ethModelControllerT>(i);
        {
            ethModelLockT guard;
            if (controllerOf_f(which) == nullptr)
                continue;
        }
        std::string why;
        if (EthModelAttach(which, board.ethernet.ports[i], &why) != ethModelStatusT::Ok) {
            status = ethModelStatusT::Fail;
            reasons += (reasons.empty() ? "" : "; ") + why;
        }
    }
    if (reason != nullptr)
        *reason = reasons;
    return status;
}

namespace {

void threadsStart_f()
{
    ethModelLockT guard;
    if (ethModel_g.running)
        return;
    ethModel_g.running = true;
    for (ethModelControllerStateT &controller : ethModel_g.controllers) {
        if (!controller.present)
            continue;
        controller.stopping = false;
        controller.thread = std::thread(EthModelThreadRun, &controller);
    }
}

void threadsStop_f()
{
    std::vector<std::thread> threads;
    {
        ethModelLockT guard;
        if (!ethModel_g.running)
            return;
        ethModel_g.running = false;
        for (ethModelControllerStateT &controller : ethModel_g.controllers) {
            if (!controller.thread.joinable())
                continue;
            controller.stopping = true;
            const uint64_t one = 1;
            (void)!::write(controller.kickFd, &one, sizeof one);
            threads.push_back(std::move(controller.thread));
        }
    }
    for (std::thread &thread : threads)
        thread.join();
}

}  // namespace

ethModelStatusT EthModelStart()
{
    threadsStart_f();
    return ethModelStatusT::Ok;
}

void EthModelStop()
{
    threadsStop_f();
    ethModelLockT guard;
    for (ethModelControllerStateT &controller : ethModel_g.controllers)
        if (controller.present)
            EthModelWireClose(&controller);
}

void EthModelTransmitKick(ethModelControllerStateT *controller)
{
    if (controller->which == ethModelControllerT::Fec)
        EthModelFecTransmit(controller);
    else
        EthModelTsecTransmit(controller);
}

ethModelStatusT EthModelWireReceive(ethModelControllerT which, const uint8_t *frame,
                                    uint32_t length)
{
    if (frame == nullptr || length == 0)
        return ethModelStatusT::BadParam;
    return onController_f(which, [&](ethModelControllerStateT *controller) {
        EthModelWireDeliver(controller, frame, length);
    });
}

ethModelStatusT EthModelWireTap(ethModelControllerT which, ethModelWireTapT tap, void *context)
{
    return onController_f(which, [&](ethModelControllerStateT *controller) {
        controller->wire.tap = tap;
        controller->wire.tapContext = context;
    });
}

ethModelStatusT EthModelForwardSourceGet(ethModelControllerT which, uint32_t *address)
{
    bool slirp = false;
    const ethModelStatusT status = onController_f(which, [&](ethModelControllerStateT *controller) {
        slirp = controller->wire.kind == boardEthernetAttachKindT::Slirp && controller->wire.slirp != nullptr;
        if (slirp && address != nullptr)
            *address = EthModelSlirpHostAddress(controller->wire.slirp);
    });
    if (status != ethModelStatusT::Ok)
        return status;
    return slirp ? ethModelStatusT::Ok : ethModelStatusT::Fail;
}

ethModelStatusT EthModelLinkSet(ethModelControllerT which, bool up)
{
    return onController_f(which, [&](ethModelControllerStateT *controller) {
        EthModelWireLink(controller, up);
    });
}

ethModelStatusT EthModelPartnerSet(ethModelControllerT which, uint32_t abilities)
{
    return onController_f(which, [&](ethModelControllerStateT *controller) {
        ethModelPhyT *phy = which == ethModelControllerT::Fec ? controller->fec.phy
                                                              : controller->tsec.phy;
        phy->partner = abilities & ETH_MODEL_PARTNER_ALL;
        EthModelPhyResolve(phy);
    });
}

ethModelStatusT EthModelFaultInject(ethModelControllerT which, ethModelFaultT fault,
                                    uint32_t skip)
{
    return onController_f(which, [&](ethModelControllerStateT *controller) {
        if (fault == ethModelFaultT::TransmitStall)
            controller->faults.transmitStall = true;
        else if (fault == ethModelFaultT::NoDescriptors)
            controller->faults.noDescriptors = true;
        else
            controller->faults.skip[static_cast<uint32_t>(fault)] = skip;
    });
}

ethModelStatusT EthModelFaultClear(ethModelControllerT which)
{
    return onController_f(which, [&](ethModelControllerStateT *controller) {
        const bool stalled = controller->faults.transmitStall;
        controller->faults = ethModelFaultsT{};
        // A transmitter let go sends what waited meanwhile.
        if (stalled)
            EthModelTransmitKick(controller);
    });
}

std::vector<std::string> EthModelLogTake()
{
    ethModelLockT guard;
    std::vector<std::string> lines(ethModel_g.log.begin(), ethModel_g.log.end());
    ethModel_g.log.clear();
    return lines;
}
