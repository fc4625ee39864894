// Register bit switches.
#include "shim_board_regbit.h"

namespace {

enum class levelT { ACTIVE, INACTIVE };
enum class writeT { DISTINCT, BOTH };

BOOL drive_f(const boardRegBitT *bit, levelT level, writeT write)
{
    if (bit == nullptr || bit->reg == nullptr || bit->shadow == nullptr || bit->state != 0)
        return FALSE;
    // Active low switches clear their bits to become active.
    const bool set = (bit->polarity != 0) == (level == levelT::ACTIVE);
    const uint8_t value = set ? static_cast<uint8_t>(*bit->shadow | bit->mask)
                              : static_cast<uint8_t>(*bit->shadow & ~bit->mask);
    *bit->reg = value;
    if (write == writeT::BOTH || bit->shadow != bit->reg)
        *bit->shadow = value;
    return TRUE;
}

}  // namespace

BOOL boardRegBitOn(const boardRegBitT *bit)
{
    return drive_f(bit, levelT::ACTIVE, writeT::DISTINCT);
}

BOOL boardRegBitOff(const boardRegBitT *bit)
{
    return drive_f(bit, levelT::INACTIVE, writeT::DISTINCT);
}

BOOL boardRegBitOnBoth(const boardRegBitT *bit)
{
    return drive_f(bit, levelT::ACTIVE, writeT::BOTH);
}

BOOL boardRegBitOffBoth(const boardRegBitT *bit)
{
    return drive_f(bit, levelT::INACTIVE, writeT::BOTH);
}
