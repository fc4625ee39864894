// The copy statuses as File messages on the session that started the copy.
#include "shim_filestk_int.h"
#include "stkint.h"
#include "utlmsg.h"

namespace {

constexpr char COPY_f[] = "Stack file copy";
constexpr char CONFIG_f[] = "Stack global configuration";

enum class argsT { none, subject, subjectDetail, writeError, name };

struct statusMessageT {
    uint32_t severity;
    uint32_t number;
    argsT args;
    const char *subject;
    const char *detail;
};

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;

constexpr statusMessageT messages_f[] = {
    {INFO_f, FILE_MSG_COMPLETE, argsT::subject, COPY_f, ""},
    {ERROR_f, FILE_MSG_FAILED, argsT::subjectDetail, COPY_f, "destination file invalid"},
    {INFO_f, FILE_MSG_FLASH_BUSY, argsT::none, "", ""},
    {ERROR_f, FILE_MSG_NOT_FOUND, argsT::none, "", ""},
    {ERROR_f, FILE_MSG_EXISTS, argsT::none, "", ""},
    {INFO_f, FILE_MSG_WRITE_FAILED, argsT::writeError, "", ""},
    {ERROR_f, FILE_MSG_NOT_FOUND, argsT::none, "", ""},
    {ERROR_f, FILE_MSG_INVALID, argsT::none, "", ""},
    {INFO_f, FILE_MSG_UNDERWAY, argsT::subject, COPY_f, ""},
    {ERROR_f, FILE_MSG_FAILED, argsT::subjectDetail, COPY_f, "stack database busy"},
    {ERROR_f, FILE_MSG_FAILED, argsT::subjectDetail, COPY_f, "not all hosts responded"},
    {ERROR_f, FILE_MSG_FAILED, argsT::subjectDetail, COPY_f, "insufficient system memory"},
    {ERROR_f, FILE_MSG_FAILED, argsT::subjectDetail, COPY_f, "file too large, dest must be a single host"},
    {ERROR_f, FILE_MSG_NO_SPACE, argsT::name, "", ""},
    {INFO_f, FILE_MSG_UNDERWAY, argsT::subject, CONFIG_f, ""},
    {INFO_f, FILE_MSG_COMPLETE, argsT::subject, CONFIG_f, ""},
    {INFO_f, FILE_MSG_FAILED, argsT::subjectDetail, CONFIG_f, ""},
};
constexpr uint32_t WRITE_ERROR_CODE_f = 5;

}  // namespace

// A session is printed to only on the unit it belongs to (the host id in
// bits 8-15 of the device); the low byte is the session.
void fileStkSendMessage(uint32_t device, uint32_t status, const char *name)
{
    stkUtilTrace(__func__, "device:%u host:%u message:%u", device, (device >> 8) & 0xff, status);
    if (((device >> 8) & 0xff) != stkApiOwnHostId())
        return;
    const uint32_t handle = device & 0xff;
    if (status >= std::size(messages_f)) {
        stkUtilError(__func__, "default case - Unknown fileStkFileCopyStatus");
        return;
    }
    const statusMessageT &m = messages_f[status];
    switch (m.args) {
    case argsT::none:
        fileMsgPrint(handle, m.severity, m.number);
        break;
    case argsT::subject:
        fileMsgPrint(handle, m.severity, m.number, m.subject);
        break;
    case argsT::subjectDetail:
        fileMsgPrint(handle, m.severity, m.number, m.subject, m.detail);
        break;
    case argsT::writeError:
        fileMsgPrint(handle, m.severity, m.number, WRITE_ERROR_CODE_f, "");
        break;
    case argsT::name:
        fileMsgPrint(handle, m.severity, m.number, name);
        break;
    }
}
