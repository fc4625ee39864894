// The boot loader's version and build date (primitive 31), from the boot
// information. The block carries no release type for the boot loader: a
// boot loader in the field is always a release.
#include "board_boot.h"
#include "sms_boot_loader.h"
#include "sms_server_int.h"

void SmsBootLoaderInfoGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    bootLoaderVersionT version{};
    BootInfoLoaderVersionGet(&version);
    // The boot information has no release kind for the loader, so the
    // record's release type is always 2 (release).
    const smsBootLoaderInfoT record{
        version.major, version.minor, version.maintenance, version.build, BOOT_RELEASE_KIND_RELEASE,
        version.built};
    uint8_t image[SMS_BOOT_LOADER_RECORD_SIZE];
    SmsBootLoaderInfoEncode(&record, image);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    SmsReplySend(transaction, reply);
}
