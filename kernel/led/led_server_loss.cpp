// Loss notifications: subscribers of an LED's id and handle, and the
// {id, 0} record sent when an unclaimed LED is taken away.
#include "led_interface.h"
#include "led_server_int.h"
#include "utl_wire.h"

namespace {

struct subscriberKeyT {
    uint32_t id;
    uint32_t handle;
    auto operator<=>(const subscriberKeyT &) const = default;
};

std::map<subscriberKeyT, svrHandleT> subscribers_f;

}  // namespace

void LedLossNotify(uint32_t id)
{
    const auto found = subscribers_f.find({id, 0});
    if (found == subscribers_f.end())
        return;
    const svrHandleT notification = found->second;
    subscribers_f.erase(found);
    uint8_t record[LED_NOTIFY_RECORD_SIZE] = {};
    UtlWirePutU32(record, id);
    LedStructureNotify(ledSvrApiPt_g, notification, record, sizeof(record),
                       "ledSvrApiPt_g->MsgCreate( &messageHandle )",
                       "led_control_server_component", __LINE__);
}

void LedLossSubscribersClear() { subscribers_f.clear(); }

// The LED id and the handle; kept unless that pair has a subscriber.
BOOL LedLossSubscribeHandle(svrHandleT notification, svrHandleT request)
{
    valueT values[2] = {};
    const BOOL taken = LedValuesTake(request, values, 2);
    ledSvrApiPt_g->messages.MsgClose(request);
    if (!taken)
        return FALSE;
    return subscribers_f
                   .emplace(subscriberKeyT{static_cast<uint32_t>(values[0]),
                                           static_cast<uint32_t>(values[1])},
                            notification)
                   .second
               ? TRUE
               : FALSE;
}

// The first record of the departing subscriber goes.
void LedLossSubscribeStop(svrHandleT notification)
{
    for (auto each = subscribers_f.begin(); each != subscribers_f.end(); ++each)
        if (each->second == notification) {
            subscribers_f.erase(each);
            return;
        }
}
