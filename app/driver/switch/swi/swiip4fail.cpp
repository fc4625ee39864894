// The switch layer's hand-over of refused queued route changes from the
// drivers to the route table.
#include "swiip4fail.h"

namespace {

switchIp4RouteFailedFnT listener_f = nullptr;
uint32_t count_f = 0;

}  // namespace

void switchIp4RouteFailedListenerSet(switchIp4RouteFailedFnT listener) { listener_f = listener; }

void switchIp4RouteFailed(const switchIp4RouteFailureT &failure)
{
    ++count_f;
    if (listener_f != nullptr)
        listener_f(failure);
}

uint32_t switchIp4RouteFailedCount() { return count_f; }
