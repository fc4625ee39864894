// The BOOTP relay's part of the configuration script: only what differs
// from the start values, keywords whole in lower case and a subscriber
// identifier as it is between double quotes, so every line reads back as
// it was typed.
#include "bootpcmd.h"
#include "utllayout.h"

namespace {

constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;

constexpr const char *ENABLE_f = "ENABLE BOOTP RELAY";
constexpr const char *ENABLE_OPTION82_f = "ENABLE BOOTP RELAY OPTION82";
constexpr const char *SET_f = "SET BOOTP RELAY";
constexpr const char *SET_OPTION82_f = "SET BOOTP RELAY OPTION82";
constexpr const char *ADD_f = "ADD BOOTP RELAY";

const char *kw_f(const char *keyword) { return utlCmdKeywordText(keyword); }

void option82SettingsWrite_f(utlPrintHandleT out)
{
    const bool check = bootp_g.option82Check != 1;
    const bool policy = bootp_g.option82Policy != BOOTP_POLICY_REPLACE;
    if (!check && !policy)
        return;
    utlPrint(out, "%z", SET_OPTION82_f);
    if (check)
        utlPrint(out, " %z=%z", kw_f(BOOTP_KW_CHECK), bootp_g.option82Check == 0 ? "NO" : "YES");
    if (policy)
        utlPrint(out, " %z=%z", kw_f(BOOTP_KW_POLICY), bootpPolicyName(bootp_g.option82Policy));
    utlPrint(out, "\r\n");
}

// The port records in interface-index order; each step finds the next
// record afresh.
void portsWrite_f(utlPrintHandleT out)
{
    for (const bootpIfInfoT *info = bootpIfInfoNext(0); info != nullptr; info = bootpIfInfoNext(info->ifIndex)) {
        absPortNumT port = 0;
        if (switchPortFindByIfIndex(info->ifIndex, &port) == 0 || (info->trusted == 0 && info->subscriberId[0] == 0))
            continue;
        utlPrint(out, "%z %z=%P", SET_OPTION82_f, kw_f(BOOTP_KW_PORT), switchPortGetDisplayNum(port));
        if (info->trusted != 0)
            utlPrint(out, " %z=%z", kw_f(BOOTP_KW_TRUSTED), "YES");
        if (info->subscriberId[0] != 0)
            utlPrint(out, " %z=\"%s\"", kw_f(BOOTP_KW_SUBSCRIBERID), info->subscriberId);
        utlPrint(out, "\r\n");
    }
}

}  // namespace

void bootpConfigOutput(uint16_t handle, uint8_t pass)
{
    if (pass != PASS_ALL_f && pass != PASS_FIRST_f)
        return;
    const utlPrintHandleT out = handle;
    printConfigHeaderModule(out, BOOTP_MODULE_ID);
    if (bootp_g.relayEnabled != 0)
        utlPrint(out, "%z\r\n", ENABLE_f);
    if (bootp_g.maxHops != BOOTP_MAXHOPS_DEFAULT)
        utlPrint(out, "%z %z=%u\r\n", SET_f, kw_f(BOOTP_KW_MAXHOPS), static_cast<uint32_t>(bootp_g.maxHops));
    for (uint32_t slot = 0; slot < BOOTP_DESTINATION_MAX; ++slot)
        if (bootp_g.relayDestinations[slot] != 0)
            utlPrint(out, "%z=%I\r\n", ADD_f, bootp_g.relayDestinations[slot], 0u);
    if (bootp_g.option82Insertion != 0)
        utlPrint(out, "%z\r\n", ENABLE_OPTION82_f);
    option82SettingsWrite_f(out);
    portsWrite_f(out);
}
