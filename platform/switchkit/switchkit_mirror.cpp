// Mirroring: the ports mirrored on receive and on transmit and the unit's
// analyser port, stored under the calls' names and set in the data path,
// which copies mirrored frames to the analyser as they were received or
// sent.
#include "switchkit_mirror.h"

#include <cstring>

#include "switchkit_pathint.h"
#include "switchkit_settings.h"

namespace {

GT_STATUS mirrorSet(const char *name, uint32_t portWord, uint32_t enable, std::atomic<bool> skPortT::*flag)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord & 0xFFFF, &port);
    GT_STATUS status = kitDevSettingCall(name, {portWord}, {enable}, enable <= 1);
    if (status == GT_OK && device != nullptr) {
        (device->ports[port].*flag).store(enable != 0);
    }
    return status;
}

}  // namespace

GT_STATUS coreMirrorRxPortSet(uint32_t port, uint32_t enable)
{
    return mirrorSet("coreMirrorRxPortSet", port, enable, &skPortT::rxMirror);
}

GT_STATUS coreMirrorTxPortSet(uint32_t port, uint32_t enable)
{
    return mirrorSet("coreMirrorTxPortSet", port, enable, &skPortT::txMirror);
}

GT_STATUS coreMirrorAnalyzerSet(uint8_t device, uint32_t port)
{
    GT_STATUS status = kitDevSettingCall("coreMirrorAnalyzerSet", {device}, {port});
    if (status == GT_OK) {
        skGlobal().analyzer.store(SK_ANALYZER_SET | (port & 0xFFFF));
    }
    return status;
}

void skMirrorSend(const uint8_t *frame, uint32_t length)
{
    uint32_t analyzer = skGlobal().analyzer.load(std::memory_order_relaxed);
    if (!(analyzer & SK_ANALYZER_SET)) {
        return;
    }
    skDeviceT *device = skDevice(uint8_t(analyzer >> 8));
    uint8_t port = uint8_t(analyzer);
    if (device == nullptr || port >= device->portCount || length > SK_MAX_FRAME) {
        return;
    }
    // A copy never runs the pipeline again: it leaves as it is, across the
    // fabric when the analyser is on another device.
    skQueuePut(*device, [&](skItemT &item) {
        item.kind = skItemKindT::FABRIC;
        item.mode = skFabricModeT::RAW;
        item.port = port;
        item.length = length;
        std::memcpy(item.data.data(), frame, length);
    });
}
