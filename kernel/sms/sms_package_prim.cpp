// Requests on the running release and the release packages (primitives 5,
// 9, 10 and 11 of "SoftwareMgmtService").
#include "sms_install_int.h"
#include "sms_package.h"

namespace {

// The package name of a request; FALSE when it carries none or a longer one.
BOOL packageNameTake_f(svrHandleT request, char (&name)[SMS_FILE_NAME_SIZE])
{
    const svrStatusT taken = smsSvrApiPt_g->messages.MsgRemoveStringBounded(request, name, sizeof name);
    smsSvrApiPt_g->messages.MsgClose(request);
    name[SMS_FILE_NAME_SIZE - 1] = '\0';
    return taken == SVR_STATUS_SUCCESS ? TRUE : FALSE;
}

}  // namespace

void SmsBootRecordGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    bootRecordT record{};
    BootInfoBootRecordGet(&record);
    uint8_t image[SMS_SYSTEM_RECORD_SIZE];
    BootRecordEncode(&record, image);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    SmsReplySend(transaction, reply);
}

void SmsPackageDirectoryGetHandle(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_FILE_NAME_SIZE] = {};
    pkgArchiveListingT listing{};
    const uint32_t status =
        packageNameTake_f(request, name) ? SmsPackageDirectoryRead(name, &listing) : SMS_PACKAGE_ACCESS_FAILED;
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddValue(reply, status);
    for (uint32_t i = 0; status == SMS_PACKAGE_OK && i < listing.count; i++) {
        uint8_t image[SMS_RELEASE_CONTENT_RECORD_SIZE];
        SmsPackageMemberEncode(&listing.members[i], image);
        smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    }
    SmsReplySend(transaction, reply);
}

void SmsPackageListGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    static smsPackageDescriptionT descriptions[SMS_PACKAGES_MAX];
    uint32_t count = 0;
    const uint32_t status = SmsAllPackagesDescribe(descriptions, SMS_PACKAGES_MAX, &count);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddValue(reply, status);
    for (uint32_t i = 0; status == SMS_PACKAGE_OK && i < count; i++) {
        uint8_t image[SMS_PACKAGE_RECORD_SIZE];
        SmsPackageDescriptionEncode(&descriptions[i], image);
        smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    }
    SmsReplySend(transaction, reply);
}

void SmsPackageInfoGetHandle(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_FILE_NAME_SIZE] = {};
    smsPackageDescriptionT description{};
    const uint32_t status = packageNameTake_f(request, name) ? SmsPackageDescriptionRead(name, &description)
                                                             : SMS_PACKAGE_ACCESS_FAILED;
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddValue(reply, status);
    if (status == SMS_PACKAGE_OK) {
        uint8_t image[SMS_PACKAGE_RECORD_SIZE];
        SmsPackageDescriptionEncode(&description, image);
        smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    }
    SmsReplySend(transaction, reply);
}
