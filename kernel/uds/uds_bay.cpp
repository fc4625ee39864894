// The check of a bay: which board is in it now (read from its PPROM), and
// the configuration of a board inserted or the removal of one pulled out,
// with the bay record kept up to date.
#include <array>
#include <cstring>
#include <mutex>
#include <string>

#include "board_onewire.h"
#include "i2c_interface.h"
#include "os.h"
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t assert_f = 0xFFFFFFFF;
constexpr uint32_t release_f = 0;
constexpr uint32_t readyPollMicroseconds_f = 10000;
constexpr uint32_t readyPolls_f = 100;  // 1000 ms
// The module's I2C PPROM is read twice; the second read counts.
constexpr uint32_t moduleReads_f = 2;

constexpr char warningBadPersonality_f[] = "\r\n WARNING: Bad board personality in %s\r\n\r\n";
constexpr char warningUnsupported_f[] =
    "\r\n WARNING: Unsupported board of type %u in %s\r\n\r\n";

// What the PPROM of the bay told.
struct detectionT {
    BOOL found = FALSE;
    BOOL bad = FALSE;
    boardPersonalityRecordT personality;
};

// A power-supply bay: its PPROM, selected on the 1-Wire line for the read.
// The line is held from the select to the deselect, so that no other
// reader of the line (the environment monitor, a diagnostic dump) reads
// while this bay's PPROM is switched onto it.
detectionT psuDetect_f(const udsBytesT &bay)
{
    detectionT detection;
    const uint32_t select = UdsWordGet(bay, UDS_BAY_WORD_PSU_SELECT);
    uint32_t status = 0;
    {
        std::lock_guard line(OneWireMainLine()->lock);
        UdsRegisterWrite(select, assert_f);
        status = PpromPersonalityRead(UIS_BOARD_CLASS_POWER_SUPPLY, &detection.personality);
        UdsRegisterWrite(select, release_f);
    }
    detection.found = status == PPROM_SUCCESS ? TRUE : FALSE;
    detection.bad = status != PPROM_SUCCESS && status != PPROM_NO_DEVICE &&
                            status != PPROM_NONE_MATCHED
                        ? TRUE
                        : FALSE;
    return detection;
}

// Takes a module that was not read or not configured off the bus again.
void moduleOff_f(const udsBytesT &bay)
{
    for (const uint32_t word :
         {UDS_BAY_WORD_MODULE_BUFFERS, UDS_BAY_WORD_MODULE_RESET, UDS_BAY_WORD_MODULE_POWER})
        UdsRegisterWrite(UdsWordGet(bay, word), release_f);
}

// A module bay: a module that is in is powered, given up to a second to
// become ready, connected to the bus and read; a module that never became
// ready is read all the same and judged by what its PPROM gives.
detectionT moduleDetect_f(const udsBytesT &bay)
{
    detectionT detection;
    uint32_t present = 0;
    if (!UdsRegisterRead(UdsWordGet(bay, UDS_BAY_WORD_MODULE_IN), &present) || present == 0)
        return detection;
    UdsRegisterWrite(UdsWordGet(bay, UDS_BAY_WORD_MODULE_POWER), assert_f);
    uint32_t ready = 0;
    for (uint32_t poll = 0; poll < readyPolls_f; ++poll) {
        if (UdsRegisterRead(UdsWordGet(bay, UDS_BAY_WORD_MODULE_READY), &ready) && ready != 0)
            break;
        OsSleepMicroseconds(readyPollMicroseconds_f);
    }
    UdsRegisterWrite(UdsWordGet(bay, UDS_BAY_WORD_MODULE_BUFFERS), assert_f);
    uint32_t status = 1;
    for (uint32_t read = 0; read < moduleReads_f && I2cApiAuxInitialise() == I2C_STATUS_SUCCESS;
         ++read)
        status = PpromI2cPersonalityRead(UdsWordGet(bay, UDS_BAY_WORD_MODULE_PPROM),
                                         &detection.personality);
    detection.found = status == 0 ? TRUE : FALSE;
    detection.bad = detection.found ? FALSE : TRUE;
    // A module that cannot say what it is is not left powered on the bus.
    if (!detection.found)
        moduleOff_f(bay);
    return detection;
}

// The serial number in a board's unit record ("" when it is not there).
std::string serialOf_f(uint32_t boardId)
{
    uisBoardRecordT record{};
    if (UisBoardRecordGet(boardId, &record) != UIS_STATUS_SUCCESS)
        return {};
    uisBoardFieldsT fields{};
    UisBoardFieldsDecode(&record, &fields);
    return fields.serialNumber;
}

BOOL bayBoardSet_f(uint32_t unit, uint32_t bay, const udsBytesT &record)
{
    return UisOp33(unit, bay, UdsWordGet(record, UDS_BAY_WORD_CURRENT_ID),
                   UdsWordGet(record, UDS_BAY_WORD_CURRENT_TYPE),
                   UdsWordGet(record, UDS_BAY_WORD_BEFORE_ID),
                   UdsWordGet(record, UDS_BAY_WORD_BEFORE_TYPE)) == UIS_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

void boardRemove_f(uint32_t unit, uint32_t bay, udsBytesT *record)
{
    const uint32_t boardId = UdsWordGet(*record, UDS_BAY_WORD_CURRENT_ID);
    const uint32_t type = UdsWordGet(*record, UDS_BAY_WORD_CURRENT_TYPE);
    UdsBoardEventLog(udsBoardEventT::SwappedOut, type, serialOf_f(boardId).c_str(),
                     UdsBayNameGet(*record).c_str());
    UdsBoardDeconfigure(boardId, type);
    UdsWordPut(record, UDS_BAY_WORD_BEFORE_ID, boardId);
    UdsWordPut(record, UDS_BAY_WORD_BEFORE_TYPE, type);
    UdsWordPut(record, UDS_BAY_WORD_CURRENT_ID, UDS_NONE);
    UdsWordPut(record, UDS_BAY_WORD_CURRENT_TYPE, 0);
    bayBoardSet_f(unit, bay, *record);
}

void boardInsert_f(uint32_t unit, uint32_t bay, const detectionT &detection, udsBytesT *record)
{
    const uint32_t type = detection.personality.boardType;
    const std::string bayName = UdsBayNameGet(*record);
    const BOOL heldBefore = UdsWordGet(*record, UDS_BAY_WORD_BEFORE_ID) != UDS_NONE ? TRUE : FALSE;
    const std::array<char, 20> &serial = detection.personality.serialNumber;
    UdsBoardEventLog(heldBefore ? udsBoardEventT::SwappedIn : udsBoardEventT::Inserted, type,
                     std::string(serial.data(), strnlen(serial.data(), serial.size())).c_str(),
                     bayName.c_str());
    uint32_t boardId = UDS_NONE;
    if (!UdsBoardConfigure(type, UisBoardClassGet(type), unit, bay, detection.personality,
                           &boardId)) {
        // A known type that failed its configuration has said why itself.
        if (!detection.bad && UdsBoardOperationsGet(type).configure == nullptr)
            UdsPrint(warningUnsupported_f, type, bayName.c_str());
        if (UdsWordGet(*record, UDS_BAY_WORD_KIND) == UDS_BAY_KIND_MODULE)
            moduleOff_f(*record);
    }
    UdsWordPut(record, UDS_BAY_WORD_CURRENT_ID, boardId);
    UdsWordPut(record, UDS_BAY_WORD_CURRENT_TYPE, boardId != UDS_NONE ? type : 0);
    bayBoardSet_f(unit, bay, *record);
}

}  // namespace

uint32_t UdsBayCheck(uint32_t unit, uint32_t bay, uint32_t check)
{
    if (bay >= UDS_MAIN_BOARD_BAY_COUNT || check < UDS_BAY_CHECK_FULL ||
        check > UDS_BAY_CHECK_REMOVAL)
        return UDS_BAY_STATUS_INVALID;
    udsBytesT record;
    if (!UdsBayRecordRead(unit, bay, &record))
        return UDS_BAY_STATUS_NO_RECORD;
    const BOOL occupied = UdsWordGet(record, UDS_BAY_WORD_CURRENT_ID) != UDS_NONE ? TRUE : FALSE;
    if ((!occupied && check == UDS_BAY_CHECK_REMOVAL) ||
        (occupied && check == UDS_BAY_CHECK_INSERTION))
        return UDS_BAY_STATUS_SUCCESS;

    detectionT detection = UdsWordGet(record, UDS_BAY_WORD_KIND) == UDS_BAY_KIND_PSU
                               ? psuDetect_f(record)
                               : moduleDetect_f(record);
    // A board of type 0 is there, but says nothing about itself: it is
    // recorded unsupported.
    if (detection.found && detection.personality.boardType == 0)
        detection.bad = TRUE;
    if (detection.bad)
        UdsPrint(warningBadPersonality_f, UdsBayNameGet(record).c_str());

    if (occupied && !detection.found)
        boardRemove_f(unit, bay, &record);
    else if (!occupied && detection.found)
        boardInsert_f(unit, bay, detection, &record);
    return UDS_BAY_STATUS_SUCCESS;
}
