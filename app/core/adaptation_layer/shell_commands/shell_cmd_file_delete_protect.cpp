// The files the file commands never delete, rename or overwrite: the
// release file of the preferred install, which the next start loads, the
// boot configuration file, which it runs, and the installation records
// the software manager reads to choose what it starts.
#include "shell_cmd_file.h"
#include "shell_cmd_file_int.h"
#include "shim_file.h"
#include "shim_inststk.h"
#include "sms_interface.h"
#include "utl_string.h"
#include "utlmsg.h"

namespace {

// The software manager's installation records, its fallback marker and its
// record of the boot configuration (SET CONFIG=NONE clears that one).
constexpr const char *installRecords_f[] = {"flash:/prefer.ins", "flash:/temp.ins", "flash:/fallback.ins",
                                            "flash:/config.ins"};

bool preferredNameGet_f(char *buffer, uint32_t size)
{
    smsInstallInfoT record{};
    if (size == 0 || SmsInstallInfoGet(SMS_INSTALL_PREFERRED, &record) != SMS_STATUS_SUCCESS)
        return false;
    UtlStringCopyBounded(buffer, FileIfaceNameFallbackStrip(record.releaseFileName), size - 1);
    return true;
}

const fileProtectedOpsT *ops_f = &fileProtectedOpsUnit_g;

void nameRead_f(bool (*get)(char *, uint32_t), char *name, uint32_t size)
{
    name[0] = '\0';
    if (!get(name, size))
        name[0] = '\0';
    name[size - 1] = '\0';
}

bool designates_f(const char *protectedName, const char *name)
{
    return protectedName[0] != '\0' && name != nullptr && FileIfaceNamesSame(protectedName, name, nullptr) != FALSE;
}

}  // namespace

const fileProtectedOpsT fileProtectedOpsUnit_g{preferredNameGet_f, instStkBootScriptNameGet};

void fileProtectedOpsSet(const fileProtectedOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &fileProtectedOpsUnit_g;
}

void fileProtectedRead(fileProtectedT *names)
{
    nameRead_f(ops_f->preferredNameGet, names->preferred, sizeof names->preferred);
    nameRead_f(ops_f->bootConfigNameGet, names->bootConfig, sizeof names->bootConfig);
}

uint32_t fileProtectedCheck(const fileProtectedT *names, const char *name)
{
    if (designates_f(names->preferred, name))
        return FILE_MSG_PREFERRED;
    if (designates_f(names->bootConfig, name))
        return FILE_MSG_BOOT_CONFIG;
    for (const char *record : installRecords_f) {
        if (designates_f(record, name))
            return FILE_MSG_RESERVED;
    }
    return 0;
}

bool fileProtectedRefuse(uint32_t handle, const fileProtectedT *names, const char *name)
{
    const uint32_t number = fileProtectedCheck(names, name);
    if (number == 0)
        return false;
    // The delete messages speak of deleting; a rename or an overwrite is
    // refused as a write to a protected file.
    if (number == FILE_MSG_RESERVED)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_RESERVED);
    else
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_WRITE_PROTECTED, name);
    return true;
}
