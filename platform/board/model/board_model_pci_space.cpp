// The configuration spaces of the functions on the PCI controllers' buses:
// the host bridge and the packet processors of controller 0, the module
// bays' packet processors of controller 1.
#include "board_model_pci_int.h"

#include "board_model_module.h"

namespace {

// The host bridge's identity at reset.
constexpr uint32_t hostBridgeVendor_f = 0x1057;
constexpr uint32_t hostBridgeDevice_f = 0x0008;
constexpr uint32_t hostBridgeClass_f = 0x0B2000;  // processor, PowerPC
// The packet processors' class: network controller, other.
constexpr uint32_t packetProcessorClass_f = 0x028000;

constexpr uint32_t vendorAt_f = 0x00;
constexpr uint32_t deviceAt_f = 0x02;
constexpr uint32_t classAt_f = 0x09;
constexpr uint32_t latencyTimerAt_f = 0x0D;
constexpr uint32_t bar0At_f = 0x10;
constexpr uint32_t bar1At_f = 0x14;
constexpr uint32_t deviceShift_f = 11;

constexpr uint16_t statusErrorFlags_f = BOARD_PCI_STATUS_PARITY_DETECTED |
                                        BOARD_PCI_STATUS_MASTER_ABORT |
                                        BOARD_PCI_STATUS_TARGET_ABORT;

// Detected error bits and the status flag each sets.
struct errorFlagT {
    uint32_t detect;
    uint16_t flag;
};
constexpr errorFlagT errorFlags_f[] = {{0x100, BOARD_PCI_STATUS_PARITY_DETECTED},
                                       {0x040, BOARD_PCI_STATUS_MASTER_ABORT},
                                       {0x020, BOARD_PCI_STATUS_TARGET_ABORT}};

void fieldSet_f(boardPciFunctionT *function, uint32_t reg, uint32_t value, uint32_t bytes)
{
    for (uint32_t index = 0; index < bytes; ++index)
        function->space[reg + index] = static_cast<uint8_t>(value >> (8 * index));
}

uint16_t statusGet_f(const boardPciFunctionT &function)
{
    return static_cast<uint16_t>(function.space[BOARD_PCI_STATUS_AT] |
                                 function.space[BOARD_PCI_STATUS_AT + 1] << 8);
}

boardPciFunctionT functionMake_f(uint32_t device, uint32_t vendor, uint32_t id,
                                 uint32_t classCode)
{
    boardPciFunctionT function{device << deviceShift_f, {}};
    fieldSet_f(&function, vendorAt_f, vendor, 2);
    fieldSet_f(&function, deviceAt_f, id, 2);
    fieldSet_f(&function, classAt_f, classCode, 3);
    return function;
}

uint32_t deviceIdOf_f(const boardPciFunctionT &function)
{
    return static_cast<uint32_t>(function.space[deviceAt_f] | function.space[deviceAt_f + 1] << 8);
}

bool plainWritable_f(uint32_t reg)
{
    return reg == BOARD_PCI_COMMAND_AT || reg == BOARD_PCI_COMMAND_AT + 1 ||
           reg == latencyTimerAt_f || (reg >= bar0At_f && reg < bar1At_f + 4);
}

}  // namespace

std::vector<boardPciFunctionT> boardPciFunctionsMake(uint32_t controller)
{
    std::vector<boardPciFunctionT> functions;
    if (controller != 0)
        return functions;
    functions.push_back(functionMake_f(0, hostBridgeVendor_f, hostBridgeDevice_f,
                                       hostBridgeClass_f));
    for (const uint32_t device : BOARD_PCI_PACKET_PROCESSOR_NUMBERS)
        functions.push_back(functionMake_f(device, BOARD_PCI_PACKET_PROCESSOR_VENDOR,
                                           BoardPciPacketProcessorDevice(BoardModelMainBoardTypeGet()),
                                           packetProcessorClass_f));
    return functions;
}

void boardPciBayFunctionsUpdate(std::vector<boardPciFunctionT> *functions)
{
    for (uint32_t bay = 0; bay < BOARD_MODULE_BAYS; ++bay) {
        const uint32_t device = BoardPciBayDeviceNumber(bay);
        const uint32_t place = device << deviceShift_f;
        const uint32_t id = BoardPciModuleProcessorDevice(BoardModelModuleTypeGet(bay));
        const boardPciFunctionT *held = boardPciFunctionFind(functions, place);
        if (held != nullptr && deviceIdOf_f(*held) == id)
            continue;
        if (held != nullptr)
            functions->erase(functions->begin() + (held - functions->data()));
        if (id != 0)
            functions->push_back(
                functionMake_f(device, BOARD_PCI_PACKET_PROCESSOR_VENDOR, id, packetProcessorClass_f));
    }
}

boardPciFunctionT *boardPciFunctionFind(std::vector<boardPciFunctionT> *functions, uint32_t place)
{
    for (boardPciFunctionT &function : *functions) {
        if (function.place == place)
            return &function;
    }
    return nullptr;
}

void boardPciSpaceWrite(boardPciFunctionT *function, uint32_t reg, uint8_t byte)
{
    if (plainWritable_f(reg)) {
        function->space[reg] = byte;
        return;
    }
    if (reg == BOARD_PCI_STATUS_AT || reg == BOARD_PCI_STATUS_AT + 1) {
        const uint32_t shift = 8 * (reg - BOARD_PCI_STATUS_AT);
        const uint16_t cleared = static_cast<uint16_t>((byte << shift) & statusErrorFlags_f);
        fieldSet_f(function, BOARD_PCI_STATUS_AT, statusGet_f(*function) & ~cleared, 2);
    }
}

void boardPciStatusFlagsRaise(boardPciFunctionT *function, uint32_t mask)
{
    uint16_t status = statusGet_f(*function);
    for (const errorFlagT &error : errorFlags_f) {
        if ((mask & error.detect) != 0)
            status |= error.flag;
    }
    fieldSet_f(function, BOARD_PCI_STATUS_AT, status, 2);
}
