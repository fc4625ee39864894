// The priority-to-queue map as the switch layer last programmed it.
#include <algorithm>

#include "qos.h"

namespace {

uint32_t priorityMap_f[QOS_PRIORITIES] = {};

}  // namespace

void qosPriorityMapUpdate(const uint32_t *queues)
{
    std::copy(queues, queues + QOS_PRIORITIES, priorityMap_f);
}

const uint32_t *qosPriorityMapGet()
{
    return priorityMap_f;
}
