// One account of a user listing, in its normal or its accounting form, with
// the listing's heading before the first account of a display.
#include "mono_app_main.h"
#include "user.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr int32_t ACCOUNTS_RULE = 79;
// Field widths of the accounting form.
constexpr int32_t ACCOUNTING_NAME_WIDTH = 16;
constexpr int32_t ACCOUNTING_ADDRESS_WIDTH = 24;
constexpr int32_t ACCOUNTING_SENT_WIDTH = 19;
// Field widths of the counters of the normal form (left-aligned: negative).
constexpr int32_t LOGINS_WIDTH = -10;
constexpr int32_t FAILS_WIDTH = -8;
constexpr int32_t BYTES_WIDTH = -12;
constexpr int32_t IPX_DIGITS = 8;
constexpr uint32_t ADDRESS_TEXT_SIZE = 16;

// The heading of the current display has been printed.
bool headerDone_f = false;

void headerShow_f(uint16_t handle, uint32_t accounting)
{
    if (headerDone_f)
        return;
    headerDone_f = true;
    if (accounting != 0) {
        utlPrint(handle, "\r\nUsername            IPAddress               BytesSent          ByteReceived\r\n%r\r\n",
                 '-', ACCOUNTS_RULE);
        return;
    }
    if (monoAppSecurityMode_g != 0)
        utlPrint(handle, "\r\nNumber of logged in Security Officers currently active.....%u\r\n",
                 userSecOffCountGet());
    utlPrint(handle, "\r\nNumber of Radius-backup users..... %u\r\n\r\nUser Authentication Database\r\n%r\r\n",
             userRadiusBackupCount(), '-', ACCOUNTS_RULE);
}

const char *yesNo_f(uint32_t value)
{
    return value != 0 ? "yes" : "no ";
}

void accountingShow_f(uint16_t handle, const userRecordT *record)
{
    char address[ADDRESS_TEXT_SIZE];
    utlSnprint(address, sizeof address, "%I", record->ipAddress, 0);
    utlPrint(handle, "%w    %w%U%u\r\n", record->name, ACCOUNTING_NAME_WIDTH, address, ACCOUNTING_ADDRESS_WIDTH,
             record->bytesSent, -ACCOUNTING_SENT_WIDTH, record->bytesReceived);
}

void normalShow_f(uint16_t handle, const userRecordT *record)
{
    utlPrint(handle, "Username: %s (%s)\r\n   Status: %s   Privilege: %s   Telnet: %s   Login: %s   RBU: %s\r\n",
             record->name, record->description, record->disabled != 0 ? "disabled" : "enabled ",
             userPrivilegeText(record, 1), yesNo_f(record->telnet), yesNo_f(record->login),
             record->radiusBackup != 0 ? "yes" : "no");
    if (record->ipAddress != 0)
        utlPrint(handle, "   Ip address: %I  Netmask: %I  Mtu: %u\r\n", record->ipAddress, 0, record->netmask, 0,
                 static_cast<uint32_t>(record->mtu));
    if (record->ipxNetwork != 0)
        utlPrint(handle, "   IPX network: %x\r\n", record->ipxNetwork, IPX_DIGITS);
    if (record->appleNetwork != 0) {
        utlPrint(handle, "   Apple network: %u", record->appleNetwork);
        if (record->appleZoneSet != 0)
            utlPrint(handle, "   Apple zone: %s", record->appleZone);
        utlPrintString(handle, "\r\n");
    }
    if (record->callbackNumber[0] != '\0')
        utlPrint(handle, "   Callback number: %s\r\n", record->callbackNumber);
    if (record->callingNumber[0] != '\0')
        utlPrint(handle, "   Calling number: %s\r\n", record->callingNumber);
    utlPrint(handle, "   Logins: %U Fails: %U Sent: %U Rcvd: %U\r\n", record->logins, LOGINS_WIDTH,
             record->loginFails, FAILS_WIDTH, record->bytesSent, BYTES_WIDTH, record->bytesReceived, BYTES_WIDTH);
    utlPrint(handle, "   Authentications: %u Fails: %U\r\n", record->authentications,
             record->authenticationFails, FAILS_WIDTH);
}

}  // namespace

const char *userPrivilegeText(const userRecordT *record, uint32_t padded)
{
    if (record->securityOfficer != 0)
        return "Sec Off";
    if (record->manager != 0)
        return "manager";
    return padded != 0 ? "user   " : "user";
}

void userShowHeaderDoneSet(bool done)
{
    headerDone_f = done;
}

void userRecordShow(uint16_t handle, const userRecordT *record, uint32_t accounting)
{
    headerShow_f(handle, accounting);
    if (accounting != 0)
        accountingShow_f(handle, record);
    else
        normalShow_f(handle, record);
}
