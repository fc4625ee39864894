// Primitive 20: the AddressSpaces of the snapshot with their tasks, or the
// one named, one reply message per AddressSpace on the one transaction.
#include "sms_server_int.h"
#include "sms_table.h"
#include "sms_utilisation_int.h"
#include "utl_string.h"

// The longest image or AddressSpace name a request may give.
static constexpr uint32_t SMS_LIST_NAME_MAX = 20;

// The table entry a request names, by its AddressSpace name or by the name
// of its image ("kernel.elf" for "system", else the part before the dot).
static const smsAddressSpaceEntryT *smsNamedEntryFind_f(const char *name)
{
    if (const smsAddressSpaceEntryT *entry = SmsAddressSpaceFind(name))
        return entry;
    if (UtlStringCaseEqual(name, SMS_KERNEL_IMAGE_NAME))
        return SmsAddressSpaceFind(SMS_SYSTEM_ADDRESS_SPACE_NAME);
    char base[SMS_LIST_NAME_MAX + 1];
    UtlStringCopyBounded(base, name, SMS_LIST_NAME_MAX);
    if (char *dot = UtlStringFindChar(base, '.'))
        *dot = '\0';
    return SmsAddressSpaceFind(base);
}

// Adds an AddressSpace's record and its task records to the message.
static void smsListedAdd_f(svrHandleT message, const smsListedAddressSpaceT &listed,
                           uint32_t reference)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    uint8_t record[SMS_PARTITION_RECORD_SIZE];
    SmsAddressSpaceRecordEncode(&listed.line, reference, record);
    msg.MsgAddStructure(message, record, sizeof record);
    for (const smsTaskLineT &task : listed.tasks) {
        uint8_t image[SMS_THREAD_RECORD_SIZE];
        SmsTaskRecordEncode(&task, image);
        msg.MsgAddStructure(message, image, sizeof image);
    }
}

void SmsPartitionListGetHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    char name[SMS_LIST_NAME_MAX + 1] = "";
    const svrStatusT read = msg.MsgRemoveStringBounded(request, name, sizeof name);
    msg.MsgClose(request);
    const BOOL named = read != SVR_STATUS_NO_PARAMETER;

    const smsMonitorT *monitor = SmsMonitorGet();
    std::vector<smsListedAddressSpaceT> listed;
    smsStatusT status = SMS_STATUS_SUCCESS;
    // A name that is too long or no string is in no table.
    const smsAddressSpaceEntryT *entry =
        named && read == SVR_STATUS_SUCCESS ? smsNamedEntryFind_f(name) : nullptr;
    if (named && entry == nullptr)
        status = SMS_STATUS_PARTITION_LIST_EMPTY;
    else if (!monitor->snapshotTaken)
        status = SMS_STATUS_NO_SNAPSHOT;
    else
        SmsListingCollect(monitor->snapshot, monitor->snapshotLength,
                          SmsUtilisationAddressSpaceFind, named ? entry->name : nullptr, &listed);
    if (status == SMS_STATUS_SUCCESS && listed.empty())
        status = SMS_STATUS_PARTITION_LIST_EMPTY;

    svrHandleT message = SmsReplyCreate();
    msg.MsgAddValue(message, status);
    if (status != SMS_STATUS_SUCCESS) {
        SmsReplySend(transaction, message);
        return;
    }
    msg.MsgAddValue(message, static_cast<uint32_t>(listed.size()));
    for (uint32_t i = 0; i < listed.size(); ++i) {
        if (i != 0)
            message = SmsReplyCreate();
        smsListedAdd_f(message, listed[i], i);
        if (smsSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS) {
            msg.MsgClose(message);
            break;
        }
    }
    smsSvrApiPt_g->transactions.TransactionStop(transaction);
}
