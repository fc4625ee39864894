// The boot configuration name and the configuration name files.
#include "sms_install_int.h"

namespace {

char bootConfigName_f[SMS_FILE_NAME_SIZE] = {};

}  // namespace

uint32_t SmsConfigNameSet(const char *name)
{
    const smsInstallFileOpsT *ops = SmsInstallFileOps();
    if (name[0] != '\0') {
        char line[SMS_FILE_NAME_SIZE];
        SmsInstallNameCopy(line, name);
        return ops->LineWrite(SMS_CONFIG_FILE, line) == SMS_STATUS_SUCCESS
                   ? SMS_STATUS_SUCCESS
                   : SMS_INSTALL_STATUS_FILE;
    }
    const uint32_t status = ops->Delete(SMS_CONFIG_FILE);
    return status == SMS_STATUS_SUCCESS || status == SMS_INSTALL_STATUS_NO_FILE
               ? SMS_STATUS_SUCCESS
               : SMS_INSTALL_STATUS_FILE;
}

uint32_t SmsConfigNameGet(BOOL current, char *buffer)
{
    if (current) {
        SmsInstallNameCopy(buffer, bootConfigName_f);
        return SMS_STATUS_SUCCESS;
    }
    buffer[0] = '\0';
    const uint32_t status = SmsInstallFileOps()->LineRead(SMS_CONFIG_FILE, buffer, SMS_FILE_NAME_SIZE);
    if (status == SMS_INSTALL_STATUS_NO_FILE) {
        buffer[0] = '\0';
        return SMS_STATUS_SUCCESS;
    }
    if (status != SMS_STATUS_SUCCESS) {
        buffer[0] = '\0';
        return SMS_INSTALL_STATUS_FILE;
    }
    return SMS_STATUS_SUCCESS;
}

BOOL SmsBootConfigSelect(const char *name)
{
    if (name[0] == '\0') {
        bootConfigName_f[0] = '\0';
        return TRUE;
    }
    if (!SmsInstallFileOps()->Exists(name))
        return FALSE;
    SmsInstallNameCopy(bootConfigName_f, name);
    return TRUE;
}

uint32_t SmsTempConfigWrite()
{
    return SmsInstallFileOps()->LineWrite(SMS_TEMP_CONFIG_FILE, bootConfigName_f) ==
                   SMS_STATUS_SUCCESS
               ? SMS_STATUS_SUCCESS
               : SMS_INSTALL_STATUS_FILE;
}

// Steps 6 and 7 of the records' reading: "tempconfig.ins" (deleted once
// read), else "config.ins", else "boot.cfg" when it exists, else nothing.
// The temporary choice holds for this one start even when it is empty: a
// restart asked for with an empty name starts without any configuration.
void SmsBootConfigChoose()
{
    const smsInstallFileOpsT *ops = SmsInstallFileOps();
    bootConfigName_f[0] = '\0';
    if (ops->LineRead(SMS_TEMP_CONFIG_FILE, bootConfigName_f, SMS_FILE_NAME_SIZE) ==
        SMS_STATUS_SUCCESS) {
        ops->Delete(SMS_TEMP_CONFIG_FILE);
        return;
    }
    if (ops->LineRead(SMS_CONFIG_FILE, bootConfigName_f, SMS_FILE_NAME_SIZE) !=
        SMS_STATUS_SUCCESS) {
        bootConfigName_f[0] = '\0';
    }
    if (bootConfigName_f[0] == '\0' && !SmsBootConfigSelect(SMS_BOOT_CFG_FILE))
        SmsBootConfigSelect("");
}
