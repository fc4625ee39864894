// What the policy table display tests share: the chip layer's two-device
// board over the kit model and the counting of a text's parts.
#pragma once

#include <string>

#include "swmx_main_unit.h"

// How often `part` stands in `text`.
inline size_t PclShowCount(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The PCI device type of a 10-gigabit packet processor.
inline constexpr uint32_t PCL_SHOW_FAMILY6_TYPE = 0x01D111AB;
