// Opening channels: the client's connection request on a component's
// management connection and the server's answer to it, or both sides in one
// call when client and server are the same thread.
#include <cstdio>
#include <cstring>

#include "svr_communication_int.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_communication";

namespace {

void clientConnectReport(const svrComponentT *component, uint32_t clientThreadHandle)
{
    if (component->requiredInterface->OnClientConnect != nullptr)
        component->requiredInterface->OnClientConnect(
            component->apiVersion == SVR_API_VERSION_2 ? clientThreadHandle : 0);
}

svrComponentT *ownComponentByName(svrThreadContextT *context, const char *name)
{
    if (context->componentTable == nullptr)
        return nullptr;
    svrComponentT *found = nullptr;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->componentTable, UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        auto *component = static_cast<svrComponentT *>(item);
        if (std::strcmp(component->name, name) == 0) {
            found = component;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return found;
}

void serverChannelFree(svrThreadContextT *context, svrServerChannelT *channel)
{
    if (channel->event != nullptr)
        SvrEventDestroy(context, channel->event);
    if (channel->interruptConnection != 0)
        OsObjectClose(channel->interruptConnection);
    if (channel->components != nullptr)
        UtlContainerListDestroy(channel->components);
    UtlFree(channel);
}

// A new server channel for the client; nullptr when something could not be
// had. The reply connection becomes the channel's only on success.
svrServerChannelT *serverChannelCreate(svrThreadContextT *context, svrComponentT *component,
                                       const svrConnectRequestT *request, uint32_t commMethod,
                                       osObjectT replyConnection)
{
    utlContainerT *table = SvrCommTable(&context->clientChannelTable);
    auto *channel = static_cast<svrServerChannelT *>(UtlMallocNoTrap(sizeof(svrServerChannelT)));
    if (table == nullptr || channel == nullptr) {
        UtlFree(channel);
        return nullptr;
    }
    *channel = {request->clientThreadHandle, request->priority, commMethod, 0, replyConnection,
                {}, nullptr, UtlContainerListCreate(), FALSE};
    BOOL made = channel->components != nullptr &&
                UtlContainerListAddTail(channel->components, component) == UTL_CONTAINER_STATUS_OK;
    if (made && commMethod != SVR_COMM_METHOD_CALL && request->interruptName[0] != '\0')
        made = OsResourceRequest(request->interruptName, nullptr,
                                 &channel->interruptConnection) == Success;
    if (made && commMethod != SVR_COMM_METHOD_CALL) {
        channel->event = SvrEventCreate(context, SVR_EVENT_KIND_CHANNEL, context->priority,
                                        replyConnection, &channel->descriptor,
                                        SvrCommChannelEventHandle,
                                        reinterpret_cast<uintptr_t>(channel));
        made = channel->event != nullptr;
    }
    if (made)
        made = UtlContainerSortedAdd(table, channel) == UTL_CONTAINER_STATUS_OK;
    if (!made) {
        serverChannelFree(context, channel);
        return nullptr;
    }
    return channel;
}

svrServerChannelT *connectAnswer(svrThreadContextT *context, svrComponentT *component,
                                 const svrConnectRequestT *request, osObjectT replyConnection,
                                 svrConnectResponseT *response)
{
    const BOOL sameThread = request->clientThreadHandle == context->threadHandle;
    uint32_t commMethod = SVR_COMM_METHOD_COPY;
    if (sameThread)
        commMethod = SVR_COMM_METHOD_CALL;
    else if (request->addressSpaceId == OsAddressSpaceUniqueIdGet())
        commMethod = SVR_COMM_METHOD_REFERENCE;
    *response = {SVR_CONNECT_RESULT_CONNECTED, component->handle, context->threadHandle,
                 commMethod};
    if (request->version != component->version) {
        response->result = SVR_CONNECT_RESULT_VERSION_MISMATCH;
        return nullptr;
    }
    svrServerChannelT *existing = SvrCommServerChannelFind(context, request->clientThreadHandle);
    if (existing != nullptr) {
        if (request->reconnect == 0) {
            response->result = SVR_CONNECT_RESULT_CHANNEL_EXISTS;
            response->commMethod = existing->commMethod;
            return nullptr;
        }
        // The client lost its end: the old channel goes first.
        SvrCommChannelMarkLost(context, existing);
        SvrCommLostChannelsClose(context);
    }
    svrServerChannelT *channel =
        serverChannelCreate(context, component, request, commMethod, replyConnection);
    if (channel == nullptr)
        response->result = SVR_CONNECT_RESULT_OUT_OF_MEMORY;
    return channel;
}

svrStatusT structureMessage(uint32_t type, const void *image, uint32_t length,
                            svrHandleT *messageHandle)
{
    svrStatusT status = MsgCreate(messageHandle);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    status = SvrMsgTransHeaderSet(*messageHandle, type, 0, 0, 0);
    if (status == SVR_STATUS_SUCCESS)
        status = MsgAddStructure(*messageHandle, image, length);
    if (status != SVR_STATUS_SUCCESS)
        MsgClose(*messageHandle);
    return status;
}

// Takes the one structure element of a type-`type` message and closes it.
svrStatusT structureTake(svrHandleT messageHandle, uint32_t type, void *image, uint32_t length)
{
    svrMsgTransHeaderT header = {};
    svrStatusT status = SvrMsgTransHeaderGet(messageHandle, &header);
    if (status == SVR_STATUS_SUCCESS && header.type != type)
        status = SVR_STATUS_FRAMEWORK_ERROR;
    if (status == SVR_STATUS_SUCCESS)
        status = MsgRemoveStructure(messageHandle, image, length);
    MsgClose(messageHandle);
    if (status != SVR_STATUS_SUCCESS) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    return SVR_STATUS_SUCCESS;
}

// A connection request that arrived on the component's management connection.
void connectRequestServe(svrThreadContextT *context, svrComponentT *component,
                         svrHandleT messageHandle)
{
    uint8_t image[SVR_CONNECT_REQUEST_SIZE] = {};
    if (structureTake(messageHandle, SVR_MSG_TYPE_CONNECT_REQUEST, image, sizeof(image)) !=
        SVR_STATUS_SUCCESS)
        return;
    svrConnectRequestT request = {};
    if (!SvrConnectRequestDecode(image, &request) ||
        request.clientThreadHandle == context->threadHandle) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return;
    }
    osObjectT replyConnection = 0;
    if (OsResourceRequest(request.replyName, nullptr, &replyConnection) != Success)
        return;  // nowhere to answer: the client's attempt fails

    svrConnectResponseT response = {};
    svrServerChannelT *channel =
        connectAnswer(context, component, &request, replyConnection, &response);
    uint8_t responseImage[SVR_CONNECT_RESPONSE_SIZE] = {};
    SvrConnectResponseEncode(&response, responseImage);
    svrHandleT responseHandle = 0;
    svrStatusT status = structureMessage(SVR_MSG_TYPE_CONNECT_RESPONSE, responseImage,
                                         sizeof(responseImage), &responseHandle);
    if (status == SVR_STATUS_SUCCESS) {
        osBufferT descriptor = {};
        status = SvrMsgTransmit(responseHandle, replyConnection, &descriptor,
                                SVR_COMM_METHOD_COPY, context);
    }
    if (channel == nullptr) {
        OsObjectClose(replyConnection);
        return;
    }
    if (status != SVR_STATUS_SUCCESS) {
        SvrCommChannelMarkLost(context, channel);
        return;
    }
    SvrCommChannelArm(context, channel);
    if (!channel->lost)
        clientConnectReport(component, request.clientThreadHandle);
}

// ---------------------------------------------------------------- client side

void replyNameMake(uint32_t threadHandle, char (&name)[SVR_CONNECT_NAME_SIZE])
{
    std::snprintf(name, sizeof(name), "%u", threadHandle);
}

// One request over the management connection and its response. The reply
// connection's client end is given back on success.
svrStatusT remoteConnect(svrThreadContextT *context, svrIfaceRecordT *record,
                         const svrConnectRequestT *request, svrConnectResponseT *response,
                         osObjectT *clientEnd)
{
    svrStatusT status = SvrIfaceServerProcure(record);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    osObjectT farEnd = 0;
    osErrorT error = OsConnectionCreatePair(clientEnd, &farEnd);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    OsResourceDelete(request->replyName, nullptr);
    error = OsResourceRegister(request->replyName, farEnd, nullptr);
    OsObjectClose(farEnd);  // the resource manager holds it for the server
    if (error != Success) {
        OsObjectClose(*clientEnd);
        return SvrOsErrorKeep(context, error);
    }

    uint8_t image[SVR_CONNECT_REQUEST_SIZE] = {};
    SvrConnectRequestEncode(request, image);
    svrHandleT requestHandle = 0;
    status = structureMessage(SVR_MSG_TYPE_CONNECT_REQUEST, image, sizeof(image), &requestHandle);
    if (status == SVR_STATUS_SUCCESS) {
        UTL_ASSERT_OS(OsSemaphoreWait( record->mgmtConnSemaphore ));
        osBufferT descriptor = {};
        if (record->managementConnection != 0) {
            status = SvrMsgTransmit(requestHandle, record->managementConnection, &descriptor,
                                    SVR_COMM_METHOD_COPY, context);
        } else {
            MsgClose(requestHandle);
            status = SVR_STATUS_SERVER_UNAVAILABLE;
        }
        OsSemaphoreRelease(record->mgmtConnSemaphore);
        if (status != SVR_STATUS_SUCCESS)
            SvrIfaceManagementConnectionDrop(record);
    }
    svrHandleT responseHandle = 0;
    if (status == SVR_STATUS_SUCCESS) {
        osBufferT descriptor = {};
        status = SvrMsgReceiveSynchronous(context, *clientEnd, &descriptor, SVR_COMM_METHOD_COPY,
                                          &responseHandle);
        if (status != SVR_STATUS_SUCCESS)
            SvrIfaceManagementConnectionDrop(record);
    }
    // The server holds its end now (or never will): the name goes.
    OsResourceDelete(request->replyName, nullptr);
    uint8_t responseImage[SVR_CONNECT_RESPONSE_SIZE] = {};
    if (status == SVR_STATUS_SUCCESS)
        status = structureTake(responseHandle, SVR_MSG_TYPE_CONNECT_RESPONSE, responseImage,
                               sizeof(responseImage));
    if (status != SVR_STATUS_SUCCESS) {
        OsObjectClose(*clientEnd);
        *clientEnd = 0;
        return status;
    }
    SvrConnectResponseDecode(responseImage, response);
    if (response->result != SVR_CONNECT_RESULT_CONNECTED) {
        OsObjectClose(*clientEnd);
        *clientEnd = 0;
    }
    return SVR_STATUS_SUCCESS;
}

svrClientChannelT *clientChannelFind(svrThreadContextT *context, uint32_t serverThreadHandle)
{
    utlContainerT *table = SvrCommTable(&context->client.channelTable);
    if (table == nullptr)
        return nullptr;
    return static_cast<svrClientChannelT *>(
        UtlContainerSortedGetByKey(table, &serverThreadHandle, UtlMatchFirstWord));
}

svrStatusT clientChannelAdd(svrThreadContextT *context, const svrConnectResponseT *response,
                            osObjectT replyConnection, svrClientChannelT **channelOut)
{
    // A server that answers "connected" has forgotten any older channel.
    if (svrClientChannelT *old = clientChannelFind(context, response->serverThreadHandle))
        SvrCommClientChannelDropAll(context, old);
    auto *channel = static_cast<svrClientChannelT *>(UtlMallocNoTrap(sizeof(svrClientChannelT)));
    utlContainerT *table = SvrCommTable(&context->client.channelTable);
    if (channel == nullptr || table == nullptr) {
        UtlFree(channel);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    *channel = {response->serverThreadHandle, response->commMethod, replyConnection, TRUE};
    const svrStatusT status = SvrContainerStatusConvert(UtlContainerSortedAdd(table, channel));
    if (status != SVR_STATUS_SUCCESS) {
        UtlFree(channel);
        return status;
    }
    *channelOut = channel;
    return SVR_STATUS_SUCCESS;
}

// The channel a connection request ended with: a new one, the existing one,
// or (when the client has lost its own) a second request that replaces it.
svrStatusT channelEstablish(svrThreadContextT *context, svrIfaceRecordT *record,
                            svrConnectRequestT *request, svrConnectResponseT *response,
                            svrClientChannelT **channel)
{
    for (;;) {
        osObjectT clientEnd = 0;
        const svrStatusT status = remoteConnect(context, record, request, response, &clientEnd);
        if (status != SVR_STATUS_SUCCESS)
            return status;
        switch (response->result) {
        case SVR_CONNECT_RESULT_CONNECTED:
            if (clientChannelAdd(context, response, clientEnd, channel) != SVR_STATUS_SUCCESS) {
                OsObjectClose(clientEnd);
                return SVR_STATUS_RESOURCE_EXHAUSTED;
            }
            return SVR_STATUS_SUCCESS;
        case SVR_CONNECT_RESULT_CHANNEL_EXISTS:
            *channel = clientChannelFind(context, response->serverThreadHandle);
            if (*channel != nullptr)
                return SVR_STATUS_SUCCESS;
            if (request->reconnect != 0)
                return SVR_STATUS_FRAMEWORK_ERROR;
            request->reconnect = 1;
            break;
        case SVR_CONNECT_RESULT_VERSION_MISMATCH:
            UtlTrap(UTL_TRAP_BAD_INTERFACE_VERSION);
            return SVR_STATUS_FRAMEWORK_ERROR;
        default:
            return SVR_STATUS_RESOURCE_EXHAUSTED;
        }
    }
}

// Client and server on one thread: the server's side runs in the call.
svrStatusT directConnect(svrThreadContextT *context, svrComponentT *component,
                         const svrConnectRequestT *request, svrConnectResponseT *response,
                         svrClientChannelT **channel)
{
    connectAnswer(context, component, request, 0, response);
    switch (response->result) {
    case SVR_CONNECT_RESULT_CONNECTED:
    case SVR_CONNECT_RESULT_CHANNEL_EXISTS:
        clientConnectReport(component, request->clientThreadHandle);
        break;
    case SVR_CONNECT_RESULT_VERSION_MISMATCH:
        UtlTrap(UTL_TRAP_BAD_INTERFACE_VERSION);
        return SVR_STATUS_FRAMEWORK_ERROR;
    default:
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    *channel = clientChannelFind(context, context->threadHandle);
    if (*channel != nullptr)
        return SVR_STATUS_SUCCESS;
    return clientChannelAdd(context, response, 0, channel);
}

}  // namespace

svrStatusT SvrCommConnect(svrThreadContextT *context, svrHandleT interfaceHandle,
                          svrIfaceConnectionT **connection)
{
    utlContainerT *table = SvrCommTable(&context->client.interfaceConnectionTable);
    if (table == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *connection = static_cast<svrIfaceConnectionT *>(
        UtlContainerSortedGetByKey(table, &interfaceHandle, UtlMatchFirstWord));
    if (*connection != nullptr)
        return SVR_STATUS_SUCCESS;
    svrIfaceRecordT *record = SvrIfaceRecordFind(interfaceHandle);
    if (record == nullptr)
        return SVR_STATUS_INVALID_HANDLE;

    svrConnectRequestT request = {record->version, context->threadHandle, 0, context->priority,
                                  OsAddressSpaceUniqueIdGet(), {}, {}};
    replyNameMake(context->threadHandle, request.replyName);
    if (context->interruptRxQueue.slotCount != 0)
        std::snprintf(request.interruptName, sizeof(request.interruptName), "%s",
                      context->interruptRxQueue.resourceName);

    svrConnectResponseT response = {};
    svrClientChannelT *channel = nullptr;
    svrComponentT *component = ownComponentByName(context, record->name);
    const svrStatusT status =
        component != nullptr ? directConnect(context, component, &request, &response, &channel)
                             : channelEstablish(context, record, &request, &response, &channel);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    auto *made = static_cast<svrIfaceConnectionT *>(UtlMallocNoTrap(sizeof(svrIfaceConnectionT)));
    if (made == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *made = {interfaceHandle, response.componentHandle, record, channel};
    const svrStatusT added = SvrContainerStatusConvert(UtlContainerSortedAdd(table, made));
    if (added != SVR_STATUS_SUCCESS) {
        UtlFree(made);
        return added;
    }
    *connection = made;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrCommManagementEventHandle(svrThreadContextT *context, svrEventT *eventPt)
{
    auto *record = reinterpret_cast<svrMgmtRecordT *>(eventPt->userData);
    svrHandleT messageHandle = 0;
    const svrStatusT status = SvrMsgReceiveComplete(context, eventPt->object, eventPt->descriptor,
                                                    SVR_COMM_METHOD_COPY, &messageHandle);
    if (status == SVR_STATUS_SUCCESS)
        connectRequestServe(context, record->component, messageHandle);
    UTL_ASSERT_SVR(SvrMsgReceiveAsynchronous( eventPt, SVR_COMM_METHOD_COPY ));
    return status;
}

svrStatusT SvrMsgReceiveAsynchronous(svrEventT *event, uint32_t commMethod)
{
    const svrStatusT status = SvrMsgReceiveDescriptorPrepare(event->descriptor, commMethod);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const osErrorT error = OsAsyncReceive(event->object, event->activity, event->descriptor);
    if (error != Success) {
        SvrMsgReceiveDescriptorRelease(event->descriptor, commMethod);
        return SvrOsErrorKeep(SvrThreadContextGet(), error);
    }
    return SVR_STATUS_SUCCESS;
}

svrServerChannelT *SvrCommOwnServerChannel(svrThreadContextT *context)
{
    return SvrCommServerChannelFind(context, context->threadHandle);
}
