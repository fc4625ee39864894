// The walk over every key file: flash first, then NVS, in directory order,
// each file read whole so that a file that does not hold together is never
// seen by a lookup or the list.
#include <cstring>

#include "encokeyint.h"
#include "shim_file.h"

namespace {

struct deviceT {
    const char *pattern;
    uint32_t device;
};
const deviceT devices_f[] = {
    {"flash:*.ukf", ENCO_KEY_DEVICE_FLASH},
    {"nvs:*.ukf", ENCO_KEY_DEVICE_NVS},
};

}  // namespace

uint32_t encoKeyFilesWalk(encoKeyVisitT visit, void *context)
{
    encoKeyRecordT *record = encoKeyRecordGet();
    uint32_t answer = 0;
    for (const deviceT &device : devices_f) {
        fileDirWalkT walk{};
        std::strncpy(walk.pattern, device.pattern, sizeof walk.pattern - 1);
        walk.state = 0;
        while (answer == 0 && fileDirReadNext(&walk) == 0) {
            const uint32_t keyId = encoKeyIdFromName(walk.entryName);
            if (keyId != 0 && encoKeyFileRead(keyId, device.device, record, 0) != 0)
                answer = visit(record, device.device, context);
        }
        // A walk left before its end is finished so its listing closes.
        while (walk.state != 0 && fileDirReadNext(&walk) == 0) {
        }
        if (answer != 0)
            break;
    }
    encoKeyRecordFree(record);
    return answer;
}
