// The boot loader's information (primitive 31): its record image and the
// request that reads it.
#include "sms_boot_loader.h"

#include "sms_interface_int.h"
#include "time_interface.h"
#include "utl_wire.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t SMS_LOADER_TYPE_AT = 16;
constexpr uint32_t SMS_LOADER_DATE_AT = 20;
static_assert(SMS_LOADER_DATE_AT + TIME_RECORD_SIZE == SMS_BOOT_LOADER_RECORD_SIZE);

}  // namespace

void SmsBootLoaderInfoEncode(const smsBootLoaderInfoT *record, uint8_t *image)
{
    UtlWirePutU32(image, record->major);
    UtlWirePutU32(image + 4, record->minor);
    UtlWirePutU32(image + 8, record->maintenance);
    UtlWirePutU32(image + 12, record->build);
    UtlWirePutU32(image + SMS_LOADER_TYPE_AT, record->releaseType);
    uint8_t built[TIME_RECORD_SIZE];
    TimeRecordEncode(&record->built, built);
    std::copy(std::begin(built), std::end(built), image + SMS_LOADER_DATE_AT);
}

void SmsBootLoaderInfoDecode(const uint8_t *image, smsBootLoaderInfoT *record)
{
    *record = {};
    record->major = UtlWireGetU32(image);
    record->minor = UtlWireGetU32(image + 4);
    record->maintenance = UtlWireGetU32(image + 8);
    record->build = UtlWireGetU32(image + 12);
    record->releaseType = UtlWireGetU32(image + SMS_LOADER_TYPE_AT);
    uint8_t built[TIME_RECORD_SIZE];
    std::copy(image + SMS_LOADER_DATE_AT, image + SMS_BOOT_LOADER_RECORD_SIZE, built);
    TimeRecordDecode(built, &record->built);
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
