// Lists of the software manager: release contents, packages, partitions.
#include "sms_interface_int.h"
#include "utl_memory.h"
#include "utl_trap.h"

void SmsRecordsRead(svrHandleT reply, uint32_t recordSize, utlContainerT *container)
{
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    for (;;) {
        void *record = UtlMalloc(recordSize);
        if (msg.MsgRemoveStructure(reply, record, recordSize) != SVR_STATUS_SUCCESS ||
            UtlContainerSortedAdd(container, record) != UTL_CONTAINER_STATUS_OK) {
            UtlFree(record);
            return;
        }
    }
}

void SmsRecordListFree(utlContainerT **list)
{
    if (list == nullptr || *list == nullptr)
        return;
    while (void *record = UtlContainerSortedRemoveFirst(*list))
        UtlFree(record);
    UtlContainerSortedDestroy(*list);
    *list = nullptr;
}

// Exchanges a list request and, when its status is 0, reads the records of
// recordSize bytes into a new list ordered by compare.
static smsStatusT smsRecordListGet_f(uint16_t primitive, svrHandleT request, uint32_t recordSize,
                                     utlCompareFuncT compare, utlContainerT **list)
{
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT reply = SmsTransactionTwoWay(primitive, request);
    valueT status = SMS_STATUS_SUCCESS;
    msg.MsgRemoveValue(reply, &status);
    if (status == SMS_STATUS_SUCCESS) {
        *list = UtlContainerSortedCreate(compare);
        SmsRecordsRead(reply, recordSize, *list);
    }
    msg.MsgClose(reply);
    return status;
}

smsStatusT SmsReleaseContentsGet(const char *releaseFileName, utlContainerT **list)
{
    if (releaseFileName == nullptr || list == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrHandleT request = SmsRequestCreate();
    smsSvrIfaceApiPt_f->messages.MsgAddString(request, releaseFileName);
    return smsRecordListGet_f(SMS_PRIM_RELEASE_CONTENTS_GET, request,
                              SMS_RELEASE_CONTENT_RECORD_SIZE, SmsKeyCompare4, list);
}

void SmsReleaseContentsFree(utlContainerT **list) { SmsRecordListFree(list); }

smsStatusT SmsPackageListGet(utlContainerT **list)
{
    if (list == nullptr)
        return SMS_STATUS_NULL_POINTER;
    return smsRecordListGet_f(SMS_PRIM_PACKAGE_LIST_GET, SmsRequestCreate(),
                              SMS_PACKAGE_RECORD_SIZE, SmsKeyCompare3, list);
}

void SmsPackageListFree(utlContainerT **list) { SmsRecordListFree(list); }

smsStatusT SmsPackageInfoGet(const char *packageName, smsPackageRecordT *record)
{
    if (packageName == nullptr || record == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    msg.MsgAddString(request, packageName);
    const svrHandleT reply = SmsTransactionTwoWay(SMS_PRIM_PACKAGE_INFO_GET, request);
    valueT status = SMS_STATUS_SUCCESS;
    msg.MsgRemoveValue(reply, &status);
    if (status == SMS_STATUS_SUCCESS)
        msg.MsgRemoveStructure(reply, record->image, sizeof record->image);
    msg.MsgClose(reply);
    return status;
}

// Reads `count` partitions, the first from `reply` and each further one from
// the next reply on the transaction, into the list.
static void smsPartitionRecordsRead_f(svrHandleT transaction, svrHandleT reply, uint32_t count,
                                      utlContainerT *list)
{
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    for (uint32_t read = 0; read < count; ++read) {
        auto *partition =
            static_cast<smsPartitionRecordT *>(UtlMalloc(sizeof(smsPartitionRecordT)));
        msg.MsgRemoveStructure(reply, partition->image, sizeof partition->image);
        partition->threads = UtlContainerSortedCreate(SmsKeyCompare1);
        SmsRecordsRead(reply, SMS_THREAD_RECORD_SIZE, partition->threads);
        UtlContainerSortedAdd(list, partition);
        msg.MsgClose(reply);
        if (read + 1 < count &&
            smsSvrIfaceApiPt_f->MsgReceive(transaction, &reply) != SVR_STATUS_SUCCESS) {
            UtlTrap(UTL_TRAP_API_ERROR);
            return;
        }
    }
}

smsStatusT SmsPartitionListGet(const char *partitionName, utlContainerT **list)
{
    if (list == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    if (partitionName != nullptr)
        msg.MsgAddString(request, partitionName);

    svrHandleT transaction = 0;
    svrHandleT reply = 0;
    if (smsSvrIfaceApiPt_f->TransactionStartTwoWayBlocking(
            SMS_PRIM_PARTITION_LIST_GET, smsSvrIfaceHandle_f, &transaction) != SVR_STATUS_SUCCESS) {
        msg.MsgClose(request);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return SMS_STATUS_PARTITION_LIST_EMPTY;
    }
    if (smsSvrIfaceApiPt_f->MsgSend(transaction, request) != SVR_STATUS_SUCCESS ||
        smsSvrIfaceApiPt_f->MsgReceive(transaction, &reply) != SVR_STATUS_SUCCESS) {
        smsSvrIfaceApiPt_f->TransactionStop(transaction);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return SMS_STATUS_PARTITION_LIST_EMPTY;
    }

    valueT status = SMS_STATUS_SUCCESS;
    valueT count = 0;
    msg.MsgRemoveValue(reply, &status);
    if (status == SMS_STATUS_SUCCESS)
        msg.MsgRemoveValue(reply, &count);
    if (status != SMS_STATUS_SUCCESS || count == 0) {
        msg.MsgClose(reply);
        smsSvrIfaceApiPt_f->TransactionStop(transaction);
        return status != SMS_STATUS_SUCCESS ? status : SMS_STATUS_PARTITION_LIST_EMPTY;
    }
    *list = UtlContainerSortedCreate(SmsKeyCompare2);
    smsPartitionRecordsRead_f(transaction, reply, count, *list);
    smsSvrIfaceApiPt_f->TransactionStop(transaction);
    return SMS_STATUS_SUCCESS;
}

void SmsPartitionListFree(utlContainerT **list)
{
    if (list == nullptr || *list == nullptr)
        return;
    while (auto *partition = static_cast<smsPartitionRecordT *>(UtlContainerSortedRemoveFirst(*list))) {
        SmsRecordListFree(&partition->threads);
        UtlFree(partition);
    }
    UtlContainerSortedDestroy(*list);
    *list = nullptr;
}
