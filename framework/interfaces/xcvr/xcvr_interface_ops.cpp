// The transceiver client's requests (primitives 0 to 15 and 19 to 22), each
// as its element list.
#include "utl_wire.h"
#include "xcvr_interface_int.h"

namespace {

// An id (and a channel) asked, one flag answered.
xcvrStatusT flagGet(uint16_t primitive, uint32_t id, const uint32_t *channel, BOOL *flag)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    if (channel != nullptr)
        SvrCallAddValue(&call, *channel);
    SvrCallRun(&call, primitive);
    SvrCallTakeBoolean(&call, flag);
    return SvrCallFinish(&call);
}

// An id and a value sent, nothing answered after the status.
xcvrStatusT idValueSend(uint16_t primitive, uint32_t id, uint32_t value)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallAddValue(&call, value);
    SvrCallRun(&call, primitive);
    return SvrCallFinish(&call);
}

xcvrStatusT valueSend(uint16_t primitive, uint32_t value)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, value);
    SvrCallRun(&call, primitive);
    return SvrCallFinish(&call);
}

}  // namespace

xcvrStatusT XcvrApiDeviceValidGet(uint32_t id, uint32_t channel, BOOL *valid)
{
    return flagGet(XCVR_PRIM_DEVICE_VALID_GET, id, &channel, valid);
}

xcvrStatusT XcvrApiTxRxEnabledGet(uint32_t id, BOOL *enabled)
{
    return flagGet(XCVR_PRIM_TX_RX_ENABLED_GET, id, nullptr, enabled);
}

xcvrStatusT XcvrApiTxFaultGet(uint32_t id, uint32_t channel, BOOL *fault)
{
    return flagGet(XCVR_PRIM_TX_FAULT_GET, id, &channel, fault);
}

xcvrStatusT XcvrApiGetModuleSerialInfo(uint32_t id, uint32_t lengthWanted, uint8_t *buffer,
                                       uint32_t *length)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallAddValue(&call, lengthWanted);
    SvrCallRun(&call, XCVR_PRIM_SERIAL_INFO_GET);
    XcvrTakeCountedBytes(&call, buffer, lengthWanted, length);
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiSerialIdByteGet(uint32_t id, uint32_t *value)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallRun(&call, XCVR_PRIM_SERIAL_ID_BYTE_GET);
    SvrCallTakeValue(&call, SVR_CALL_CAP_NONE, value);
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiIdListGet(uint32_t maxBytes, uint32_t *buffer, uint32_t *length)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, maxBytes);
    SvrCallRun(&call, XCVR_PRIM_ID_LIST_GET);
    uint32_t taken = 0;
    XcvrTakeCountedBytes(&call, buffer, maxBytes, &taken);
    if (call.reading) {
        // Each carrier's LED state crosses as four bytes (flags, speed,
        // duplex, 0), read as one big-endian word: the flags its top byte.
        for (uint32_t i = 0; i < taken / 4; ++i)
            buffer[i] = UtlWireGetU32(reinterpret_cast<const uint8_t *>(&buffer[i]));
        if (length != nullptr)
            *length = taken;
    }
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiMediaIsCopper(uint32_t id, BOOL *copper)
{
    return flagGet(XCVR_PRIM_MEDIA_IS_COPPER, id, nullptr, copper);
}

xcvrStatusT XcvrApiModuleSupportsMultispeed(uint32_t id, BOOL *multispeed)
{
    return flagGet(XCVR_PRIM_MULTISPEED, id, nullptr, multispeed);
}

xcvrStatusT XcvrApiLinkStateGet(uint32_t id, uint32_t channel, BOOL *linkUp, uint32_t *speed,
                                uint32_t *duplex, uint32_t *polarity)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallAddValue(&call, channel);
    SvrCallRun(&call, XCVR_PRIM_LINK_STATE_GET);
    SvrCallTakeBoolean(&call, linkUp);
    SvrCallTakeValue(&call, XCVR_SPEED_MAX, speed);
    SvrCallTakeValue(&call, XCVR_DUPLEX_MAX, duplex);
    SvrCallTakeValue(&call, XCVR_POLARITY_MAX, polarity);
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiLinkUpGet(uint32_t id, uint32_t channel, BOOL *linkUp)
{
    return flagGet(XCVR_PRIM_LINK_UP_GET, id, &channel, linkUp);
}

xcvrStatusT XcvrApiOperatingSpeedDuplexGet(uint32_t id, uint32_t channel, uint32_t *speed,
                                           uint32_t *duplex)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallAddValue(&call, channel);
    SvrCallRun(&call, XCVR_PRIM_SPEED_DUPLEX_GET);
    SvrCallTakeValue(&call, XCVR_SPEED_MAX, speed);
    SvrCallTakeValue(&call, XCVR_DUPLEX_MAX, duplex);
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiOperatingPolarityGet(uint32_t id, uint32_t channel, uint32_t *polarity)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallAddValue(&call, channel);
    SvrCallRun(&call, XCVR_PRIM_POLARITY_GET);
    SvrCallTakeValue(&call, XCVR_POLARITY_MAX, polarity);
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiSetTxRxEnabledState(uint32_t id, BOOL enabled)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallAddBoolean(&call, enabled);
    SvrCallRun(&call, XCVR_PRIM_TX_RX_ENABLED_SET);
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiSetSpeedDuplex(uint32_t id, uint32_t speed, uint32_t duplex,
                                  BOOL autoNegotiate)
{
    svrCallT call;
    XcvrCallStart(&call);
    SvrCallAddValue(&call, id);
    SvrCallAddValue(&call, speed);
    SvrCallAddValue(&call, duplex);
    SvrCallAddBoolean(&call, autoNegotiate);
    SvrCallRun(&call, XCVR_PRIM_SPEED_DUPLEX_SET);
    return SvrCallFinish(&call);
}

xcvrStatusT XcvrApiValueSet(uint32_t id, uint32_t value)
{
    return idValueSend(XCVR_PRIM_VALUE_SET, id, value);
}

xcvrStatusT XcvrApiRegistersDisplay(uint32_t id, uint32_t value)
{
    return idValueSend(XCVR_PRIM_REGISTERS_DISPLAY, id, value);
}

xcvrStatusT XcvrApiRequest19(uint32_t value) { return valueSend(XCVR_PRIM_REQUEST_19, value); }
xcvrStatusT XcvrApiRequest20(uint32_t value) { return valueSend(XCVR_PRIM_REQUEST_20, value); }
xcvrStatusT XcvrApiRequest21(uint32_t value) { return valueSend(XCVR_PRIM_REQUEST_21, value); }
xcvrStatusT XcvrApiRequest22(uint32_t value) { return valueSend(XCVR_PRIM_REQUEST_22, value); }
