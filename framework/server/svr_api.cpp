// The constant API objects handed to server components and client libraries.
#include "svr_api.h"

#include "svr_communication.h"
#include "svr_event.h"

namespace {

constexpr svrMsgBlockV2T messagesV2_f = {
    MsgCreate, MsgClose, MsgClear, MsgAddValue, MsgAddBoolean, MsgAddByte, MsgAddString,
    MsgAddBytes, MsgAddPointer, MsgAddOsObject, MsgAddOsObjectByHandle, MsgAddStructure,
    MsgAddStructureIndexed, MsgAddStructureLink, MsgRemoveValue, MsgRemoveBoolean, MsgRemoveByte,
    MsgRemoveStringBounded, MsgRemoveBytesBounded, MsgRemoveString, MsgRemoveBytes,
    MsgRemovePointer, MsgRemoveOsObject, MsgRemoveOsObjectAsHandle, MsgRemoveStructure,
};

constexpr svrMsgBlockV1T messagesV1_f = {
    MsgCreate, MsgClose, MsgClear, MsgAddValue, MsgAddBoolean, MsgAddByte, MsgAddString,
    MsgAddBytes, MsgAddPointer, MsgAddStructure, MsgAddStructureIndexed, MsgAddStructureLink,
    MsgRemoveValue, MsgRemoveBoolean, MsgRemoveByte, MsgRemoveStringBounded,
    MsgRemoveBytesBounded, MsgRemoveString, MsgRemoveBytes, MsgRemovePointer, MsgRemoveStructure,
};

constexpr svrServerTransactionBlockT transactions_f = {
    SvrTransactionRegisterOneWay, SvrTransactionRegisterTwoWay,
    SvrTransactionRegisterNotification, SvrTransactionStop,
    SvrTransactionStartNotificationOneWay,
};

constexpr svrTimerBlockT timers_f = {
    TimerCreate, TimerDelete, TimerStart, TimerPause, TimerStop, TimerIsRunning, TimerIsPaused,
    TimerIsStopped, TimerRemainingGet, TimerElapsedGet, TimerPeriodSet, TimerPeriodicSet,
    TimerPeriodGet, TimerPeriodicGet,
};

constexpr svrDeviceApiT devices_f = {
    DeviceChannelClose, DeviceChannelCallbackRegister, DeviceChannelRegisterRead,
    DeviceChannelRegisterWrite, DeviceChannelRegisterReadAlt, DeviceChannelRegisterWriteChecked,
    DeviceChannelBufferExchangeAlt, DeviceChannelBufferExchange,
};

}  // namespace

constinit const svrApiV2T svrApiV2_g = {
    transactions_f,
    timers_f,
    SvrServerMsgSend,
    SvrServerMsgReceive,
    messagesV2_f,
    ServerSpecificEventCreate,
    ServerSpecificEventDelete,
    ServerSpecificEventActivate,
    SemaphoreEventCreate,
    SemaphoreEventSignal,
    SvrThreadLastOsErrorGet,
    {
        SvrIfaceTransactionStartOneWay,
        SvrIfaceTransactionStartTwoWayBlocking,
        SvrIfaceTransactionStartTwoWay,
        SvrIfaceTransactionStop,
        SvrIfaceTransactionStartTwoWayCallback,
        SvrIfaceTransactionStopNotification,
        SvrIfaceMsgSend,
        SvrIfaceMsgReceive,
        messagesV2_f,
        SvrThreadUserValueGet,
        SvrThreadUserValueSet,
        devices_f,
    },
};

constinit const svrApiV1T svrApiV1_g = {
    transactions_f,
    timers_f,
    SvrServerMsgSend,
    SvrServerMsgReceive,
    messagesV1_f,
    SvrThreadLastOsErrorGet,
    {
        SvrIfaceTransactionStartOneWay,
        SvrIfaceTransactionStartTwoWayBlocking,
        SvrIfaceTransactionStartTwoWayV1,
        SvrIfaceTransactionStop,
        SvrIfaceTransactionStartTwoWayCallbackV1,
        SvrIfaceTransactionStopNotification,
        SvrIfaceMsgSend,
        SvrIfaceMsgReceive,
        messagesV1_f,
        SvrThreadUserValueGet,
        SvrThreadUserValueSet,
    },
};
