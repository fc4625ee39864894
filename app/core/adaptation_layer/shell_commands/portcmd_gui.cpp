// The ASYN module's GUI page: one object per port with the line's current
// settings as the port reads them back.
#include <array>
#include <cstring>

#include "guiobject.h"
#include "portcmd_int.h"
#include "shim_asyn.h"

namespace {

constexpr uint32_t GUI_MODULE_ASYN = 47;
constexpr uint8_t REQUEST_PORTS = 1;
constexpr uint32_t NUMBER_WIDTH = 4;

// Field numbers of a port object.
constexpr uint32_t FIELD_INDEX = 9;
constexpr uint32_t FIELD_PORT = 1;
constexpr uint32_t FIELD_SPEED = 2;
constexpr uint32_t FIELD_OUT_FLOW = 3;
constexpr uint32_t FIELD_PARITY = 4;
constexpr uint32_t FIELD_DATA_BITS = 5;
constexpr uint32_t FIELD_STOP_BITS = 6;
constexpr uint32_t FIELD_DTR = 7;
constexpr uint32_t FIELD_CD = 8;

constexpr std::array<const char *, 3> FLOW_NAMES = {"none", "XON/XOFF", "Hardware"};

void portObject_f(uint32_t port)
{
    uint8_t speed = 0;
    if (asynLineSpeedGet(port, &speed) == ASYN_BAD_PORT)
        return;
    uint8_t inFlow = 0, outFlow = 0, parity = 0, dataBits = 0, stop = 0, dtr = 0, cd = 0;
    asynLineFlowModesGet(port, &inFlow, &outFlow);
    asynLineFormatGet(port, &parity, &dataBits, &stop);
    asynLineDtrCdModesGet(port, &dtr, &cd);
    guiStartObject(GUI_MODULE_ASYN, REQUEST_PORTS);
    guiAddField(FIELD_INDEX, NUMBER_WIDTH, GUI_FIELD_NUMBER, &port, 0);
    guiAddField(FIELD_PORT, NUMBER_WIDTH, GUI_FIELD_NUMBER, &port, 0);
    guiAddText(FIELD_SPEED, speed < ASYN_SPEED_NAME_COUNT ? asynSpeedNames_g[speed] : "?");
    guiAddText(FIELD_OUT_FLOW, asynNameOf(FLOW_NAMES, outFlow));
    guiAddText(FIELD_PARITY, asynNameOf(ASYN_PARITY_NAMES, parity));
    guiAddText(FIELD_DATA_BITS, asynNameOf(ASYN_DATA_BITS_NAMES, dataBits));
    guiAddText(FIELD_STOP_BITS, asynNameOf(ASYN_STOP_NAMES, stop));
    guiAddText(FIELD_DTR, asynNameOf(ASYN_DTR_NAMES, dtr));
    guiAddText(FIELD_CD, asynNameOf(ASYN_CD_NAMES, cd));
    guiEndObject();
}

}  // namespace

uint32_t asynGuiPageDispatch(uint8_t request)
{
    if (request != REQUEST_PORTS)
        return 0;
    for (uint32_t port = 0; port < asynPortCountGet(); ++port)
        portObject_f(port);
    return 1;
}
