// The relay's settings: their start values, the module's start-up and
// purge, and the enabled state the DHCP server asks.
#include "bootpint.h"
#include "shell_cmd_debug.h"

bootpRelayT bootp_g = {};

namespace {

// The command that switches the module's debugging off.
constexpr char DEBUG_DISABLE_f[] = "DIS BOOTP RELA OPT DEB";

constexpr const char *POLICY_NAMES_f[] = {"Drop", "Replace", "Keep"};

}  // namespace

uint32_t bootpRelayIsEnabled()
{
    return bootp_g.relayEnabled;
}

const char *bootpPolicyName(uint32_t policy)
{
    return policy < sizeof POLICY_NAMES_f / sizeof POLICY_NAMES_f[0] ? POLICY_NAMES_f[policy] : "";
}

void bootpRelayReset(uint32_t mode)
{
    bootp_g.destinationCount = 0;
    for (uint32_t &slot : bootp_g.relayDestinations)
        slot = 0;
    bootp_g.relayEnabled = 0;
    bootp_g.maxHops = BOOTP_MAXHOPS_DEFAULT;
    bootp_g.udpRegistration = nullptr;
    bootp_g.debugFlags = 0;
    bootp_g.debugHandle = BOOTP_DEBUG_HANDLE_DEFAULT;
    bootp_g.option82Insertion = 0;
    bootp_g.option82Policy = BOOTP_POLICY_REPLACE;
    bootp_g.option82Check = 1;
    // Start-up makes the port records' list once; a later start-up (a test
    // starting the module afresh) and the purge empty it.
    if (mode == 0 && bootp_g.ifInfo == nullptr)
        bootpIfInfoListCreate();
    else
        bootpIfInfoPurge();
}

void bootpRelayInit()
{
    bootpRelayReset(0);
    shellDebugModuleRegister(BOOTP_MODULE_ID, nullptr, bootpDebugShow, DEBUG_DISABLE_f);
    bootpCmdInstall();
}

uint32_t bootpRelayPurge()
{
    if (bootp_g.relayEnabled != 0)
        bootpRelayEnable(0);
    bootpRelayReset(1);
    return 0;
}
