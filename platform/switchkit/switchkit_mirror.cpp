// Mirroring: stored.
#include "switchkit_mirror.h"

#include "switchkit_settings.h"

GT_STATUS coreMirrorRxPortSet(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("coreMirrorRxPortSet", {port}, {enable});
}

GT_STATUS coreMirrorTxPortSet(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("coreMirrorTxPortSet", {port}, {enable});
}

GT_STATUS coreMirrorAnalyzerSet(uint8_t device, uint32_t port)
{
    return kitDevSettingCall("coreMirrorAnalyzerSet", {device}, {port});
}
