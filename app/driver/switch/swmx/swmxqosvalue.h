// The check every handler that reads its request's value words makes first.
#pragma once

#include <cstdint>

struct swmxQosCtxT;

// 0 when the context has its request and device record and the request
// carries a value; else -198, after an error line when only the value is
// missing.
int32_t swmxQosValueCheck(const swmxQosCtxT *ctx);
