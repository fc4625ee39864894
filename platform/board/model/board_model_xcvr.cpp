// The transceiver cages' memories and lines: which cage a part or an
// expander pin belongs to, the module memories that answer while their
// cage holds a module of their kind (with the cage file's bytes, taken
// again at every insertion), and the cage lines the control expanders'
// pins carry.
#include <fstream>
#include <string>

#include "board_model.h"
#include "board_model_xcvr.h"
#include "board_page_xcvr.h"

namespace {

constexpr uint8_t ERASED = 0xFF;
// The last byte of an XFP's lower page selects the table its upper page
// shows; only table 1 (the identification table) is there.
constexpr uint8_t XFP_TABLE_SELECT = 127;
constexpr uint8_t XFP_IDENTIFICATION_TABLE = 1;
constexpr uint32_t XFP_UPPER_FIRST = 128;
// Byte 6 of an SFP's identification: the Ethernet compliance codes; a
// 1000BASE-T or 1000BASE-CX module carries a PHY.
constexpr uint32_t SFP_ETHERNET_CODES = 6;
constexpr uint8_t SFP_COPPER_CODES = 0x0C;

bool isPart(boardI2cDeviceKindT kind)
{
    return kind == boardI2cDeviceKindT::SfpId || kind == boardI2cDeviceKindT::SfpPhy ||
           kind == boardI2cDeviceKindT::XfpMem;
}

// A cage number local to its board: the main board's is the cage, a
// module's counts its uplink cages from its bay's first.
uint32_t cageOf(uint32_t local, int bay)
{
    if (bay < 0)
        return local;
    return BoardCageOfModule(static_cast<uint32_t>(bay), local);
}

// The cage lines the tables put on the expander's pins.
void cageLinesWire(boardI2cDeviceT *device, const boardLayoutT &layout)
{
    for (const boardLayoutLogicalT &logical : layout.logical) {
        if (logical.cage == 0)
            continue;
        for (const boardLayoutPhysicalT &physical : layout.physical)
            if (physical.name == logical.physical && physical.device == device->place->name &&
                physical.kind != BOARD_REGISTER_PLD)
                device->cageLines.push_back({cageOf(logical.cage, device->bay),
                                             logical.cageLine, logical.shift,
                                             logical.invert != 0 ? TRUE : FALSE});
    }
}

// The level a cage line drives on its pin (before any inversion): absent
// while the cage is empty, the fault while a module reports one, loss of
// signal while the cage is empty or its module reports it.
BOOL lineLevel(const boardPageCageT &cage, uint32_t line)
{
    const BOOL empty = cage.kind.load() == BOARD_CAGE_EMPTY ? TRUE : FALSE;
    const uint32_t lines = cage.lines.load();
    switch (line) {
    case BOARD_LAYOUT_CAGE_LINE_ABSENT:
        return empty;
    case BOARD_LAYOUT_CAGE_LINE_TX_FAULT:
        return !empty && (lines & BOARD_CAGE_TX_FAULT) != 0 ? TRUE : FALSE;
    case BOARD_LAYOUT_CAGE_LINE_LOS:
        return empty || (lines & BOARD_CAGE_RX_LOS) != 0 ? TRUE : FALSE;
    }
    return TRUE;
}

// The part's memory takes the cage file's bytes when the cage's insertion
// count moved since it last did (a new module, perhaps another one); what
// the file lacks reads erased. A PHY comes up afresh with its module. The
// caller has loaded the cage's kind first: the launcher moves the count
// before it sets the kind, so the count read here is the kind's insertion
// or a later one, never the module before.
void moduleFollow(boardI2cDeviceT *device, const boardPageCageT &cage)
{
    boardI2cXcvrT &part = device->xcvr;
    const uint32_t insertions = cage.insertions.load();
    if (part.loaded && part.insertions == insertions)
        return;
    device->memory.fill(ERASED);
    device->pointer = 0;
    std::string directory;
    if (BoardModelDirectoryGet(&directory)) {
        std::ifstream file(BoardCageMemoryPath(directory, part.cage), std::ios::binary);
        file.read(reinterpret_cast<char *>(device->memory.data()),
                  static_cast<std::streamsize>(device->memory.size()));
    }
    if (device->place->kind == boardI2cDeviceKindT::SfpPhy)
        BoardXcvrPhyReset(&part);
    part.insertions = insertions;
    part.loaded = TRUE;
}

// The module kind a part belongs to.
uint32_t moduleKindOf(boardI2cDeviceKindT kind)
{
    return kind == boardI2cDeviceKindT::XfpMem ? BOARD_CAGE_XFP : BOARD_CAGE_SFP;
}

// A PHY answers in a copper module that is not told to keep silent.
BOOL phyAnswers(const boardI2cDeviceT &device, const boardPageCageT &cage)
{
    return (cage.lines.load() & BOARD_CAGE_PHY_SILENT) == 0 &&
                   (device.memory[SFP_ETHERNET_CODES] & SFP_COPPER_CODES) != 0
               ? TRUE
               : FALSE;
}

// The identification memory is read-only: a write names the offset, the
// bytes after it are taken and dropped.
BOOL identificationWrite(boardI2cDeviceT *device, uint8_t byte)
{
    if (device->written == 1)
        device->pointer = byte;
    return TRUE;
}

// An XFP's lower page takes writes (the table select among them); its
// upper page is the read-only table.
BOOL xfpWrite(boardI2cDeviceT *device, uint8_t byte)
{
    if (device->written == 1) {
        device->pointer = byte;
        return TRUE;
    }
    if (device->pointer < XFP_UPPER_FIRST)
        device->memory[device->pointer] = byte;
    device->pointer = static_cast<uint8_t>(device->pointer + 1);
    return TRUE;
}

uint8_t xfpRead(boardI2cDeviceT *device)
{
    const uint8_t at = device->pointer++;
    if (at < XFP_UPPER_FIRST || device->memory[XFP_TABLE_SELECT] == XFP_IDENTIFICATION_TABLE)
        return device->memory[at];
    return ERASED;
}

const boardPageCageT *cageOfPart(const boardI2cDeviceT &device)
{
    return BoardPageCage(BoardPageAttach(), device.xcvr.cage);
}

}  // namespace

void BoardXcvrDeviceWire(boardI2cDeviceT *device, const boardLayoutT &layout)
{
    const boardI2cDeviceKindT kind = device->place->kind;
    if (isPart(kind)) {
        const uint32_t local = device->place->cage;
        device->xcvr.cage = local != 0 ? cageOf(local, device->bay) : 0;
        return;
    }
    if (kind == boardI2cDeviceKindT::Expander16 || kind == boardI2cDeviceKindT::Expander8) {
        cageLinesWire(device, layout);
        BoardXcvrExpanderOutputsMirror(*device);
    }
}

BOOL BoardXcvrStart(boardI2cDeviceT *device)
{
    device->xcvr.readCount = 0;
    const boardPageCageT *cage = cageOfPart(*device);
    if (cage == nullptr || cage->kind.load() != moduleKindOf(device->place->kind))
        return FALSE;
    moduleFollow(device, *cage);
    if (device->place->kind == boardI2cDeviceKindT::SfpPhy)
        return phyAnswers(*device, *cage);
    return TRUE;
}

BOOL BoardXcvrWrite(boardI2cDeviceT *device, uint8_t byte)
{
    switch (device->place->kind) {
    case boardI2cDeviceKindT::SfpId:
        return identificationWrite(device, byte);
    case boardI2cDeviceKindT::XfpMem:
        return xfpWrite(device, byte);
    case boardI2cDeviceKindT::SfpPhy:
        return BoardXcvrPhyWrite(device, byte);
    default:
        return FALSE;
    }
}

uint8_t BoardXcvrRead(boardI2cDeviceT *device)
{
    switch (device->place->kind) {
    case boardI2cDeviceKindT::SfpId:
        return device->memory[device->pointer++];
    case boardI2cDeviceKindT::XfpMem:
        return xfpRead(device);
    case boardI2cDeviceKindT::SfpPhy: {
        const boardPageCageT *cage = cageOfPart(*device);
        return cage != nullptr ? BoardXcvrPhyRead(device, *cage) : ERASED;
    }
    default:
        return ERASED;
    }
}

uint32_t BoardXcvrExpanderInputs(const boardI2cDeviceT &device, uint32_t pins)
{
    const boardPageT *page = BoardPageAttach();
    for (const boardI2cCageLineT &line : device.cageLines) {
        const uint32_t bit = 1u << line.bit;
        const boardPageCageT *cage = BoardPageCage(page, line.cage);
        if (line.line == BOARD_LAYOUT_CAGE_LINE_TX_DISABLE || (device.direction & bit) == 0 ||
            cage == nullptr)
            continue;
        const bool high = (lineLevel(*cage, line.line) != FALSE) != (line.invert != FALSE);
        pins = high ? pins | bit : pins & ~bit;
    }
    return pins;
}

void BoardXcvrExpanderOutputsMirror(const boardI2cDeviceT &device)
{
    if (device.cageLines.empty())
        return;
    // What the expander drives, its input pins pulled high; the cages'
    // input lines play no part in a transmitter-disable level.
    const uint32_t pins = (device.output & ~device.direction) | device.direction;
    boardPageT *page = BoardPageAttach();
    for (const boardI2cCageLineT &line : device.cageLines) {
        boardPageCageT *cage = BoardPageCage(page, line.cage);
        if (line.line != BOARD_LAYOUT_CAGE_LINE_TX_DISABLE || cage == nullptr)
            continue;
        const bool disabled = (((pins >> line.bit) & 1) != 0) != (line.invert != FALSE);
        if (disabled)
            cage->lines.fetch_or(BOARD_CAGE_TX_DISABLED);
        else
            cage->lines.fetch_and(~BOARD_CAGE_TX_DISABLED);
    }
}
