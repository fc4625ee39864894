// Phase 2's reading of the installation records: which installation this
// boot runs, its configuration and its image list.
#include "board_boot.h"
#include "sms_install_int.h"

namespace {

constexpr char preferredUnreadable_f[] =
    "\r\n ERROR: Unable to read preferred install information\r\n";
constexpr char temporaryUnreadable_f[] =
    "\r\n ERROR: Unable to read temporary install information\r\n";

}  // namespace

BOOL SmsInstallInfoRead()
{
    uint32_t selection = BOOT_SELECTION_FALLBACK;
    BootInfoBootSelectionGet(&selection);
    if (selection > SMS_INSTALL_FALLBACK)
        selection = SMS_INSTALL_FALLBACK;

    SmsInstallRecordLoad(SMS_INSTALL_FALLBACK, SmsInstallRecordGet(SMS_INSTALL_FALLBACK));
    const BOOL preferredLoaded =
        SmsInstallRecordLoad(SMS_INSTALL_PREFERRED, SmsInstallRecordGet(SMS_INSTALL_PREFERRED)) ==
                SMS_STATUS_SUCCESS
            ? TRUE
            : FALSE;
    const BOOL temporaryLoaded =
        SmsInstallRecordLoad(SMS_INSTALL_TEMPORARY, SmsInstallRecordGet(SMS_INSTALL_TEMPORARY)) ==
                SMS_STATUS_SUCCESS
            ? TRUE
            : FALSE;
    const smsInstallFileOpsT *ops = SmsInstallFileOps();
    if (selection == SMS_INSTALL_PREFERRED && !preferredLoaded) {
        ops->ConsoleWrite(preferredUnreadable_f);
        return FALSE;
    }
    if (selection == SMS_INSTALL_TEMPORARY && !temporaryLoaded) {
        ops->ConsoleWrite(temporaryUnreadable_f);
        return FALSE;
    }

    smsInstallInfoT *current = SmsInstallRecordGet(SMS_INSTALL_CURRENT);
    *current = *SmsInstallRecordGet(selection);
    SmsBootConfigChoose();

    const smsInstallReleaseOpsT *release = SmsInstallReleaseOps();
    if (!release->ImageListBuild(current->releaseFileName, current->secondFileName))
        return FALSE;

    if (selection == SMS_INSTALL_TEMPORARY) {
        smsInstallInfoT *temporary = SmsInstallRecordGet(SMS_INSTALL_TEMPORARY);
        *temporary = {};
        temporary->firstWord = SMS_INSTALL_TEMPORARY;
        ops->Delete(SMS_TEMP_INSTALL_FILE);
    }
    return TRUE;
}
