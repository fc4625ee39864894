// The QoS displays' shared helpers and displays, and the configuration
// writer that writes the QoS state back as command lines.
#pragma once

#include <cstdint>

#include "qos.h"

// The module table's configuration writer of module 99 (pass not used).
void qosPrintConfig(uint16_t handle, uint8_t pass);
void qosPortGroupPrintConfig(uint32_t handle);
void qosFabricPrintConfig(uint32_t handle);
