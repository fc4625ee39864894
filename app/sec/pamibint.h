// What the port-authentication MIB's handler files share: the answer for a
// missing row, the access answer of a set's row lookup, and the checks of a
// written value.
#pragma once

#include <cstdint>

#include "pamib.h"

// A request for a row that is not there: no such name for a get, the end of
// the column for a getnext, and for a set's lookup done (the write handler
// then refuses).
uint32_t paMibMissing(uint32_t pduType);
// A set's row lookup of an existing row: done when the object is writable.
uint32_t paMibSetAccess(const snmpMibObjectT *descriptor);

// The range a writable object's value must lie in, by the handler's number.
struct paMibRangeT {
    uint32_t tag;
    uint32_t min;
    uint32_t max;
};
// The test phase of a write: wrongType when the value's type is not the
// object's, genErr when the table has no range for the object, wrongValue
// outside the range; noError and the value otherwise.
uint32_t paMibValueCheck(const snmpMibObjectT *descriptor, const snmpValueT *value, const paMibRangeT *ranges,
                         uint32_t count, uint32_t *number);
// The value as a number (a negative INTEGER gives 0); the check above has passed.
uint32_t paMibValueNumber(const snmpValueT *value);

struct paCmdParamsT;
struct cmdContextT;
// A write carried out as the command line would: a parameter block from
// the pool with its defaults, PORT naming the interface (for a switch port
// its port map too) and the selector; null when the pool has none.
paCmdParamsT *paMibBlockGet(uint32_t ifIndex, uint32_t selector);
// Marks a parameter of the block given with its value.
void paMibParamSet(paCmdParamsT *block, uint8_t id, uint32_t value);
// Runs the handler on the block with output handle 0, gives the block back;
// noError when it carried the write out, wrongValue when it refused it. In
// the check phase the handler only checks: a write the command refuses
// fails before any binding of the request is carried out, since the agent
// cannot undo the bindings committed before it.
uint32_t paMibCommandRun(uint32_t (*handler)(cmdContextT *, paCmdParamsT *), paCmdParamsT *block, uint32_t phase);
