// The chip QoS update's dispatch: a checked request to the handler of its
// action and parameter id.
#pragma once

#include <cstdint>

struct swmxQosCtxT;

// The handler's answer; -397 after the action's trace line for an action
// or parameter id that is not handled.
int32_t swmxQosDispatch(swmxQosCtxT *ctx);
