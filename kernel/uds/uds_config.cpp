// The board table and the configuration and deconfiguration of a board:
// board ids, nesting limits, the "added" and "removed" notifications, and
// the record of a board of a type the service does not configure.
#include <array>
#include <initializer_list>

#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t boardTypes_f = UDS_BOARD_TYPE_LAST - UDS_BOARD_TYPE_FIRST + 1;

constexpr char warningNesting_f[] =
    "\r\n WARNING: Board of type %u not %s: too many nested configurations\r\n\r\n";

constexpr std::array<udsBoardOperationsT, boardTypes_f> boardTableBuild_f()
{
    std::array<udsBoardOperationsT, boardTypes_f> table{};
    const auto set = [&table](std::initializer_list<uint32_t> types, udsConfigureT configure) {
        for (const uint32_t type : types)
            table[type - UDS_BOARD_TYPE_FIRST] = {configure, UdsBoardRemove};
    };
    set({255, 270, 271, 280}, UdsMainBoardConfigure);
    set({212, 213, 214, 253, 254, 263, 264}, UdsPsuConfigure);
    set({265, 272}, UdsModuleConfigure1);
    set({267, 273}, UdsModuleConfigure2);
    set({266, 274, 279}, UdsModuleConfigure3);
    return table;
}

std::array<udsBoardOperationsT, boardTypes_f> boardTable_f = boardTableBuild_f();

uint32_t nextBoardId_f = 0;
uint32_t configureDepth_f = 0;
uint32_t deconfigureDepth_f = 0;

BOOL typeKnown_f(uint32_t type)
{
    return type >= UDS_BOARD_TYPE_FIRST && type <= UDS_BOARD_TYPE_LAST ? TRUE : FALSE;
}

// Holds a nesting level for as long as it lives.
class nestingT {
public:
    explicit nestingT(uint32_t *depth) : depth_(depth) { ++*depth_; }
    ~nestingT() { --*depth_; }
    nestingT(const nestingT &) = delete;
    nestingT &operator=(const nestingT &) = delete;

private:
    uint32_t *depth_;
};

}  // namespace

udsBoardOperationsT UdsBoardOperationsGet(uint32_t type)
{
    return typeKnown_f(type) ? boardTable_f[type - UDS_BOARD_TYPE_FIRST] : udsBoardOperationsT{};
}

udsBoardOperationsT UdsBoardOperationsExchange(uint32_t type, udsBoardOperationsT operations)
{
    if (!typeKnown_f(type))
        return {};
    const udsBoardOperationsT old = boardTable_f[type - UDS_BOARD_TYPE_FIRST];
    boardTable_f[type - UDS_BOARD_TYPE_FIRST] = operations;
    return old;
}

void UdsConfigurationReset()
{
    UdsBoardComponentsReset();
    nextBoardId_f = 0;
    configureDepth_f = 0;
    deconfigureDepth_f = 0;
}

BOOL UdsBoardConfigure(uint32_t type, uint32_t boardClass, uint32_t holderId, uint32_t bay,
                       const boardPersonalityRecordT &personality, uint32_t *boardId)
{
    *boardId = UDS_NONE;
    if (configureDepth_f >= UDS_NESTING_MAX) {
        UdsPrint(warningNesting_f, type, "configured");
        return FALSE;
    }
    const nestingT nesting(&configureDepth_f);
    const udsBoardT board = {nextBoardId_f++, type, boardClass, holderId, bay, personality};
    *boardId = board.boardId;
    const udsBoardOperationsT operations = UdsBoardOperationsGet(type);
    if (operations.configure == nullptr) {
        UdsUnsupportedBoardRecord(board);
        return FALSE;
    }
    if (!operations.configure(board))
        return FALSE;
    UisOp36(UIS_NOTIFY_ADDED);
    return TRUE;
}

BOOL UdsBoardDeconfigure(uint32_t boardId, uint32_t type)
{
    if (deconfigureDepth_f >= UDS_NESTING_MAX) {
        UdsPrint(warningNesting_f, type, "removed");
        return FALSE;
    }
    const nestingT nesting(&deconfigureDepth_f);
    const udsBoardOperationsT operations = UdsBoardOperationsGet(type);
    const BOOL removed = operations.deconfigure != nullptr ? operations.deconfigure(boardId)
                                                           : UdsBoardRemove(boardId);
    UisOp36(UIS_NOTIFY_REMOVED);
    return removed;
}

BOOL UdsBoardRemove(uint32_t boardId)
{
    const BOOL componentsRemoved = UdsBoardComponentsRemove(boardId);
    uint32_t length = 0;
    const BOOL unitRemoved = UisBoardValue10Get(boardId, &length) == UIS_STATUS_SUCCESS &&
                                     UisOp28(boardId, length) == UIS_STATUS_SUCCESS
                                 ? TRUE
                                 : FALSE;
    return componentsRemoved && unitRemoved ? TRUE : FALSE;
}
