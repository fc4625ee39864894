// Transactions and communication channels: the client and server sides of
// one exchange over a named interface, the channels that carry them (a
// direct call on one thread, a hand-over of messages in one AddressSpace, a
// copy through a connection otherwise), the connection request that opens a
// channel, and the handlers the event loop runs for management, channel and
// interrupt-queue messages.
//
// Every record below is used by its own thread only and sits in one of the
// thread's sorted tables with its key as first word (UtlCompareFirstWord).
#pragma once

#include "svr_api.h"
#include "svr_context.h"
#include "svr_event.h"

// ---------------------------------------------------------------- wire constants

// Transaction registration types.
enum : uint32_t {
    SVR_TRANS_TYPE_ONE_WAY = 0,
    SVR_TRANS_TYPE_TWO_WAY = 1,
    SVR_TRANS_TYPE_ONE_WAY_NOTIFY = 2,
};

// Transaction header types.
enum : uint32_t {
    SVR_MSG_TYPE_CONNECT_REQUEST = 1,
    SVR_MSG_TYPE_CONNECT_RESPONSE = 2,
    SVR_MSG_TYPE_ONE_WAY = 3,
    SVR_MSG_TYPE_TWO_WAY_BLOCKING = 4,
    SVR_MSG_TYPE_TWO_WAY_NON_BLOCKING = 5,
    SVR_MSG_TYPE_NOTIFY_REQUEST = 6,
    SVR_MSG_TYPE_NOTIFY_RESPONSE = 7,
    SVR_MSG_TYPE_NOTIFY_STOP = 8,
    SVR_MSG_TYPE_FIRST_REPLY = 9,
    SVR_MSG_TYPE_NOTIFICATION = 10,
    SVR_MSG_TYPE_FURTHER = 11,
};

// Client transaction kinds.
enum : uint32_t {
    SVR_CLIENT_KIND_ONE_WAY = 0,
    SVR_CLIENT_KIND_TWO_WAY = 1,
    SVR_CLIENT_KIND_NOTIFICATION = 2,  // a subscription, or one notification of it
};

// Results of a connection request.
enum : uint32_t {
    SVR_CONNECT_RESULT_CONNECTED = 0,
    SVR_CONNECT_RESULT_VERSION_MISMATCH = 1,
    SVR_CONNECT_RESULT_CHANNEL_EXISTS = 2,
    SVR_CONNECT_RESULT_OUT_OF_MEMORY = 3,
};

inline constexpr uint32_t SVR_CONNECT_REQUEST_SIZE = 72;
inline constexpr uint32_t SVR_CONNECT_RESPONSE_SIZE = 16;
inline constexpr uint32_t SVR_CONNECT_NAME_SIZE = 25;

// The connection request, decoded: a 72-byte structure element of big-endian
// words {version, client thread, reconnect, priority, AddressSpace id}, the
// reply-connection name and the interrupt-queue name (25 bytes each,
// zero-terminated) and two zero bytes.
struct svrConnectRequestT {
    uint32_t version;
    uint32_t clientThreadHandle;
    uint32_t reconnect;
    uint32_t priority;
    uint32_t addressSpaceId;
    char replyName[SVR_CONNECT_NAME_SIZE];
    char interruptName[SVR_CONNECT_NAME_SIZE];  // empty when the client has no queue
};

// The connection response: four big-endian words.
struct svrConnectResponseT {
    uint32_t result;
    svrHandleT componentHandle;
    uint32_t serverThreadHandle;
    uint32_t commMethod;
};

void SvrConnectRequestEncode(const svrConnectRequestT *request,
                             uint8_t (&image)[SVR_CONNECT_REQUEST_SIZE]);
// FALSE when a name is not terminated inside its field.
BOOL SvrConnectRequestDecode(const uint8_t (&image)[SVR_CONNECT_REQUEST_SIZE],
                             svrConnectRequestT *request);
void SvrConnectResponseEncode(const svrConnectResponseT *response,
                              uint8_t (&image)[SVR_CONNECT_RESPONSE_SIZE]);
void SvrConnectResponseDecode(const uint8_t (&image)[SVR_CONNECT_RESPONSE_SIZE],
                              svrConnectResponseT *response);

// ---------------------------------------------------------------- client records

// The client end of a channel to one server thread.
struct svrClientChannelT {
    uint32_t serverThreadHandle;  // key
    uint32_t commMethod;
    osObjectT replyConnection;  // 0 for a same-thread channel
    BOOL free;                  // no one-way or blocking transaction occupies it
};

// One per (thread, interface).
struct svrIfaceConnectionT {
    svrHandleT interfaceHandle;  // key
    svrHandleT componentHandle;
    svrIfaceRecordT *interfacePt;
    svrClientChannelT *channel;
};

struct svrSubscriptionT;

struct svrClientTransactionT {
    svrHandleT handle;  // key (type 2)
    svrIfaceConnectionT *connection;  // nullptr once the channel was lost
    svrSubscriptionT *subscription;   // for one notification of a subscription
    uint16_t primitive;
    uint32_t kind;
    BOOL blocking;
    uint32_t received;
    uint32_t sent;
    svrReplyCallbackT replyCallback;      // version 2
    svrReplyCallbackV1T replyCallbackV1;  // version 1: one user argument
    void *argument1;
    void *argument2;
};

struct svrSubscriptionT {
    svrHandleT key;  // key (type 4)
    svrIfaceConnectionT *connection;  // nullptr once the channel was lost
    uint16_t primitive;
    svrNotifyCallbackT notifyCallback;      // version 2
    svrNotifyCallbackV1T notifyCallbackV1;  // version 1: one user argument
    void *argument1;
    void *argument2;
    uint32_t openNotifications;  // notification transactions not yet stopped
    BOOL stopped;                // deleted when its last notification stops
};

// ---------------------------------------------------------------- server records

// The server end of a channel from one client thread.
struct svrServerChannelT {
    uint32_t clientThreadHandle;  // key
    uint32_t clientPriority;
    uint32_t commMethod;
    osObjectT interruptConnection;  // the client's interrupt queue, 0 for none
    osObjectT replyConnection;      // 0 for a same-thread channel
    osBufferT descriptor;
    svrEventT *event;          // kind 1; nullptr for a same-thread channel
    utlContainerT *components;  // the components the client connected to (list)
    BOOL lost;
};

// A handler a component registered for one primitive.
struct svrRegistrationT {
    uint32_t primitive;  // key
    uint32_t type;
    svrComponentT *component;
    svrRequestHandlerT handler;
    svrNotifyHandlerT notifyHandler;
    svrNotifyStopHandlerT stopHandler;
};

struct svrNotificationT {
    svrHandleT handle;  // key (type 5)
    svrHandleT subscriptionKey;
    svrRegistrationT *registration;
    svrServerChannelT *channel;
};

struct svrServerTransactionT {
    svrHandleT handle;  // key (type 3)
    svrHandleT clientHandle;  // the client's transaction or subscription key
    uint32_t received;
    uint32_t sent;
    BOOL blocking;
    svrServerChannelT *channel;
    svrRegistrationT *registration;
    svrNotificationT *notification;  // for a notification transaction
};

// ---------------------------------------------------------------- event loop

// Kind-0 event: a connection request arrived on a component's management
// connection; answers it and re-arms the event.
svrStatusT SvrCommManagementEventHandle(svrThreadContextT *context, svrEventT *event);
// Kind-1 event: a request arrived on a channel; dispatches it by header
// type (3, 4, 5, 6, 8; anything else recoverable trap 3 and dropped).
svrStatusT SvrCommChannelEventHandle(svrThreadContextT *context, svrEventT *event);
// A kind-1 event completed with an error: marks its channel lost and sets
// the thread's channels-to-close flag.
void SvrCommChannelLost(svrThreadContextT *context, svrEventT *event);
// Closes every server channel of the thread marked lost: OnClientDisconnect,
// OnTransactionAbort per open transaction, stop handler per notification.
void SvrCommLostChannelsClose(svrThreadContextT *context);
// A message of type 9 or 10 taken from the interrupt receive queue: runs the
// reply or notification callback; a message nobody takes is closed.
void SvrCommQueueMessageDeliver(svrThreadContextT *context, svrHandleT messageHandle);
// Prepares the event's descriptor for the method and posts the receive on
// its connection. An OS failure is kept and gives SVR_STATUS_OS_ERROR.
svrStatusT SvrMsgReceiveAsynchronous(svrEventT *event, uint32_t commMethod);

// ---------------------------------------------------------------- client operations

svrStatusT SvrIfaceTransactionStartOneWay(uint16_t primitive, svrHandleT interfaceHandle,
                                          svrHandleT *transactionHandle);
svrStatusT SvrIfaceTransactionStartTwoWayBlocking(uint16_t primitive, svrHandleT interfaceHandle,
                                                  svrHandleT *transactionHandle);
// Non-blocking: the first reply goes to replyCallback on this thread.
svrStatusT SvrIfaceTransactionStartTwoWay(uint16_t primitive, svrHandleT interfaceHandle,
                                          void *argument1, void *argument2,
                                          svrReplyCallbackT replyCallback,
                                          svrHandleT *transactionHandle);
svrStatusT SvrIfaceTransactionStartTwoWayV1(uint16_t primitive, svrHandleT interfaceHandle,
                                            void *argument1, svrReplyCallbackV1T replyCallback,
                                            svrHandleT *transactionHandle);
// Subscribes with the request message; the handler's answer is returned.
svrStatusT SvrIfaceTransactionStartTwoWayCallback(uint16_t primitive, svrHandleT interfaceHandle,
                                                  svrHandleT requestMessage, void *argument1,
                                                  void *argument2,
                                                  svrNotifyCallbackT notifyCallback,
                                                  svrHandleT *subscriptionKey);
svrStatusT SvrIfaceTransactionStartTwoWayCallbackV1(uint16_t primitive,
                                                    svrHandleT interfaceHandle,
                                                    svrHandleT requestMessage, void *argument1,
                                                    svrNotifyCallbackV1T notifyCallback,
                                                    svrHandleT *subscriptionKey);
// A transaction that has not finished (one-way unsent, two-way without its
// reply) gives INVALID_TRANSACTION_STATE and keeps its channel occupied.
svrStatusT SvrIfaceTransactionStop(svrHandleT transactionHandle);
svrStatusT SvrIfaceTransactionStopNotification(svrHandleT subscriptionKey);
svrStatusT SvrIfaceMsgSend(svrHandleT transactionHandle, svrHandleT messageHandle);
svrStatusT SvrIfaceMsgReceive(svrHandleT transactionHandle, svrHandleT *messageHandle);

// ---------------------------------------------------------------- server operations

svrStatusT SvrTransactionRegisterOneWay(svrHandleT componentHandle, uint16_t primitive,
                                        svrRequestHandlerT handler);
svrStatusT SvrTransactionRegisterTwoWay(svrHandleT componentHandle, uint16_t primitive,
                                        svrRequestHandlerT handler);
svrStatusT SvrTransactionRegisterNotification(svrHandleT componentHandle, uint16_t primitive,
                                              svrNotifyHandlerT handler,
                                              svrNotifyStopHandlerT stopHandler);
// Ends a server transaction (INVALID_HANDLE when unknown). An unanswered
// two-way one is answered with an empty reply, so that its client does not
// wait for ever, and freed all the same with the channel listening again;
// the answer is then SVR_STATUS_INVALID_TRANSACTION_STATE, as for a
// notification transaction that did not send exactly one message.
svrStatusT SvrTransactionStop(svrHandleT transactionHandle);
svrStatusT SvrTransactionStartNotificationOneWay(svrHandleT notificationHandle,
                                                 svrHandleT *transactionHandle);
svrStatusT SvrServerMsgSend(svrHandleT transactionHandle, svrHandleT messageHandle);
svrStatusT SvrServerMsgReceive(svrHandleT transactionHandle, svrHandleT *messageHandle);

// The client thread whose channel carries a server transaction of the
// calling thread; FALSE when the transaction is unknown or has no channel.
BOOL SvrTransactionClientGet(svrHandleT transactionHandle, uint32_t *clientThreadHandle);
// TRUE while the calling server thread still has a channel from that client
// thread: a client whose AddressSpace or thread ended has none.
BOOL SvrClientChannelExists(uint32_t clientThreadHandle);

// ---------------------------------------------------------------- object passing

// The reply connection of a blocking two-way server transaction of the
// calling thread, to pass an object outside a message: INVALID_HANDLE,
// INVALID_TRANSACTION_TYPE (one-way, or not blocking), COMMUNICATION_CHANNEL_LOST,
// INTRA_THREAD_TX_NOT_ALLOWED (same-thread channel).
svrStatusT SvrCommServerReplyConnectionGet(svrHandleT serverTransaction, osObjectT *connection);
// After a failed pass on that connection: marks the transaction's channel lost.
void SvrCommServerChannelLostMark(svrHandleT serverTransaction);
// The same for a blocking two-way client transaction: INVALID_HANDLE,
// INVALID_TRANSACTION_TYPE, COMMUNICATION_CHANNEL_LOST (no connection),
// INTRA_THREAD_RX_NOT_ALLOWED (same-thread channel).
svrStatusT SvrCommClientReplyConnectionGet(svrHandleT clientTransaction, osObjectT *connection);
// After a failed receive on that connection: drops the channel.
void SvrCommClientChannelDrop(svrHandleT clientTransaction);
