// A transceiver port and its module: the serial-ID reads, the port set up
// for the module that arrived (capabilities, default mode, PHY settings,
// the incompatible-module log), the module's transmitter switched with
// the port, and the service's answers about the module.
#include "if_table.h"
#include "log.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swmxgbicint.h"
#include "swmxport.h"
#include "switchkit_phy.h"

namespace {

constexpr uint32_t ADMIN_DISABLED = 2;
constexpr uint8_t SFP_COMPLIANCE_AT = 6;
constexpr uint8_t SFP_COPPER_MASK = 0x0C;  // 1000BASE-T, 1000BASE-CX
constexpr uint32_t LOG_TYPE = 21;
constexpr uint32_t LOG_SUBTYPE = 1;
constexpr uint32_t LOG_SEVERITY = 3;
constexpr char INCOMPATIBLE[] =
    "Port%P: configured speed and duplex setting has been changed to 'autonegotiate' due to incompatible SFP inserted";

constexpr uint32_t CAP_HYBRID = 0x83F;
constexpr uint32_t CAP_GIGABIT = 0x820;
constexpr uint32_t CAP_10G = 0x80;
constexpr uint32_t CAP_COPPER = 0x20;
constexpr uint32_t MODE_GIGABIT = 0x5007;
constexpr uint32_t MODE_10G = 0x7000;
constexpr uint32_t MODE_COPPER = 0x5000;
constexpr uint8_t PHY_ADVERTISE = 4;
constexpr uint16_t PHY_ADVERTISE_FIBRE = 0x01E0;
constexpr uint8_t PHY_CONTROL = 0;
constexpr uint16_t PHY_CONTROL_FIBRE = 0x9140;

bool hybridBoard_f(uint32_t board)
{
    return (board >= 217 && board <= 225) || board == 267 || board == 271 || board == 273;
}

void phyWrite_f(const switchPortT *port, uint8_t reg, uint16_t value)
{
    const swmxDynT *dyn = swmxXcvrDynOf(port);
    if (dyn != nullptr)
        corePhyRegWrite(static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(port->portOnDevice), reg, value);
}

void setMode_f(switchPortT *port, uint32_t mode)
{
    switchInstanceT *instance = port->switchInstPt;
    if (instance != nullptr && instance->rtn.portSetMode != nullptr)
        instance->rtn.portSetMode(instance, port, mode);
}

void speedApply_f(switchPortT *port)
{
    switchPortSetSpeedMode(port->absPort, port->autoneg, port->cfgSpeed, port->cfgDuplex, port->autonegAtSpeed);
}

void fibrePhy_f(switchPortT *port)
{
    if (port->xcvrCopper != 0)
        return;
    phyWrite_f(port, PHY_ADVERTISE, PHY_ADVERTISE_FIBRE);
    phyWrite_f(port, PHY_CONTROL, PHY_CONTROL_FIBRE);
    speedApply_f(port);
}

void readPortInfo_f(switchPortT *port, uint8_t *data, uint32_t size, const char *operation)
{
    switchTraceLine(SWMX_XCVR_TAG, "Transceiver management: reading port %P info\r\n", port->displayNum);
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr) {
        swmxXcvrNoRecord(port);
        return;
    }
    if (data == nullptr)
        return;
    uint32_t length = 0;
    const uint32_t status =
        swmxXcvrService_g.serialInfoGet(static_cast<uint32_t>(record->handle), size, data, &length);
    if (status == SWMX_XCVR_NOT_AVAILABLE) {
        swmxXcvrNotAvailable(operation, __LINE__, port, "XcvrApiGetModuleSerialInfo");
        return;
    }
    if (status != 0) {
        switchTraceError("Xcvr management: failed to read info for port %P\r\n", port->displayNum);
        return;
    }
    SwmxXcvrApplyAdminState(port);
    SwmxXcvrConfigurePort(port);
    // The module may change the speed a port without link is configured for.
    switchPortIfSpeedUpdate(port);
}

// The service's answers that may pass: out of resources, channel lost,
// a device or lock failure, the module not valid yet.
bool transient_f(uint32_t status)
{
    return status == 1 || status == 2 || status == 3 || status == SWMX_XCVR_NOT_AVAILABLE;
}

void txRxSet_f(switchPortT *port, uint32_t on)
{
    switchTraceLine(SWMX_XCVR_TAG,
                    on != 0 ? "Transceiver management: enabling port %P transceiver\r\n"
                            : "Transceiver management: disabling port %P transceiver\r\n",
                    port->displayNum);
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr) {
        swmxXcvrNoRecord(port);
        return;
    }
    if (record->handle == SWMX_XCVR_UNLINKED)
        return;
    const uint32_t status = swmxXcvrService_g.txRxEnabledSet(static_cast<uint32_t>(record->handle), on != 0);
    // A switch the service could not make just now would leave the
    // transmitter in its old state until the next command: the poll tries
    // it again. A module without the control is not asked again.
    port->xcvrTxRetry = transient_f(status) ? 1 : 0;
    if (status == SWMX_XCVR_NOT_AVAILABLE)
        swmxXcvrNotAvailable(on != 0 ? "SwmxXcvrEnablePort" : "SwmxXcvrDisablePort", __LINE__, port,
                             "XcvrApiSetTxRxEnabledState");
    else if (status != 0)
        switchTraceError(on != 0 ? "Transceiver management: port %P Xcvr Enable failed, code %u\r\n"
                                 : "Transceiver management: port %P Xcvr Disable failed, code %u\r\n",
                         port->displayNum, status);
}

// The transmitter on while the port is enabled, off while it is disabled.
void txRxFollowAdmin_f(switchPortT *port)
{
    const bool disabled =
        port->enabled == 0 || (port->ifEntry != nullptr && port->ifEntry->ifAdminStatus == ADMIN_DISABLED);
    txRxSet_f(port, disabled ? 0 : 1);
}

}  // namespace

uint32_t swmxXcvrBoardOf(const switchPortT *port)
{
    return port->switchInstPt != nullptr ? port->switchInstPt->boardType : 0;
}

const swmxDynT *swmxXcvrDynOf(const switchPortT *port)
{
    return swmxDynGet(port->switchInstPt);
}

bool swmxXcvrGroupA(uint32_t board)
{
    return board == 217 || board == 219 || board == 220 || board == 223;
}

bool swmxXcvrGroupB(uint32_t board)
{
    return board == 218 || board == 221 || board == 224 || board == 267 || board == 271 || board == 273;
}

bool swmxXcvrGroupX(uint32_t board)
{
    return board == 265 || board == 272;
}

void swmxXcvrNotAvailable(const char *operation, uint32_t line, const switchPortT *port, const char *request)
{
    switchTraceError("%s[%u]: port %P, %s returned \"object not available\"\r\n", operation, line,
                     port->displayNum, request);
}

void swmxXcvrNoRecord(const switchPortT *port)
{
    switchTraceError("Transceiver management: port %P xcvrControlInfoPt is NULL\r\n", port->displayNum);
}

void swmxXcvrNotLinked(const char *operation, uint32_t line, const switchPortT *port)
{
    switchTraceError("%s[%u]: port %P not linked to XCVR service\r\n", operation, line, port->displayNum);
}

void SwmxXcvrSfpReadPortInfo(switchPortT *port)
{
    if (port != nullptr)
        readPortInfo_f(port, SwmxXcvrSfpData(port), SWMX_XCVR_SFP_DATA, "SwmxXcvrSfpReadPortInfo");
}

void SwmxXcvrXfpReadPortInfo(switchPortT *port)
{
    if (port != nullptr)
        readPortInfo_f(port, SwmxXcvrXfpData(port), SWMX_XCVR_XFP_DATA, "SwmxXcvrXfpReadPortInfo");
}

void SwmxXcvrEnablePort(switchPortT *port)
{
    if (port != nullptr)
        txRxSet_f(port, 1);
}

void SwmxXcvrDisablePort(switchPortT *port)
{
    if (port != nullptr)
        txRxSet_f(port, 0);
}

void SwmxXcvrApplyAdminState(switchPortT *port)
{
    txRxFollowAdmin_f(port);
    port->xcvrPresent = 1;
    port->xcvrIdentified = 1;
}

void SwmxXcvrTxRetry(switchPortT *port)
{
    if (port != nullptr && port->xcvrTxRetry != 0)
        txRxFollowAdmin_f(port);
}

void SwmxXcvrDisableAll()
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        const switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr || instance->dev == nullptr)
            continue;
        for (switchPortT *port : instance->dev->ports)
            if (SwmxXcvrIsTransceiverPort(port))
                SwmxXcvrDisablePort(port);
    }
}

uint32_t SwmxXcvrMediaTypeIsCopper(const switchPortT *port)
{
    switchTraceLine(SWMX_XCVR_TAG, "SwmxXcvrMediaTypeIsCopper(): portNum\r\n");
    const uint8_t *data = SwmxXcvrSfpData(port);
    return data != nullptr && (data[SFP_COMPLIANCE_AT] & SFP_COPPER_MASK) != 0 ? 1 : 0;
}

uint32_t SwmxXcvrSupportsMultiSpeed(const switchPortT *port)
{
    if (port == nullptr)
        return 0;
    switchTraceLine(SWMX_GBIC_SOURCE, "SwmxXcvrSupportsMultiSpeed portNum: %u\r\n", port->displayNum);
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr || record->handle == SWMX_XCVR_UNLINKED) {
        swmxXcvrNotLinked("SwmxXcvrSupportsMultiSpeed", __LINE__, port);
        return 0;
    }
    BOOL multiSpeed = FALSE;
    const uint32_t status = swmxXcvrService_g.multiSpeed(static_cast<uint32_t>(record->handle), &multiSpeed);
    if (status == SWMX_XCVR_NOT_AVAILABLE) {
        swmxXcvrNotAvailable("SwmxXcvrSupportsMultiSpeed", __LINE__, port, "XcvrApiModuleSupportsMultispeed");
        return 0;
    }
    if (status != 0) {
        switchTraceError("%s(%u): Could not determine multispeed support.\r\n", "SwmxXcvrSupportsMultiSpeed",
                         __LINE__);
        return 0;
    }
    return multiSpeed ? 1 : 0;
}

uint32_t SwmxXcvrDetectTxFault(const switchPortT *port)
{
    if (port == nullptr)
        return 0;
    switchTraceLine(SWMX_XCVR_TAG, "SwmxXcvrDetectTxFault port: [%u]\r\n", port->displayNum);
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr) {
        swmxXcvrNoRecord(port);
        return 0;
    }
    if (record->handle == SWMX_XCVR_UNLINKED)
        return 0;
    uint32_t fault = 0;
    const uint32_t status = SwmxXcvrGetTxFaultFlag(record->handle, &fault);
    if (status == SWMX_XCVR_NOT_AVAILABLE) {
        swmxXcvrNotAvailable("SwmxXcvrDetectTxFault", __LINE__, port, "SwmxXcvrGetTxFaultFlag");
        return 0;
    }
    if (status != 0) {
        switchTraceError("Transceiver management: port %P Tx Fault Flag read failed, code %u\r\n",
                         port->displayNum, status);
        return 0;
    }
    return fault;
}

void SwmxXcvrConfigurePort(switchPortT *port)
{
    if (port == nullptr)
        return;
    port->xcvrCopper = static_cast<uint8_t>(SwmxXcvrMediaTypeIsCopper(port));
    switchTraceLine(SWMX_XCVR_TAG, "  Cu Media type: %s\r\n", port->xcvrCopper != 0 ? "TRUE" : "FALSE");
    const uint32_t board = swmxXcvrBoardOf(port);
    if (hybridBoard_f(board)) {
        if (SwmxXcvrSupportsMultiSpeed(port) != 0) {
            port->capability = CAP_HYBRID;
            port->hybridActive = 1;
        } else {
            port->capability = CAP_GIGABIT;
            port->defaultMode = MODE_GIGABIT;
        }
        if (switchPortIsCapableOfConfigSpeedDuplex(port) == 0) {
            switchTraceLine(SWMX_XCVR_TAG, "SwmxXcvrConfigurePort port %P set to default config s/d",
                            port->displayNum);
            port->autoneg = 1;
            port->cfgSpeed = 0;
            port->cfgDuplex = 0;
            port->autonegAtSpeed = 0;
            setMode_f(port, port->defaultMode);
            logMessageGenerate(SWMX_GBIC_SOURCE, __LINE__, SWITCH_MODULE_ID, LOG_TYPE, LOG_SUBTYPE, LOG_SEVERITY,
                               nullptr, 0, 0, INCOMPATIBLE, port->displayNum);
        } else {
            switchTraceLine(SWMX_XCVR_TAG, "SwmxXcvrConfigurePort port %P calling PortSetMode()\r\n",
                            port->displayNum);
            setMode_f(port, port->siModeReq);
        }
        fibrePhy_f(port);
        return;
    }
    if (swmxXcvrGroupX(board)) {
        port->capability = CAP_10G;
        port->defaultMode = MODE_10G;
        setMode_f(port, MODE_10G);
        if (port->xcvrCopper == 0)
            speedApply_f(port);
        return;
    }
    if (port->xcvrCopper != 0) {
        port->capability = CAP_COPPER;
        port->defaultMode = MODE_COPPER;
        setMode_f(port, MODE_COPPER);
        if (port->xcvrPresent != 0) {
            port->autoneg = 1;
            port->cfgSpeed = 0;
            port->cfgDuplex = 0;
        }
        return;
    }
    port->capability = CAP_GIGABIT;
    port->defaultMode = MODE_GIGABIT;
    speedApply_f(port);
}
