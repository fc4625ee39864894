// Tests 3 and 4: the reorganisation of a GVRP database and of the GID
// machines, each run from the same content with four kept vectors, the
// content printed after each run. Both work on scratch records: a
// database of their own and an application kept out of the list.
#include <cstring>
#include <iterator>

#include "garptest.h"

namespace {

constexpr uint32_t OUT = GARP_OUTPUT_DEFAULT;
constexpr uint32_t FIRST_VID = 42;
constexpr uint32_t CASES = 4;
constexpr const char *TITLES[CASES] = {
    "Test case 1: All TRUE",
    "Test case 2: All FALSE",
    "Test case 3: First element FALSE; others TRUE",
    "Test case 4: First and last elements TRUE; others FALSE",
};
constexpr absPortNumT TEST_PORTS[] = {0, 1, 2};
constexpr uint32_t TEST_LAST_GID = 1;

// Case n's kept vector.
void kept_f(uint32_t n, uint8_t (&kept)[GARP_GID_COUNT])
{
    for (uint32_t index = 0; index < GARP_GID_COUNT; ++index) {
        const bool edge = index == 0 || index == GARP_GID_COUNT - 1;
        switch (n) {
        case 0:
            kept[index] = 1;
            break;
        case 1:
            kept[index] = 0;
            break;
        case 2:
            kept[index] = index != 0 ? 1 : 0;
            break;
        default:
            kept[index] = edge ? 1 : 0;
            break;
        }
    }
}

// VIDs take two places; the print engine would cut a longer one to its
// last two digits, so a VID from 100 takes three.
int32_t vidWidth_f(uint32_t vid)
{
    return vid > 99 ? 3 : 2;
}

void title_f(const char *title)
{
    utlPrint(OUT, "\r\n%s", title);
    utlPrint(OUT, "\r\n%r\r\n", '-', static_cast<uint32_t>(std::strlen(title)));
}

void gvdFill_f(garpGvdT *gvd)
{
    garpGvdInit(gvd);
    for (uint32_t slot = 0; slot < GARP_GID_COUNT; ++slot)
        gvd->vids[slot] = static_cast<uint16_t>(FIRST_VID + slot);
    gvd->count = GARP_GID_COUNT;
}

// The machine test 4 puts at each index.
garpGidMachineT machineAt_f(uint32_t index)
{
    struct stateT {
        uint32_t applicant;
        uint32_t registrar;
    };
    static constexpr stateT STATES[] = {
        {GARP_APP_LO, GARP_REG_MT}, {GARP_APP_QO, GARP_REG_L1}, {GARP_APP_AO, GARP_REG_L2},
        {GARP_APP_VO, GARP_REG_L3}, {GARP_APP_QP, GARP_REG_LV}, {GARP_APP_AP, GARP_REG_IN},
        {GARP_APP_VP, GARP_REG_MT}, {GARP_APP_LA, GARP_REG_L1}, {GARP_APP_QA, GARP_REG_L2},
        {GARP_APP_AA, GARP_REG_L3},
    };
    const stateT state = index < std::size(STATES) ? STATES[index] : stateT{GARP_APP_VA, GARP_REG_LV};
    return garpGidMachineT{state.applicant, GARP_MGMT_NORMAL, state.registrar, 0};
}

void machinesFill_f(garpApplicationT *app)
{
    for (uint32_t index = 0; index < GARP_GID_COUNT; ++index) {
        const garpGidMachineT machine = machineAt_f(index);
        garpGidSetMachines(app->ports, &machine, index);
    }
}

void machinesPrint_f(garpApplicationT *app)
{
    utlPrint(OUT, "  Port | GID Index  |  App   Reg\r\n");
    utlPrint(OUT, "  ------------------------------\r\n");
    // In port order, whichever record the ring is entered by.
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const garpPortT *record = garpPortRecord(app, port);
        if (record == nullptr)
            continue;
        const uint32_t display = switchPortGetDisplayNum(port);
        for (uint32_t index = 0; index < GARP_GID_COUNT; ++index) {
            const garpGidMachineT &machine = record->machines[index];
            utlPrint(OUT, "   %U  |   %U      |  %s   %s\r\n", display, 2, index, 3, garpApplicantName(&machine),
                     garpRegistrarName(machine.registrar));
        }
        utlPrint(OUT, "  ------------------------------\r\n");
    }
}

}  // namespace

void garpTestGvdReorganise()
{
    utlPrint(OUT, "\r\n\r\nReorganising arrays, GVD\r\n");
    utlPrint(OUT, "========================\r\n");
    garpGvdT original{};
    gvdFill_f(&original);
    for (uint32_t n = 0; n < CASES; ++n) {
        uint8_t kept[GARP_GID_COUNT];
        kept_f(n, kept);
        garpGvdT gvd = original;
        garpGvdReorganise(&gvd, kept);
        title_f(TITLES[n]);
        for (uint32_t slot = 0; slot < GARP_GID_COUNT; ++slot) {
            const uint32_t before = original.vids[slot];
            const uint32_t after = gvd.vids[slot];
            utlPrint(OUT, "orig.data[%U] = %U | reor.data[%U] = %U\r\n", slot, 3, before, vidWidth_f(before), slot,
                     3, after, vidWidth_f(after));
        }
    }
}

void garpTestGidReorganise()
{
    garpApplicationT *app = garpGvrApplicationCreate("test");
    switchPortMapT ports{};
    for (absPortNumT port : TEST_PORTS)
        switchPortMapAddPort(&ports, port);
    garpGvrAddPorts(app, &ports);
    app->lastGidUsed = TEST_LAST_GID;
    utlPrint(OUT, "\r\n\r\nReorganising arrays, GID\r\n");
    utlPrint(OUT, "========================\r\n");
    utlPrint(OUT, "Original Gid\r\n");
    utlPrint(OUT, "------------\r\n");
    machinesFill_f(app);
    machinesPrint_f(app);
    for (uint32_t n = 0; n < CASES; ++n) {
        uint8_t kept[GARP_GID_COUNT];
        kept_f(n, kept);
        garpGidReorganise(app, kept);
        title_f(TITLES[n]);
        machinesPrint_f(app);
        machinesFill_f(app);
    }
    garpGvrApplicationDestroy(app);
}
