// The board's 1-Wire line with nothing on it yet: the line idles high and
// the select register keeps what was written.
#include <atomic>

#include "board_model_onewire.h"
#include "board_model_pld.h"

namespace {

std::atomic<uint32_t> select_f{0};
constexpr uint32_t sampleHigh_f = 0x80;

}  // namespace

uint32_t BoardModelOneWireRead(uint32_t address)
{
    if (address == BOARD_PLD_ONEWIRE_SAMPLE)
        return sampleHigh_f;
    if (address == BOARD_PLD_PPROM_SELECT)
        return select_f.load();
    return 0;
}

void BoardModelOneWireWrite(uint32_t address, uint32_t value)
{
    if (address == BOARD_PLD_PPROM_SELECT)
        select_f.store(value & 0xFF);
}

void BoardModelOneWireReset()
{
    select_f.store(0);
}
