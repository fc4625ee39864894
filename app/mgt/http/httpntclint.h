// What the notification client's files share: the traces, the record
// checks and the steps the sessions and the state machine call in each
// other.
#pragma once

#include <cstdint>

#include "httpntcl.h"

// "\r\n\tHTTP_NOTIFY_CLIENT_DEBUG:file,line text" while the NOTIFY_CLIENT
// debug option is on.
void httpNotifyTrace(const char *file, uint32_t line, const char *text);
// A missing argument or a record without its tag: traced as "Invalid
// argument" (the caller then refuses the call); returns 0.
uint32_t httpNotifyCheckFail(const char *file, uint32_t line);
// The record carries its tag.
bool httpNotifySessionValid(const httpNotifySessionT *session);
bool httpNotifySubscriberValid(const httpNotifySubscriberT *subscriber);
bool httpNotifyClientValid(const httpClientSessionT *client);

// The client's exchange has ended for its subscriber: the subscriber leaves
// its session, which stops when it was started and has none left.
void httpNotifyClientSubscriberDone(httpNotifySubscriberT *subscriber, httpClientSessionT *client);
// Starts one subscriber's exchange: its client record, the NOTIFY as the
// message to send and the URL request event; 1, or 0 when it could not.
uint32_t httpNotifyClientInitiateUrlRequest(httpNotifySubscriberT *subscriber, const utlDtmsgT *body);
// Ends the client's exchange: back to state 0, its subscriber done, its
// timer and queued events gone, the connection detached, the record freed.
void httpNotifyClientUrlRequestEnd(httpClientSessionT *client);
// Ends an exchange whose session is going: the client forgets its
// subscriber and is asked to close.
void httpNotifyClientDetach(httpClientSessionT *client);
// The event queue (httpntcl_event.cpp): created, or emptied when it exists.
void httpNotifyEventInit();
// While held, events are queued and not handled; the release that ends the
// last hold handles what was queued.
void httpNotifyEventHold();
void httpNotifyEventRelease();
// Takes every queued event of the client off the queue.
void httpNotifyEventsRemove(const httpClientSessionT *client);
