// Operations the transaction files share.
#pragma once

#include "svr_communication.h"
#include "svr_interface.h"

// The table of a thread's field, created on first use, ordered by first word.
utlContainerT *SvrCommTable(utlContainerT **field);

// ---------------------------------------------------------------- server side

svrServerChannelT *SvrCommServerChannelFind(svrThreadContextT *context,
                                            uint32_t clientThreadHandle);
// Marks the channel lost; the event loop closes it.
void SvrCommChannelMarkLost(svrThreadContextT *context, svrServerChannelT *channel);
// Posts the channel's next receive (nothing for a same-thread channel); a
// failure marks the channel lost.
void SvrCommChannelArm(svrThreadContextT *context, svrServerChannelT *channel);
// Runs the request `messageHandle` that arrived on the channel.
void SvrCommDispatch(svrThreadContextT *context, svrServerChannelT *channel,
                     svrHandleT messageHandle);
// A message the thread wrote itself, made read-only and read from the start
// as if it had been received.
void SvrCommMessageAsReceived(svrThreadContextT *context, svrHandleT messageHandle);

// ---------------------------------------------------------------- client side

// The interface connection of the calling thread for the interface, made
// (connecting to the server) on first use.
svrStatusT SvrCommConnect(svrThreadContextT *context, svrHandleT interfaceHandle,
                          svrIfaceConnectionT **connection);
// A send or receive reported the channel lost: drops the channel, its
// interface connections and their management connections; the thread's
// transactions on it are left without connection.
void SvrCommClientChannelDropAll(svrThreadContextT *context, svrClientChannelT *channel);
// The server's own channel for a client on the calling thread.
svrServerChannelT *SvrCommOwnServerChannel(svrThreadContextT *context);
