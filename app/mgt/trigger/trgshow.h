// The trigger module's displays, configuration output and GUI objects.
#pragma once

#include <cstdint>

#include "trg.h"
#include "utlprint.h"

// The module summary ("Trigger Module Configuration").
void trgShowConfiguration(utlPrintHandleT out);
// The counters ("Trigger Module Counters").
void trgShowCounters(utlPrintHandleT out);
// One trigger: level 1 a summary row, 2 the row and its scripts, 3 or more
// the full details.
void trgDisplayTrigger(utlPrintHandleT out, uint32_t n, const trgTriggerT *record, uint32_t level);
// The summary table's header and rule, and its closing rule.
void trgDisplayHeader(utlPrintHandleT out);
void trgDisplayRule(utlPrintHandleT out);
// Module table slot 2: the configuration output.
void trgConfigWrite(utlPrintHandleT out);
// Module table slot 5: 1 sent, 0 an operation it does not know.
uint32_t trgGuiPage(uint32_t operation);
// Module table slot 2 as the module table calls it: the output handle
// and the pass, which it does not need: the module has one place in the
// configuration order.
void trgConfigWriteSlot(uint16_t handle, uint8_t pass);
// Module table slot 5 as the module table calls it.
uint32_t trgGuiPageSlot(uint8_t page);
// The module object and the list of trigger objects of the GUI page, and
// one trigger's object.
void trgGuiModuleObject();
void trgGuiTriggerList();
void trgGuiTriggerObject(uint32_t n, const trgTriggerT *record);
