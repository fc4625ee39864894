// The configuration of a main board: its components, the reset of its
// switch chips, its personality from the hardware database, its four bays
// and its unit record, then the check of every bay; the start-up phases 1
// and 2 are published on the way.
#include <array>
#include <initializer_list>

#include "board_services.h"
#include "os.h"
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t phaseComponents_f = 1;
constexpr uint32_t phaseBays_f = 2;
constexpr uint32_t resetHoldMicroseconds_f = 100000;
constexpr uint32_t bufferMemoryReleaseMicroseconds_f = 400;
constexpr uint32_t assert_f = 0xFFFFFFFF;
constexpr uint32_t release_f = 0;

constexpr char warningNoTemplates_f[] =
    "\r\n WARNING: No component templates for main board type %u\r\n\r\n";
constexpr char warningRegister_f[] = "\r\n WARNING: Register %s not usable\r\n\r\n";
constexpr char warningNotLoaded_f[] =
    "\r\n WARNING: Register driver did not load the board's registers\r\n\r\n";
constexpr char warningPersonality_f[] =
    "\r\n WARNING: Main board personality not read (status %u)\r\n\r\n";
constexpr char warningBay_f[] = "\r\n WARNING: Unit information refused bay %u (status %u)\r\n\r\n";

// The switch chips' reset lines, in the order they are asserted.
enum resetLineT : uint32_t {
    RESET_PP,
    RESET_PP_BUF_MEM,
    RESET_FA,
    RESET_FA_BUF_MEM,
    RESET_PHY_PP1,
    RESET_PHY_PP2,
    RESET_FA_TWS,
    RESET_LINES,
};
constexpr std::array<const char *, RESET_LINES> resetNames_f = {
    "REG_LOG_LIDX_PP_RESETS",       "REG_LOG_LIDX_PP_BUF_MEM_RESETS",
    "REG_LOG_LIDX_FA_RESETS",       "REG_LOG_LIDX_FA_BUF_MEM_RESETS",
    "REG_LOG_LIDX_PHY_RESETS_PP1",  "REG_LOG_LIDX_PHY_RESETS_PP2",
    "REG_LOG_LIDX_FA_TWS_BUS_RESET",
};

BOOL linesWrite_f(const std::array<uint32_t, RESET_LINES> &indices,
                  std::initializer_list<resetLineT> lines, uint32_t value)
{
    BOOL written = TRUE;
    for (const resetLineT line : lines) {
        if (!UdsRegisterWrite(indices[line], value)) {
            UdsPrint(warningRegister_f, resetNames_f[line]);
            written = FALSE;
        }
    }
    return written;
}

// Holds every switch chip in reset, then lets the packet processors, the
// fabric adaptors and their TWS bus go, and their buffer memories after
// those; the PHYs stay in reset until the switch driver releases them.
BOOL switchChipsReset_f(uint32_t boardId)
{
    std::array<uint32_t, RESET_LINES> indices{};
    BOOL found = TRUE;
    for (uint32_t line = 0; line < RESET_LINES; ++line) {
        if (!UdsRegisterFind(resetNames_f[line], &indices[line])) {
            UdsPrint(warningRegister_f, resetNames_f[line]);
            found = FALSE;
        }
    }
    if (!found)
        return FALSE;
    if (!UdsRegistersLoadedWait(boardId)) {
        UdsPrint(warningNotLoaded_f);
        return FALSE;
    }
    BOOL reset = linesWrite_f(indices,
                              {RESET_PP, RESET_PP_BUF_MEM, RESET_FA, RESET_FA_BUF_MEM,
                               RESET_PHY_PP1, RESET_PHY_PP2, RESET_FA_TWS},
                              assert_f);
    OsSleepMicroseconds(resetHoldMicroseconds_f);
    reset = linesWrite_f(indices, {RESET_PP, RESET_FA, RESET_FA_TWS}, release_f) && reset;
    BoardDelayMicroseconds(bufferMemoryReleaseMicroseconds_f);
    return linesWrite_f(indices, {RESET_PP_BUF_MEM, RESET_FA_BUF_MEM}, release_f) && reset;
}

BOOL baysAdd_f(uint32_t boardId, uint32_t type)
{
    std::vector<udsBytesT> records;
    BOOL added = UdsBayRecordsBuild(boardId, type, &records);
    for (uint32_t bay = 0; bay < records.size(); ++bay) {
        const uisStatusT status = UisOp31(boardId, bay, records[bay].data(),
                                          static_cast<uint32_t>(records[bay].size()));
        if (status != UIS_STATUS_SUCCESS) {
            UdsPrint(warningBay_f, bay, status);
            added = FALSE;
        }
    }
    return added;
}

}  // namespace

BOOL UdsMainBoardConfigure(const udsBoardT &board)
{
    udsBytesT unit = UdsUnitRecordBuild(board, TRUE);
    UdsUnitMainWordsSet(&unit);

    const udsTemplateSetT *templates = UdsTemplateSetGet(board.type);
    BOOL configured = templates != nullptr ? TRUE : FALSE;
    if (templates == nullptr)
        UdsPrint(warningNoTemplates_f, board.type);
    else
        configured = UdsBoardComponentsConfigure(board.boardId, UDS_NONE, {}, *templates,
                                                 board.type == UDS_MAIN_TYPE_FIRST_VARIANT
                                                     ? UDS_VARIANT_FIRST
                                                     : UDS_VARIANT_SECOND);
    UisOp36(UIS_NOTIFY_ADDED);
    configured = switchChipsReset_f(board.boardId) && configured;

    // The file system's services start at phase 1; the hardware database
    // is theirs. The phase is published even after a failure, so that the
    // unit comes up to report it.
    UisOp26(phaseComponents_f);
    boardPersonalityRecordT personality;
    const uint32_t read = BoardPersonalityStoreRead(&personality);
    // Without it the record keeps the board type alone; the board works
    // all the same.
    if (read == 0)
        UdsUnitPersonalitySet(personality, &unit);
    else
        UdsPrint(warningPersonality_f, read);

    configured = baysAdd_f(board.boardId, board.type) && configured;
    configured = UdsUnitRecordAdd(board.boardId, unit, configured);
    if (configured) {
        for (uint32_t bay = 0; bay < UDS_MAIN_BOARD_BAY_COUNT; ++bay)
            UdsBayCheck(board.boardId, bay, UDS_BAY_CHECK_FULL);
    }
    UisOp36(UIS_NOTIFY_ADDED);
    UisOp26(phaseBays_f);
    return configured;
}
