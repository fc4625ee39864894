// The configuration of a power supply in a power-supply bay: its unit
// record, held by the bay's board, and the environment driver's supply
// channels attached to the bay's interrupt registers, so that the supply's
// fan, power and temperature alarms are followed where it sits.
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t classChannel_f = 18;
// The word of a channel record naming the interrupt register it follows.
constexpr uint32_t channelRegisterOffset_f = 88;

constexpr char warningChannel_f[] = "\r\n WARNING: Channel %s not attached to %s\r\n\r\n";

// A supply channel and the bay word of the register it follows.
struct attachmentT {
    const char *channel;
    uint32_t bayWord;
};
constexpr attachmentT attachments_f[] = {
    {"ENVDRV_LOG_LIDX_PSU_FAN_SPEED", UDS_BAY_WORD_PSU_FAN_FAIL},
    {"ENVDRV_LOG_LIDX_PSU_VOLTAGE", UDS_BAY_WORD_PSU_POWER_GOOD},
    {"ENVDRV_LOG_LIDX_PSU_TEMP", UDS_BAY_WORD_PSU_OVER_TEMP},
};

// Rewrites the channel's record with the register it follows: the record
// is taken out and put back at its instance, and the original put back
// when the rewritten one is refused. A main board without the channel (a
// type-271 board has no supply channels) has nothing to attach: TRUE.
BOOL channelAttach_f(const char *name, uint32_t registerIndex)
{
    uint32_t instance = UDS_NONE;
    if (UisComptIndexByName(classChannel_f, name, &instance) != UIS_STATUS_SUCCESS)
        return TRUE;
    uint32_t length = 0;
    if (UisComptSizeGet(classChannel_f, instance, &length) != UIS_STATUS_SUCCESS ||
        length < channelRegisterOffset_f + 4 || length > UIS_COMPONENT_RECORD_MAX)
        return FALSE;
    udsBytesT original(length);
    if (UisComptGetConfig(classChannel_f, instance, original.data(), length) != UIS_STATUS_SUCCESS)
        return FALSE;
    udsBytesT attached = original;
    UtlWirePutU32(attached.data() + channelRegisterOffset_f, registerIndex);
    if (UisOp35(classChannel_f, instance, length) != UIS_STATUS_SUCCESS)
        return FALSE;
    if (UisOp34(classChannel_f, instance, attached.data(), length) == UIS_STATUS_SUCCESS)
        return TRUE;
    UisOp34(classChannel_f, instance, original.data(), length);
    return FALSE;
}

}  // namespace

BOOL UdsPsuConfigure(const udsBoardT &board)
{
    udsBytesT bay;
    BOOL configured = UdsBayRecordRead(board.holderId, board.bay, &bay);
    for (const attachmentT &attachment : attachments_f) {
        if (configured &&
            !channelAttach_f(attachment.channel, UdsWordGet(bay, attachment.bayWord))) {
            UdsPrint(warningChannel_f, attachment.channel, UdsBayNameGet(bay).c_str());
            configured = FALSE;
        }
    }
    UisOp36(UIS_NOTIFY_ADDED);
    return UdsUnitRecordAdd(board.boardId, UdsUnitRecordBuild(board, FALSE), configured);
}
