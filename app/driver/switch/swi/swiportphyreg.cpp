// A port's PHY registers and its cable test, for the factory test manager:
// driver slots 55 and 56 (write and read) and 52 (cable test start).
#include "swiportop.h"
#include "swiprimwalk.h"

namespace {

constexpr uint32_t SLOT_CABLE_TEST = 52;
constexpr uint32_t SLOT_PHY_WRITE = 55;
constexpr uint32_t SLOT_PHY_READ = 56;
constexpr uint32_t MSG_FAILED = 288;

using cableTestFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, uint32_t kind, uint32_t handle);
using phyWriteFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, uint32_t reg, uint32_t value,
                                uint32_t mask);
using phyReadFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, uint32_t reg, uint32_t *value);

switchPortT *portOf_f(absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    return record != nullptr && record->switchInstPt != nullptr ? record : nullptr;
}

}  // namespace

uint32_t switchPortPhyRead(absPortNumT port, uint32_t reg, uint32_t *value)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return 0;
    const auto read = switchSlotOf<phyReadFnT>(record->switchInstPt, SLOT_PHY_READ);
    return read != nullptr && read(record->switchInstPt, record, reg, value) == 0 ? 1 : 0;
}

uint32_t switchPortPhyWrite(absPortNumT port, uint32_t reg, uint32_t value, uint32_t mask)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr || switchSlotOf<phyReadFnT>(record->switchInstPt, SLOT_PHY_READ) == nullptr)
        return 0;
    const auto write = switchSlotOf<phyWriteFnT>(record->switchInstPt, SLOT_PHY_WRITE);
    return write != nullptr && write(record->switchInstPt, record, reg, value, mask) == 0 ? 1 : 0;
}

int32_t switchPortCableTestStart(absPortNumT port, uint32_t kind, uint32_t handle)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    const auto start = switchSlotOf<cableTestFnT>(record->switchInstPt, SLOT_CABLE_TEST);
    return start != nullptr ? start(record->switchInstPt, record, kind, handle) : 0;
}
