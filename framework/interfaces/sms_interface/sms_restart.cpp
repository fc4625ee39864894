// One-way requests that stop partitions and restart the unit.
#include "sms_interface_int.h"

void SmsPartitionStop(const char *partitionName)
{
    const svrHandleT request = SmsRequestCreate();
    smsSvrIfaceApiPt_f->messages.MsgAddString(request, partitionName != nullptr ? partitionName : "");
    SmsTransactionOneWay(SMS_PRIM_PARTITION_STOP, request);
}

void SmsRestart() { SmsTransactionOneWay(SMS_PRIM_RESTART, SmsRequestCreate()); }

void SmsRestartWithConfig(const char *configFileName)
{
    const svrHandleT request = SmsRequestCreate();
    if (configFileName != nullptr)
        smsSvrIfaceApiPt_f->messages.MsgAddString(request, configFileName);
    SmsTransactionOneWay(SMS_PRIM_RESTART_WITH_CONFIG, request);
}

void SmsNoOpSend() { SmsTransactionOneWay(SMS_PRIM_NO_OP, SmsRequestCreate()); }
