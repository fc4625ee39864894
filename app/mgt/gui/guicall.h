// The CALL/CHECK table by which a page asks the unit a question before it
// changes something, and the CALL step table whose entries carry a page
// procedure across several requests: entries 0 and 1 are generic step
// sequencers, entry 2 is the software update check (guiupd.h).
#pragma once

#include <cstdint>

// The rows of the CALL/CHECK table:
//   0 "There are %u %s" of "number,text"      5 VLAN port-list results
//   1 an event for a step entry ("entry,event") 6 may the ports be added
//   2 may a VLAN's association rule go         7 may the ports change tagging
//   3 may an IPv4 interface take an address    8 may the ports leave the VLAN
//   4 empty the log kept in NVS                9 always "1"
inline constexpr uint32_t GUI_CALL_ROWS = 10;
// The answer text's size, its NUL included (guiMain_g.callResultText).
inline constexpr uint32_t GUI_CALL_RESULT_SIZE = 50;

// A row: writes its answer (at most 49 characters and a NUL) into result;
// argument is the page's text, nullptr when there is none.
using guiCallHandlerT = void (*)(char *result, const char *argument);
extern const guiCallHandlerT guiCallHandlers_g[GUI_CALL_ROWS];
// Runs a row with guiMain_g.callResultText as its answer: 1, or 0 with the
// answer "" for a row past the table.
uint32_t guiCallRun(uint32_t row, const char *argument);

// The five port-list texts of row 5, in this order: ports to add tagged,
// to add untagged, to change to tagged, to change to untagged, to delete
// (the VLAN's change planner writes them; each empty until row 5 runs).
inline constexpr uint32_t GUI_PORT_LIST_TEXTS = 5;
inline constexpr uint32_t GUI_PORT_LIST_TEXT_SIZE = 201;
extern char guiPortListText_g[GUI_PORT_LIST_TEXTS][GUI_PORT_LIST_TEXT_SIZE];

// One entry of the CALL step table. Entries 0 and 1: kind 2 when the last
// event was 12 else 1; state 0 idle, 1 running, 2 ended without completing,
// 3 completed; step the running sequence's step; flag 0. Entry 2: the update
// check's state, detail code and restart flag (guiupd.h). Entries 3 to 19
// take no events.
struct guiCallEntryT {
    uint32_t kind;
    uint32_t state;
    uint32_t step;
    uint32_t flag;
};
inline constexpr uint32_t GUI_CALL_ENTRIES = 20;
inline constexpr uint32_t GUI_CALL_ENTRY_UPDATE = 2;
extern guiCallEntryT guiCallTable_g[GUI_CALL_ENTRIES];

// Events every sequencer takes in any state: back to idle, and end without
// completing.
inline constexpr uint32_t GUI_CALL_EVENT_RESET = 99;
inline constexpr uint32_t GUI_CALL_EVENT_ABANDON = 100;

// Gives an event to an entry: entries 0 and 1 step their sequencer, entry
// 2 hands it to the update check, the others ignore it.
void guiCallEvent(uint32_t entry, uint32_t event);
// Every entry zero and the port-list texts empty (module start, through
// guiUpdateInit).
void guiCallTableInit();

// 1 when the request being served may change the unit through a step or a
// row that acts on its own (row 4, entry 2's events): a POST of a Manager or
// a Security Officer; also 1 when no request is being served.
uint32_t guiCallRequestMayChange();
