// Internals of Hostrec shared by its files.
#pragma once

#include "hostrec.h"

inline constexpr char HR_DEVICE_FLASH[] = "flash";
inline constexpr char HR_DEVICE_NVS[] = "nvs";

// The sizes the rows were built from.
const hrUnitSizesT *hrSizesGet();
