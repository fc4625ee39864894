// The boot loader's information (primitive 31): its record image and the
// request that reads it.
#include "sms_boot_loader.h"

#include "sms_interface_int.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t SMS_LOADER_TYPE_AT = 16;
constexpr uint32_t SMS_LOADER_DATE_AT = 20;
static_assert(SMS_LOADER_DATE_AT + sizeof(utlCalendarTimeT) == SMS_BOOT_LOADER_RECORD_SIZE);

}  // namespace

void SmsBootLoaderInfoEncode(const smsBootLoaderInfoT *record, uint8_t *image)
{
    UtlWirePutU32(image, record->major);
    UtlWirePutU32(image + 4, record->minor);
    UtlWirePutU32(image + 8, record->maintenance);
    UtlWirePutU32(image + 12, record->build);
    UtlWirePutU32(image + SMS_LOADER_TYPE_AT, record->releaseType);
    uint8_t *date = image + SMS_LOADER_DATE_AT;
    date[0] = record->built.hundredths;
    date[1] = record->built.hour;
    date[2] = record->built.minute;
    date[3] = record->built.second;
    UtlWirePutU32(date + 4, record->built.month);
    date[8] = record->built.day;
    date[9] = 0;
    UtlWirePutU16(date + 10, record->built.year);
    UtlWirePutU32(date + 12, record->built.dayOfWeek);
}

void SmsBootLoaderInfoDecode(const uint8_t *image, smsBootLoaderInfoT *record)
{
    *record = {};
    record->major = UtlWireGetU32(image);
    record->minor = UtlWireGetU32(image + 4);
    record->maintenance = UtlWireGetU32(image + 8);
    record->build = UtlWireGetU32(image + 12);
    record->releaseType = UtlWireGetU32(image + SMS_LOADER_TYPE_AT);
    const uint8_t *date = image + SMS_LOADER_DATE_AT;
    record->built.hundredths = date[0];
    record->built.hour = date[1];
    record->built.minute = date[2];
    record->built.second = date[3];
    record->built.month = UtlWireGetU32(date + 4);
    record->built.day = date[8];
    record->built.year = UtlWireGetU16(date + 10);
    record->built.dayOfWeek = UtlWireGetU32(date + 12);
}

smsStatusT SmsBootLoaderInfoGet(smsBootLoaderInfoT *record)
{
    if (record == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT reply =
        SmsTransactionTwoWay(SMS_PRIM_BOOT_LOADER_INFO_GET, SmsRequestCreate());
    uint8_t image[SMS_BOOT_LOADER_RECORD_SIZE];
    const svrStatusT removed = msg.MsgRemoveStructure(reply, image, sizeof image);
    msg.MsgClose(reply);
    if (removed != SVR_STATUS_SUCCESS)
        return SMS_STATUS_RECORD_MISSING;
    SmsBootLoaderInfoDecode(image, record);
    return SMS_STATUS_SUCCESS;
}
