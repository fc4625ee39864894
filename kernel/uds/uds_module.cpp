// The configuration of an expansion module in a module bay: the check that
// the bay takes the module's variant, the module's components, the reset
// of its packet processor and fabric adaptor, and the adaptor's set-up.
#include <array>
#include <initializer_list>
#include <string>

#include "board_services.h"
#include "i2c_interface.h"
#include "os.h"
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t assert_f = 0xFFFFFFFF;
constexpr uint32_t release_f = 0;
constexpr uint32_t resetHoldMicroseconds_f = 100000;
constexpr uint32_t envMonReleaseMicroseconds_f = 10;
constexpr uint32_t bufferMemoryReleaseMicroseconds_f = 400;
constexpr uint32_t classI2cDevice_f = 11;
constexpr uint32_t typeWithoutLanes_f = 265;

// The fabric adaptor's set-up: its link and lane configuration.
constexpr std::array<uint8_t, 16> fabricAdaptorSetup_f = {
    0x01, 0x00, 0x0F, 0x0F, 0x00, 0x03, 0x00, 0x00,
    0x10, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
};

constexpr char warningIncompatible_f[] =
    "\r\n WARNING: %s board %s in %s is\r\n          not compatible with %s board %s ";
constexpr char warningNoTemplates_f[] =
    "\r\n WARNING: No component templates for module type %u\r\n\r\n";
constexpr char warningLookup_f[] = "\r\n WARNING: %s not found\r\n\r\n";
constexpr char warningSetup_f[] = "\r\n WARNING: Fabric adaptor set-up failed (status %u)\r\n\r\n";

// The module's lines, by name without the module's suffix.
enum lineT : uint32_t {
    LINE_ENV_MON_RESET,
    LINE_PP_RESET,
    LINE_PP_BUF_MEM_RESET,
    LINE_FA_RESET,
    LINE_FA_BUF_MEM_RESET,
    LINE_FA_TWS_BUS_RESET,
    LINE_PHY_RESETS,
    LINE_PORT_LEDS_ENABLE,
    LINE_FA_LANES,
    LINES,
};
constexpr std::array<const char *, LINES> lineNames_f = {
    "REG_LOG_LIDX_UPLINK_ENV_MON_RESET",     "REG_LOG_LIDX_UPLINK_PP_RESET",
    "REG_LOG_LIDX_UPLINK_PP_BUF_MEM_RESET",  "REG_LOG_LIDX_UPLINK_FA_RESET",
    "REG_LOG_LIDX_UPLINK_FA_BUF_MEM_RESET",  "REG_LOG_LIDX_UPLINK_FA_TWS_BUS_RESET",
    "REG_LOG_LIDX_UPLINK_PHY_RESETS",        "REG_LOG_LIDX_UPLINK_PORT_LEDS_ENABLE",
    "REG_LOG_LIDX_UPLINK_FA_HYPERGLINK_LANES",
};
constexpr char fabricAdaptorName_f[] = "I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR";

// What differs between the three module kinds.
struct moduleKindT {
    uint32_t firstVariantType;
    BOOL portLeds;
};
constexpr moduleKindT kind1_f = {265, FALSE};
constexpr moduleKindT kind2_f = {267, TRUE};
constexpr moduleKindT kind3_f = {266, TRUE};

struct moduleLinesT {
    std::array<uint32_t, LINES> index{};
    uint32_t fabricAdaptor = UDS_NONE;
};

std::string suffixed_f(const char *name, uint32_t instance)
{
    return std::string(name) + "." + std::to_string(instance);
}

BOOL find_f(uint32_t componentClass, const std::string &name, uint32_t *index)
{
    if (UisComptIndexByName(componentClass, name.c_str(), index) == UIS_STATUS_SUCCESS)
        return TRUE;
    UdsPrint(warningLookup_f, name.c_str());
    *index = UDS_NONE;
    return FALSE;
}

BOOL linesFind_f(const udsBoardT &board, const moduleKindT &kind, uint32_t instance,
                 moduleLinesT *lines)
{
    lines->index.fill(UDS_NONE);
    BOOL found = TRUE;
    for (uint32_t line = 0; line < LINES; ++line) {
        if ((line == LINE_PORT_LEDS_ENABLE && !kind.portLeds) ||
            (line == LINE_FA_LANES && board.type == typeWithoutLanes_f))
            continue;
        found = find_f(UDS_CLASS_LOGICAL_REGISTER, suffixed_f(lineNames_f[line], instance),
                       &lines->index[line]) &&
                found;
    }
    return find_f(classI2cDevice_f, suffixed_f(fabricAdaptorName_f, instance),
                  &lines->fabricAdaptor) &&
           found;
}

BOOL linesWrite_f(const moduleLinesT &lines, std::initializer_list<lineT> which, uint32_t value)
{
    BOOL written = TRUE;
    for (const lineT line : which)
        written = UdsRegisterWrite(lines.index[line], value) && written;
    return written;
}

// Holds the module's chips in reset, then lets the environment monitor go,
// then the packet processor, the fabric adaptor and its TWS bus, then their
// buffer memories; the PHYs stay in reset for the switch driver.
BOOL moduleReset_f(const moduleLinesT &lines, BOOL lanes)
{
    BOOL reset = linesWrite_f(lines,
                              {LINE_ENV_MON_RESET, LINE_PP_RESET, LINE_PP_BUF_MEM_RESET,
                               LINE_FA_RESET, LINE_FA_BUF_MEM_RESET, LINE_FA_TWS_BUS_RESET,
                               LINE_PHY_RESETS},
                              assert_f);
    if (lanes)
        reset = linesWrite_f(lines, {LINE_FA_LANES}, assert_f) && reset;
    OsSleepMicroseconds(resetHoldMicroseconds_f);
    reset = linesWrite_f(lines, {LINE_ENV_MON_RESET}, release_f) && reset;
    BoardDelayMicroseconds(envMonReleaseMicroseconds_f);
    reset = linesWrite_f(lines, {LINE_PP_RESET, LINE_FA_RESET, LINE_FA_TWS_BUS_RESET}, release_f) &&
            reset;
    BoardDelayMicroseconds(bufferMemoryReleaseMicroseconds_f);
    return linesWrite_f(lines, {LINE_PP_BUF_MEM_RESET, LINE_FA_BUF_MEM_RESET}, release_f) && reset;
}

BOOL fabricAdaptorSetUp_f(uint32_t device)
{
    const i2cStatusT status =
        I2cApiAuxInitialise() == I2C_STATUS_SUCCESS
            ? I2cIfaceTransfer(device, fabricAdaptorSetup_f.data(), fabricAdaptorSetup_f.size(), 0,
                               nullptr, nullptr)
            : I2C_STATUS_FAILURE;
    if (status == I2C_STATUS_SUCCESS)
        return TRUE;
    UdsPrint(warningSetup_f, status);
    return FALSE;
}

BOOL moduleConfigure_f(const udsBoardT &board, const moduleKindT &kind)
{
    udsBytesT bay;
    udsBytesT unit = UdsUnitRecordBuild(board, FALSE);
    if (!UdsBayRecordRead(board.holderId, board.bay, &bay))
        return UdsUnitRecordAdd(board.boardId, unit, FALSE);

    const uint32_t variant =
        board.type == kind.firstVariantType ? UDS_VARIANT_FIRST : UDS_VARIANT_SECOND;
    if (variant != UdsWordGet(bay, UDS_BAY_WORD_MODULE_VARIANT)) {
        const uint32_t mainType = UdsWordGet(bay, UDS_BAY_WORD_MAIN_TYPE);
        UdsPrint(warningIncompatible_f, UisBoardClassNameGet(board.boardClass),
                 UisBoardTypeNameGet(board.type), UdsBayNameGet(bay).c_str(),
                 UisBoardClassNameGet(UisBoardClassGet(mainType)), UisBoardTypeNameGet(mainType));
        UdsUnitRecordAdd(board.boardId, unit, FALSE);
        return FALSE;
    }

    const udsTemplateSetT *templates = UdsTemplateSetGet(board.type);
    BOOL configured = templates != nullptr ? TRUE : FALSE;
    if (templates == nullptr)
        UdsPrint(warningNoTemplates_f, board.type);
    else
        configured = UdsBoardComponentsConfigure(board.boardId, board.holderId, bay, *templates,
                                                 variant);
    UisOp36(UIS_NOTIFY_ADDED);
    moduleLinesT lines;
    const uint32_t instance = UdsWordGet(bay, UDS_BAY_WORD_SIDE);
    if (linesFind_f(board, kind, instance, &lines) && UdsRegistersLoadedWait(board.boardId)) {
        configured = moduleReset_f(lines, UdsWordGet(bay, UDS_BAY_WORD_MODULE_LANES) ==
                                              UDS_BAY_LANES_ASSERTED) &&
                     configured;
        configured = fabricAdaptorSetUp_f(lines.fabricAdaptor) && configured;
    } else {
        configured = FALSE;
    }
    return UdsUnitRecordAdd(board.boardId, unit, configured);
}

}  // namespace

BOOL UdsModuleConfigure1(const udsBoardT &board) { return moduleConfigure_f(board, kind1_f); }
BOOL UdsModuleConfigure2(const udsBoardT &board) { return moduleConfigure_f(board, kind2_f); }
BOOL UdsModuleConfigure3(const udsBoardT &board) { return moduleConfigure_f(board, kind3_f); }
