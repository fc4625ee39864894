// Interface addresses coming and going under the candidate BSR and the
// candidate RP, and the IPv4 core's questions whether PIM uses an address.
#include "ipgip.h"
#include "pim.h"
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"

// An address of an up IP interface, on another logical interface than `a`.
static uint32_t pim4UsableLogInt_f(ipLogIntT *logInt, uintptr_t a, uintptr_t)
{
    return logInt != reinterpret_cast<const ipLogIntT *>(a) && logInt->address != 0 && logInt->ipInt != nullptr &&
           ipIntIsUp(logInt->ipInt->index) != 0;
}

// The first usable address other than the one of `leaving`; 0 when none.
static uint32_t pim4OtherInterfaceAddressGet_f(const ipLogIntT *leaving)
{
    const ipLogIntT *logInt = ipLogIntFind(pim4UsableLogInt_f, reinterpret_cast<uintptr_t>(leaving), 0);
    return logInt != nullptr ? logInt->address : 0;
}

uint32_t pim4AnyInterfaceAddressGet()
{
    return pim4OtherInterfaceAddressGet_f(nullptr);
}

static void pim4AddrTrace_f(const char *operation, const char *text)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: %s: %s", operation, text);
}

// The candidate BSR lost its address: another one, or none.
static void pim4CandBsrAddressLost_f(pim4BsrT *bsr, uint32_t deleted, const ipLogIntT *leaving)
{
    static const char OPERATION[] = "pim4InterfaceAddressBeingDeleted";
    pim4AddrTrace_f(OPERATION, "BSR address deleted\r\n");
    const uint32_t address = pim4OtherInterfaceAddressGet_f(leaving);
    const bool wasElected = deleted == bsr->bsrAddress;
    if (address == 0) {
        pim4AddrTrace_f(OPERATION, "No BSR address found\r\n");
        if (bsr->candBsrInterfaceSet == 0)
            bsr->candBsrAddress = 0;
        bsr->state = PIM4_BSR_CANDIDATE;
        utlTimerStop(&bsr->bootstrapTimer);
        if (wasElected)
            pim4BsrElectedClear(bsr);
        return;
    }
    pim4AddrTrace_f(OPERATION, "New BSR address found\r\n");
    if (wasElected)
        pim4BsrElectedClear(bsr);
    bsr->candBsrAddress = address;
    bsr->candBsrEnabled = 0;
    pim4EnableC_BSR(bsr->candBsrPreference);
}

static void pim4CandRPAddressLost_f(pim4BsrT *bsr, const ipLogIntT *leaving)
{
    static const char OPERATION[] = "pim4InterfaceAddressBeingDeleted";
    pim4AddrTrace_f(OPERATION, "RP address deleted\r\n");
    const uint32_t address = pim4OtherInterfaceAddressGet_f(leaving);
    if (address == 0) {
        pim4AddrTrace_f(OPERATION, "No RP address found\r\n");
        bsr->candRPAddress = 0;
        utlTimerStop(&bsr->candRPAdvTimer);
        return;
    }
    pim4AddrTrace_f(OPERATION, "New RP address found\r\n");
    bsr->candRPAddress = address;
}

void pim4InterfaceAddressBeingDeleted(uint32_t ifIndex, uint32_t logIntNumber)
{
    pim4BsrT *bsr = &pim4Bsr_g;
    const ipLogIntT *leaving = ipLogIntGet(ifIndex, logIntNumber);
    if (leaving == nullptr || leaving->address == 0)
        return;
    const uint32_t deleted = leaving->address;
    if (bsr->candBsrEnabled != 0 && deleted == bsr->candBsrAddress)
        pim4CandBsrAddressLost_f(bsr, deleted, leaving);
    if (deleted == bsr->candRPAddress)
        pim4CandRPAddressLost_f(bsr, leaving);
}

// The candidate BSR starts again (its address or its interface came).
static void pim4CandBsrRestart_f(pim4BsrT *bsr)
{
    bsr->candBsrEnabled = 0;
    pim4EnableC_BSR(bsr->candBsrPreference);
}

bool pim4CandBsrConfiguredOnly(const pim4BsrT *bsr)
{
    return bsr->candBsrEnabled != 0 && bsr->state != PIM4_BSR_PENDING && bsr->state != PIM4_BSR_CANDIDATE &&
           bsr->state != PIM4_BSR_ELECTED;
}

void pim4CandBsrHold()
{
    pim4BsrT *bsr = &pim4Bsr_g;
    if (bsr->candBsrEnabled == 0 || pim4CandBsrConfiguredOnly(bsr))
        return;
    pim4AddrTrace_f("pim4CandBsrHold", "BSR interface down\r\n");
    // A pending candidate was never announced: it has nothing to withdraw.
    if (bsr->state == PIM4_BSR_PENDING)
        pim4BsrElectedClear(bsr);
    pim4DisableC_BSR();
    bsr->candBsrEnabled = 1;
}

void pim4CandBsrInterfaceFollow()
{
    pim4BsrT *bsr = &pim4Bsr_g;
    if (bsr->candBsrEnabled == 0 || bsr->candBsrInterfaceSet == 0)
        return;
    if (ipLogIntIsUp(bsr->candBsrIfIndex, bsr->candBsrLogInt) == 0) {
        pim4CandBsrHold();
        return;
    }
    if (!pim4CandBsrConfiguredOnly(bsr) || bsr->candBsrAddress == 0)
        return;
    pim4AddrTrace_f("pim4CandBsrInterfaceFollow", "BSR interface up\r\n");
    pim4CandBsrRestart_f(bsr);
}

void pim4CandBsrInterfaceStateChange(uint32_t ifIndex)
{
    if (pim4Bsr_g.candBsrIfIndex == ifIndex)
        pim4CandBsrInterfaceFollow();
}

void pim4InterfaceAddressBeingAdded(uint32_t ifIndex, uint32_t logIntNumber)
{
    static const char OPERATION[] = "pim4InterfaceAddressBeingAdded";
    pim4BsrT *bsr = &pim4Bsr_g;
    const uint32_t added = ipLogIntGetAddress(ifIndex, logIntNumber);
    if (bsr->candBsrEnabled != 0 && bsr->candBsrAddress == 0) {
        pim4AddrTrace_f(OPERATION, "BSR address needed\r\n");
        const uint32_t address = pim4AnyInterfaceAddressGet();
        if (address == 0) {
            pim4AddrTrace_f(OPERATION, "No BSR address found\r\n");
        } else {
            pim4AddrTrace_f(OPERATION, "New BSR address found\r\n");
            bsr->candBsrAddress = address;
            pim4CandBsrRestart_f(bsr);
        }
    }
    if (bsr->candBsrEnabled != 0 && bsr->candBsrInterfaceSet != 0 && added != 0 && added == bsr->candBsrAddress) {
        pim4AddrTrace_f(OPERATION, "BSR interface address found\r\n");
        pim4CandBsrRestart_f(bsr);
        if (bsr->bsrAddress == 0)
            bsr->bsrAddress = bsr->candBsrAddress;
    }
    if ((bsr->candRPActive != 0 || bsr->candRPGroupCount != 0) && bsr->candRPAddress == 0) {
        pim4AddrTrace_f(OPERATION, "RP address needed\r\n");
        const uint32_t address = pim4AnyInterfaceAddressGet();
        if (address == 0) {
            pim4AddrTrace_f(OPERATION, "No RP address found\r\n");
            return;
        }
        pim4AddrTrace_f(OPERATION, "New RP address found\r\n");
        bsr->candRPAddress = address;
        bsr->candRPActive = 1;
        if (pim4Enabled_g != 0)
            pim4CRPAdvTimerRestart(bsr, PIM4_C_RP_FIRST_TIMEOUT);
    }
}

uint32_t pim4AddressInUse(uint32_t address)
{
    const pim4BsrT *bsr = &pim4Bsr_g;
    if (address == 0)
        return 0;
    const bool candBsr = bsr->candBsrEnabled != 0 && bsr->candBsrAddress == address;
    const bool candRP = (bsr->candRPActive != 0 || bsr->candRPGroupCount != 0) && bsr->candRPAddress == address;
    return candBsr || candRP ? 1 : 0;
}

// The candidate is bound to that local interface.
static bool pim4LocalIntIs_f(uint32_t interfaceSet, uint32_t candIfIndex, uint32_t candLogInt, uint32_t logIntNumber)
{
    return interfaceSet != 0 && candIfIndex == IP_INT_LOCAL_INDEX && candLogInt == logIntNumber;
}

uint32_t pim4CandidateIntAddress(uint32_t ifIndex, uint32_t logIntNumber)
{
    const pim4BsrT *bsr = &pim4Bsr_g;
    if (ifIndex != IP_INT_LOCAL_INDEX)
        return 0;
    const bool candBsr =
        pim4LocalIntIs_f(bsr->candBsrInterfaceSet, bsr->candBsrIfIndex, bsr->candBsrLogInt, logIntNumber);
    const bool candRP = pim4LocalIntIs_f(bsr->candRPInterfaceSet, bsr->candRPIfIndex, bsr->candRPLogInt, logIntNumber);
    return candBsr || candRP ? 1 : 0;
}
