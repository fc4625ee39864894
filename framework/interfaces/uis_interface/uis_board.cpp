// Board records: the 280-byte record of a board and its fields, and the
// words past it in the main board's 300-byte record. Statuses are folded
// at UIS_STATUS_LENGTH, as for every board operation.
#include <cstring>

#include "uis_interface_int.h"
#include "utl_wire.h"

namespace {

// Byte offsets of the fields in a board record.
constexpr uint32_t pcbRevisionKind_f = 12;
constexpr uint32_t pcbRevisionLetter_f = 16;
constexpr uint32_t pcbRevisionNumber_f = 20;
constexpr uint32_t pcbBomRevision_f = 27;
constexpr uint32_t regionIndex_f = 192;
constexpr uint32_t serialNumber_f = 196;
constexpr uint32_t macAddress_f = 228;
constexpr uint32_t manufacturerIndex_f = 240;
constexpr uint32_t manufactureYear_f = 244;
constexpr uint32_t manufactureMonth_f = 248;
constexpr uint32_t boardType_f = 260;
constexpr uint32_t boardClass_f = 264;
constexpr uint32_t holderBoard_f = 268;
constexpr uint32_t holderBay_f = 272;
// The words past the 280 bytes in the main board's record.
constexpr uint32_t recordFields_f = 280;

constexpr uint32_t mainBoard_f = 0;

// Board statuses at or above this read as UIS_STATUS_FAILURE.
uisStatusT uisBoardStatusFold_f(uisStatusT status)
{
    return status >= UIS_STATUS_LENGTH ? UIS_STATUS_FAILURE : status;
}

uint32_t wordAt(const uisBoardRecordT *record, uint32_t offset)
{
    return UtlWireGetU32(record->image + offset);
}

// A text field, ended inside the field whatever the record holds.
template <size_t Size>
void textAt(const uisBoardRecordT *record, uint32_t offset, char (&text)[Size])
{
    std::memcpy(text, record->image + offset, Size - 1);
    text[Size - 1] = '\0';
}

}  // namespace

uisStatusT UisBoardRecordGet(uint32_t board, uisBoardRecordT *record)
{
    if (!uisInitialised_g || record == nullptr)
        return UIS_STATUS_FAILURE;
    *record = {};
    return uisBoardStatusFold_f(UisReplyBytes(
        UisTransaction(UIS_PRIM_UNIT_RECORD_GET, UisRequestValues(board, 0, 0)), record->image,
        UIS_BOARD_RECORD_SIZE));
}

void UisBoardFieldsDecode(const uisBoardRecordT *record, uisBoardFieldsT *fields)
{
    *fields = {};
    fields->pcbRevisionKind = wordAt(record, pcbRevisionKind_f);
    fields->pcbRevisionLetter = wordAt(record, pcbRevisionLetter_f);
    fields->pcbRevisionNumber = wordAt(record, pcbRevisionNumber_f);
    textAt(record, pcbBomRevision_f, fields->pcbBomRevision);
    fields->regionIndex = wordAt(record, regionIndex_f);
    textAt(record, serialNumber_f, fields->serialNumber);
    std::memcpy(fields->macAddress, record->image + macAddress_f, UIS_BOARD_MAC_SIZE);
    fields->manufacturerIndex = wordAt(record, manufacturerIndex_f);
    fields->manufactureYear = wordAt(record, manufactureYear_f);
    fields->manufactureMonth = wordAt(record, manufactureMonth_f);
    fields->boardType = wordAt(record, boardType_f);
    fields->boardClass = wordAt(record, boardClass_f);
    fields->holderBoard = wordAt(record, holderBoard_f);
    fields->holderBay = wordAt(record, holderBay_f);
}

BOOL UisRecordFieldGet(uisRecordFieldsT *fields)
{
    if (fields == nullptr)
        return FALSE;
    *fields = {};
    if (!uisInitialised_g)
        return FALSE;
    uint8_t image[UIS_MAIN_RECORD_SIZE] = {};
    const uisStatusT status = uisBoardStatusFold_f(UisReplyBytes(
        UisTransaction(UIS_PRIM_UNIT_DATA_GET,
                       UisRequestValues(mainBoard_f, UIS_MAIN_RECORD_SIZE, 0)),
        image, sizeof image));
    if (status != UIS_STATUS_SUCCESS)
        return FALSE;
    for (uint32_t word = 0; word < UIS_RECORD_FIELD_COUNT; ++word)
        fields->word[word] = UtlWireGetU32(image + recordFields_f + word * 4);
    return TRUE;
}
