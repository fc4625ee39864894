// Nested VLAN ports in the hardware: a core port carries the outer tag, so
// its receive size grows by one tag and it filters on ingress; a port that
// leaves its nested role gets the plain sizes and filtering back.
#include "scr.h"
#include "swiportop.h"
#include "swiportvlan.h"
#include "utlprint.h"
#include "vlanint.h"

namespace {

constexpr uint32_t NESTED_CUSTOMER = 0;
constexpr uint32_t NESTED_CORE = 1;
// A tagged frame's largest size, and with a second (outer) tag.
constexpr uint32_t FRAME_TAGGED = 1522;
constexpr uint32_t FRAME_NESTED = 1552;
// Jumbo sizes are left alone when a port leaves its nested role.
constexpr uint32_t FRAME_JUMBO = 10240;

void noPortRecord_f()
{
    utlPrint(VLAN_CONSOLE, "ERROR: cannot find the switchPortPt\r\n");
}

}  // namespace

uint32_t vlanNestedPortsAdd(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t nestedType, uint32_t out)
{
    if (nestedType != NESTED_CUSTOMER && nestedType != NESTED_CORE)
        return 0;
    switchPortMapT fresh = *ports;
    switchPortMapSubtract(nestedType == NESTED_CORE ? &vlan->corePorts : &vlan->customerPorts, &fresh);
    bool missing = false;
    vlanForEachPort(ports, [&](absPortNumT port) {
        if (nestedType == NESTED_CUSTOMER) {
            switchPortMapAddPort(&vlan->customerPorts, port);
            return;
        }
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr) {
            missing = true;
            return;
        }
        switchPortMapAddPort(&vlan->corePorts, port);
        if (record->maxFrameSize < FRAME_NESTED)
            switchPortSetMaxFrameSize(port, FRAME_NESTED);
    });
    if (missing) {
        noPortRecord_f();
        return 0;
    }
    if (vlanPrivateNestedLeaveDefault(vlan, ports, 0, out) < 0)
        return 0;
    vlan->isNested = 1;
    if (nestedType == NESTED_CORE) {
        // Reported on the port's debug output, but not for the lines of a
        // boot configuration, which show only what fails.
        const uint32_t report = scrBootConfigActive_g == 0 ? 1 : 0;
        vlanForEachPort(ports, [report](absPortNumT port) {
            if (switchPortGetIngressFilter(port) == 0)
                switchPortSetIngressFilter(port, 1, report, 0);
        });
    }
    if (switchVlanAddNestedPort(ports, nestedType, out) != 0)
        return 1;
    // The chips refused: the ports new to the role leave it again, with
    // their sizes and filtering, and go back to the default VLAN.
    vlanNestedPortsClear(vlan, &fresh, out);
    return 0;
}

uint32_t vlanNestedPortReset(absPortNumT port, uint32_t out)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        noPortRecord_f();
        return 0;
    }
    if (record->maxFrameSize < FRAME_JUMBO && record->maxFrameSize != FRAME_TAGGED)
        switchPortSetMaxFrameSize(port, FRAME_TAGGED);
    uint32_t type = 0;
    if (switchPortGetNestedType(port, &type) != SWITCH_OK)
        return 0;
    const uint32_t result = switchVlanDeleteNestedPort(port, out);
    if (vlanPortIsNestedMember(port) == 0 && type == NESTED_CORE && switchPortGetIngressFilter(port) != 0 &&
        switchPortIngressFilterCanDisable(port, 0, 0) != 0)
        switchPortSetIngressFilter(port, 0, 0, 0);
    return result;
}
