// GUI pages across a stack. A page's object list holds this unit's objects
// and, while stacking is enabled, the same object of every other unit: the
// page engine floods a "GuiGet" record (type 4) naming the module and the
// object, waits up to one second on the GUI thread for the "GuiGetResp"
// records (type 5) the other units answer with, and appends their objects
// after its own. Every unit executes the requests of the others on its main
// loop. Both records carry the tag 0xaaaa5501.
#pragma once

#include <cstdint>

struct guiObjectListT;
struct stkSdrT;

inline constexpr uint32_t GUI_STK_TAG = 0xaaaa5501;
// The request timer: ticks of tick queue 0 (100 ms each).
inline constexpr uint32_t GUI_STK_REQUEST_TICKS = 10;

// Once at start-up, from the stacking module's owners: the outstanding
// request, the timer, the execute queue, and both record types attached.
void guiStkInitialise();

// The page engine, after the local objects of `list` are built and only
// while stacking is enabled: adds the objects of the other units and
// numbers the whole list 0, 1, 2 ... (own objects first, then by ascending
// host id). On the GUI thread it waits for the answers; anywhere else, and
// while this unit executes another unit's request for the same object, it
// adds nothing. Always 1.
uint32_t guiStkGetStackObjects(guiObjectListT *list, uint16_t module, uint8_t objectType);

// 0 while this unit executes another unit's request for (module, object
// type), else 1: a dispatcher that serves only this unit's own page (the GUI
// module's objects) builds nothing for another unit.
uint32_t guiStkIsRequestLocal(uint32_t module, uint32_t objectType);

// The receive callbacks the stacking layer calls for records another unit
// originated (main loop): a request is executed and answered at once (1;
// 0 for a refused record), a response block is stored for the outstanding
// request (1 stored or ignored; 0 refused or unexpected).
uint32_t guiStkProcessGuiGetRequest(const stkSdrT *record);
uint32_t guiStkProcessGuiGetResponse(const stkSdrT *record);
