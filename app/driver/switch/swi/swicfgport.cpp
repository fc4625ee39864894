// The per-port lines of the switch configuration: what SET, ENABLE and
// DISABLE SWITCH PORT changed on each port, written as those commands take
// it back, with the port as %P.
#include "swicmd.h"
#include "swiportrate.h"
#include "utlcmd.h"
#include "utlcmdquote.h"
#include "utlprint.h"

namespace {

constexpr uint32_t INTRUSION_DEFAULT = 1;
constexpr uint32_t ACCEPTABLE_DEFAULT = 1;
constexpr uint32_t QUEUES = 8;
constexpr uint32_t FLOW_PAUSE = 2;
// Mode word bits.
constexpr uint32_t MODE_AUTONEG = 0x1;
constexpr uint32_t MODE_AUTO_AT_SPEED = 0x80;
constexpr uint32_t MODE_MASTER_SLAVE = 0x300;
constexpr uint32_t MODE_MASTER_SLAVE_SHIFT = 8;
constexpr uint32_t MODE_AUTO_MDI = 0x800;
constexpr uint32_t MODE_CODE = 0xF000;
constexpr uint32_t MODE_MDIX = 0x10000;
constexpr uint32_t CODE_SHIFT = 12;
constexpr uint32_t CODE_10_ANY = 8;
constexpr uint32_t CODE_100_ANY = 9;
constexpr uint32_t MODE_SPEED = MODE_AUTONEG | MODE_AUTO_AT_SPEED | MODE_CODE;
// Capability bits.
constexpr uint32_t CAP_MDI = 0x2000000;
// MODE keywords by the mode word's master/slave bits.
constexpr const char *MASTER_SLAVE_NAMES[] = {"AUTONEGOTIATE", "MASTER", "SLAVE", "AUTONEGOTIATE"};
constexpr const char *MIRROR_NAMES[] = {"none", "rx", "tx", "both"};
constexpr const char *INTRUSION_NAMES[] = {"", "discard", "trap", "disable"};
constexpr uint32_t THRASH_ACTION_DEFAULT = 1;
constexpr const char *MULTICAST_MODE_NAMES[] = {"A", "B", "C"};
constexpr const char *THRASH_ACTION_NAMES[] = {"none", "learndisable", "portdisable", "vlandisable", "linkdown"};

// The SPEED keyword of a mode word; nullptr for plain autonegotiation.
const char *speedKeyword_f(uint32_t mode)
{
    const bool autoAtSpeed = (mode & MODE_AUTO_AT_SPEED) != 0;
    if ((mode & MODE_AUTONEG) != 0 && !autoAtSpeed)
        return nullptr;
    const uint32_t code = (mode & MODE_CODE) >> CODE_SHIFT;
    uint32_t value = autoAtSpeed ? SWITCH_CMD_SPEED_AUTO_AT : 0;
    if (code == CODE_10_ANY || code == CODE_100_ANY) {
        value |= code == CODE_10_ANY ? SWITCH_CMD_SPEED_10 : SWITCH_CMD_SPEED_100;
        value |= autoAtSpeed ? SWITCH_CMD_SPEED_EITHER_DUPLEX : SWITCH_CMD_SPEED_FULL;
    } else {
        value |= 1u << (code / 2 + 1);
        value |= (code & 1) != 0 ? SWITCH_CMD_SPEED_FULL : 0;
    }
    return utlCmdKeywordNameGet(value, switchCmdSpeedValues_g);
}

void speedLine_f(utlPrintHandleT handle, const switchPortT &record, uint32_t port)
{
    if ((record.siModeReq & MODE_SPEED) == (record.defaultMode & MODE_SPEED))
        return;
    const char *keyword = speedKeyword_f(record.siModeReq);
    utlPrint(handle, "set switch port=%P speed=%z\r\n", port, keyword != nullptr ? keyword : "AUTONEGOTIATE");
}

void securityLine_f(utlPrintHandleT handle, const switchPortT &record, uint32_t port)
{
    const bool intrusion = record.intrusionAction != INTRUSION_DEFAULT && record.intrusionAction < 4;
    if (!intrusion && record.learnLimit == 0 && record.relearn == 0)
        return;
    utlPrint(handle, "set switch port=%P", port);
    if (intrusion)
        utlPrint(handle, " intrusionaction=%s", INTRUSION_NAMES[record.intrusionAction]);
    if (record.learnLimit != 0)
        utlPrint(handle, " learn=%u", record.learnLimit);
    if (record.relearn != 0)
        utlPrint(handle, " relearn=ON");
    utlPrint(handle, "\r\n");
}

// The thrash action other than LEARNDISABLE and a timeout (none at start).
void thrashLine_f(utlPrintHandleT handle, const switchPortT &record, uint32_t port)
{
    const uint32_t action = record.thrashAction[0];
    const bool actionSet = action != THRASH_ACTION_DEFAULT && action < 5;
    if (!actionSet && record.thrashTimeout == 0)
        return;
    utlPrint(handle, "set switch port=%P", port);
    if (actionSet)
        utlPrint(handle, " thrashaction=%s", THRASH_ACTION_NAMES[action]);
    if (record.thrashTimeout != 0)
        utlPrint(handle, " thrashtimeout=%u", record.thrashTimeout);
    utlPrint(handle, "\r\n");
}

void mirrorLine_f(utlPrintHandleT handle, const switchPortT &record, uint32_t port)
{
    const bool mirror = record.mirroring != 0 && record.mirroring < 4;
    const bool acceptable = record.acceptable != ACCEPTABLE_DEFAULT;
    const bool filtering = record.ingressFilter != 0 && record.ingressFilterUser != 0;
    if (!mirror && !acceptable && !filtering)
        return;
    utlPrint(handle, "set switch port=%P", port);
    if (mirror)
        utlPrint(handle, " mirror=%s", MIRROR_NAMES[record.mirroring]);
    if (acceptable)
        utlPrint(handle, " acceptable=vlan");
    if (filtering)
        utlPrint(handle, " infiltering=on");
    utlPrint(handle, "\r\n");
}

// The physical settings: speed, master/slave mode, automatic MDI/MDI-X
// (off on a port that autonegotiates; a forced speed turns it off
// itself), polarity.
void physicalLines_f(utlPrintHandleT handle, const switchPortT &record, uint32_t port)
{
    speedLine_f(handle, record, port);
    const uint32_t masterSlave = (record.siModeReq & MODE_MASTER_SLAVE) >> MODE_MASTER_SLAVE_SHIFT;
    if (masterSlave != ((record.defaultMode & MODE_MASTER_SLAVE) >> MODE_MASTER_SLAVE_SHIFT))
        utlPrint(handle, "set switch port=%P mode=%s\r\n", port, MASTER_SLAVE_NAMES[masterSlave]);
    const bool autoneg = (record.siModeReq & MODE_AUTONEG) != 0;
    if ((record.capability & SWITCH_CMD_CAP_AUTO_MDI) != 0 && (record.siModeReq & MODE_AUTO_MDI) == 0 && autoneg &&
        (record.defaultMode & MODE_AUTO_MDI) != 0)
        utlPrint(handle, "disable switch port=%P automdi\r\n", port);
    if ((record.capability & CAP_MDI) != 0 && (record.siModeReq & MODE_AUTO_MDI) == 0 &&
        (record.siModeReq & MODE_MDIX) != (record.defaultMode & MODE_MDIX))
        utlPrint(handle, "set switch port=%P polarity=%s\r\n", port,
                 (record.siModeReq & MODE_MDIX) != 0 ? "MDIX" : "MDI");
}

void portLines_f(utlPrintHandleT handle, const switchPortT &record)
{
    const uint32_t port = record.displayNum;
    if (record.description[0] != '\0') {
        const char *quote = utlCmdQuoteAlways(record.description);
        utlPrint(handle, "set switch port=%P description=%s%s%s\r\n", port, quote, record.description, quote);
    }
    securityLine_f(handle, record, port);
    mirrorLine_f(handle, record, port);
    thrashLine_f(handle, record, port);
    if (record.vlanStatusTrap != 0)
        utlPrint(handle, "set switch port=%P vlanstatustrap=on\r\n", port);
    physicalLines_f(handle, record, port);
    const uint32_t multicastMode = switchPortMulticastModeGet(&record);
    if (multicastMode != SWITCH_MULTICAST_MODE_B)
        utlPrint(handle, "set switch port=%P multicastmode=%s\r\n", port, MULTICAST_MODE_NAMES[multicastMode]);
    // The egress limit alone: SET SWITCH PORT takes no ingress limit.
    if (record.egressRateLimit != 0)
        utlPrint(handle, "set switch port=%P egresslimit=%u\r\n", port, record.egressRateLimit);
    if (record.bcscRateLimit != 0)
        utlPrint(handle, "set switch port=%P bclimit=%u\r\n", port, record.bcscRateLimit);
    if ((record.flowControl & FLOW_PAUSE) != 0)
        utlPrint(handle, "enable switch port=%P flow=pause\r\n", port);
}

}  // namespace

void switchConfigEgressQueueLines(utlPrintHandleT handle)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr)
            continue;
        const char *separator = "egressqueue=";
        for (uint32_t queue = 0; queue < QUEUES; ++queue) {
            if (record->egressQueueEnable[queue] != 0)
                continue;
            if (separator[0] == 'e')
                utlPrint(handle, "disable switch port=%P ", record->displayNum);
            utlPrint(handle, "%s%u", separator, queue);
            separator = ",";
        }
        if (separator[0] == ',')
            utlPrint(handle, "\r\n");
    }
}

void switchConfigPortLines(utlPrintHandleT handle)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (const switchPortT *record = switchPortGet(port); record != nullptr)
            portLines_f(handle, *record);
    }
}
