// The GUI_Agent thread and what it shares with the request entry: the bits
// of the GUI's work word, the request queue the entry fills on the main loop
// and the agent empties one request per pass, the page-command state of the
// request in progress, the hold flag of the GUI commands, and the suspend
// counts of the page in progress that guiYieldCheck keeps. A GUI command that
// changes the GUI's definitions holds the agent through the main record's
// commandPending; the agent marks its request in progress and its load of
// the resource file in agentBusy.
#pragma once

#include <cstdint>

struct httpRequestT;
struct httpResponseT;
struct httpServerSessionT;
struct guiPageT;

// guiWorkFlags_g (gui.h): page requests are queued; the temporary install's
// GUI resource file name is to be cleared; the resource file is to be
// loaded. The agent handles 0x2 before 0x4, both before any request.
inline constexpr uint32_t GUI_WORK_REQUESTS = 0x1;
inline constexpr uint32_t GUI_WORK_INSTALL_CLEAR = 0x2;
inline constexpr uint32_t GUI_WORK_LOAD = 0x4;

// guiRequestState_g: the request in progress waits for the output of a page
// command; that output is complete. While 0x1 is set no new request is taken.
inline constexpr uint32_t GUI_EVENT_COMMAND = 0x1;
inline constexpr uint32_t GUI_EVENT_OUTPUT_DONE = 0x2;
extern uint32_t guiRequestState_g;

// The slice of a main-loop pass after which long GUI work yields.
inline constexpr uint32_t GUI_YIELD_SLICE_US = 5000;
// The clock guiYieldCheck reads (sysMicrosecondsGet; a test steps its own).
extern uint32_t (*guiYieldClock_g)();

// guiMain_g.agentBusy: the agent builds a request's page (1) or loads the
// resource file (2); a GUI command waits while it is not 0. Only a page's
// yields count as its suspends.
inline constexpr uint32_t GUI_AGENT_BUSY_REQUEST = 1;
inline constexpr uint32_t GUI_AGENT_BUSY_LOAD = 2;

// One queued page request: the HTTP server's request. The agent finds the
// page by the request's path when it takes the item, as a reload or DISABLE
// GUI meanwhile frees the pages. Items come from a free list of fixed-size
// records.
struct guiRequestItemT {
    httpRequestT *request;
};
// The item the agent took last, until its response has gone (or nullptr).
extern guiRequestItemT *guiCurrentRequest_g;

// The yields of the page in progress and the microseconds of the passes it
// yielded in, as measured at each yield.
struct guiPageSuspendT {
    uint32_t count;
    uint32_t time;
};
extern guiPageSuspendT guiPageSuspend_g;
// True on the agent's own thread only.
extern thread_local bool guiOnAgent_g;

// Creates "GUI_Agent" (module 93, stack 16384) once and clears the request
// in progress and the page suspend counts. The initialiser sets the work
// word afterwards.
void guiAgentCreate();
// One pass of the agent's loop: the install and load bits, then a GUI
// command's hold, a page command's end or the next queued request, then the
// STATS trace.
// The thread runs it once per resume; a test may call it from Main.
void guiAgentPass();
// A new request is taken: the previous page's suspends go into the totals.
void guiAgentPageStatsRoll();

// ---------------------------------------------------------------- request queue

// Creates the item free list and the queue once and gives the page lock its
// timer (after guiMainRecordInit); called again it gives back every queued
// item and the one in progress (their requests are freed).
void guiRequestInit();
// Appends a request; the item, or nullptr when no item can be had.
guiRequestItemT *guiRequestEnqueue(httpRequestT *request);
// The oldest queued item, taken off the queue, or nullptr.
guiRequestItemT *guiRequestTake();
// Gives an item back (its request is not touched).
void guiRequestItemFree(guiRequestItemT *item);
uint32_t guiRequestQueueCount();
// The connection of the session went: its queued requests are freed with
// their items, and a request in progress on it loses its connection.
void guiRequestSessionDrop(httpServerSessionT *session);

// ---------------------------------------------------------------- page serving

// Builds the page of a request the agent took: the response to send, or
// nullptr when a page command runs (the page is served when its output is
// complete) or nothing is to be sent.
httpResponseT *guiProcessPageRequest(httpRequestT *request, guiPageT *page);
// The page of a request whose page command has finished.
httpResponseT *guiServeCommandResultPage(httpRequestT *request);
