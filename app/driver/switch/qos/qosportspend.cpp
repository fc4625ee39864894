// PENDING (ports): the port group destroy of the object model answers
// failure here until the model's list code defines it (the earlier port
// group store that defined it is gone).
#include "qos.h"

int32_t qosPortGroupDestroy(uint32_t)
{
    return QOS_FAILED;
}
