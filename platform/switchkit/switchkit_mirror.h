// Port mirroring: the ports mirrored on ingress and on egress and the
// analyser port they are copied to (the unit's one): frames received by a
// mirrored port are copied as received, frames sent as sent. Stored under
// the call's name too (switchkit_settings.h), keyed by logical port word.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

GT_STATUS coreMirrorRxPortSet(uint32_t port, uint32_t enable);
GT_STATUS coreMirrorTxPortSet(uint32_t port, uint32_t enable);
// The analyser port of a device (a logical port word).
GT_STATUS coreMirrorAnalyzerSet(uint8_t device, uint32_t port);
