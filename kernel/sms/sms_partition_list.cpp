// Primitive 20: the partitions and their threads as the host runs them, one
// reply message per partition on the one transaction.
#include "sms_server_int.h"
#include "utl_memory.h"
#include "utl_string.h"

static constexpr uint32_t SMS_HOST_THREADS_MAX = 256;

static uint32_t smsSaturate_f(uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The thread's own (untruncated) name when it registered for unload.
static void smsThreadNameGet_f(const smsPartitionEntryT *partition, const smsHostThreadT *host,
                               char *name)
{
    UtlStringCopyBounded(name, host->name, SMS_THREAD_NAME_SIZE - 1);
    for (uint32_t i = 0; i < partition->threadCount; ++i)
        if (partition->threads[i].taskUniqueId == host->taskUniqueId)
            OsTaskIdentityNameGet(partition->threads[i].task, name, SMS_THREAD_NAME_SIZE);
}

// TRUE when the partition's process still runs.
static BOOL smsPartitionRuns_f(const smsPartitionEntryT *partition)
{
    uint64_t size = 0;
    uint64_t inUse = 0;
    return SmsHostProcessMemoryRead(partition->addressSpaceId, &size, &inUse);
}

// Adds the partition's record and its thread records to the message.
static void smsPartitionAdd_f(svrHandleT message, const smsPartitionEntryT *partition,
                              smsHostThreadT *threads)
{
    const uint32_t count =
        SmsHostThreadsRead(partition->addressSpaceId, threads, SMS_HOST_THREADS_MAX);
    uint64_t size = 0;
    uint64_t inUse = 0;
    SmsHostProcessMemoryRead(partition->addressSpaceId, &size, &inUse);
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    smsPartitionInfoT info{};
    UtlStringCopyBounded(info.name, partition->name, SMS_PARTITION_NAME_SIZE - 1);
    info.memorySize = smsSaturate_f(size);
    info.memoryInUse = smsSaturate_f(inUse);
    uint8_t image[SMS_THREAD_RECORD_SIZE];
    SmsPartitionInfoEncode(&info, image);
    msg.MsgAddStructure(message, image, SMS_PARTITION_RECORD_SIZE);
    for (uint32_t i = 0; i < count; ++i) {
        smsThreadInfoT thread{};
        smsThreadNameGet_f(partition, &threads[i], thread.name);
        UtlStringCopyBounded(thread.state, threads[i].state, SMS_THREAD_STATE_SIZE - 1);
        thread.threadId = threads[i].taskUniqueId;
        SmsThreadInfoEncode(&thread, image);
        msg.MsgAddStructure(message, image, SMS_THREAD_RECORD_SIZE);
    }
}

void SmsPartitionListGetHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    char name[SMS_PARTITION_NAME_SIZE] = "";
    const BOOL named = msg.MsgRemoveStringBounded(request, name, sizeof name) == SVR_STATUS_SUCCESS;
    msg.MsgClose(request);

    const smsPartitionEntryT *listed[SMS_PARTITIONS_MAX];
    uint32_t count = 0;
    for (uint32_t i = 0; i < smsPartitionCount_g; ++i)
        if ((!named || UtlStringCaseEqual(smsPartitions_g[i].name, name)) &&
            smsPartitionRuns_f(&smsPartitions_g[i]))
            listed[count++] = &smsPartitions_g[i];

    svrHandleT message = SmsReplyCreate();
    if (count == 0) {
        msg.MsgAddValue(message, SMS_STATUS_PARTITION_LIST_EMPTY);
        SmsReplySend(transaction, message);
        return;
    }
    // The first message leads with the status and the count; each partition
    // goes in a message of its own.
    msg.MsgAddValue(message, SMS_STATUS_SUCCESS);
    msg.MsgAddValue(message, count);
    auto *threads =
        static_cast<smsHostThreadT *>(UtlMalloc(SMS_HOST_THREADS_MAX * sizeof(smsHostThreadT)));
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0)
            message = SmsReplyCreate();
        smsPartitionAdd_f(message, listed[i], threads);
        if (smsSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS) {
            msg.MsgClose(message);
            break;
        }
    }
    UtlFree(threads);
    smsSvrApiPt_g->transactions.TransactionStop(transaction);
}
