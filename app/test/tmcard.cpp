// The card slot test: the storage service tests the SD card slot and the
// card in it (reading only) and its report is printed as it comes.
#include <memory>

#include "cmd.h"
#include "file_interface.h"
#include "tmcmd.h"
#include "tmcomp.h"
#include "utlprint.h"

namespace {

constexpr uint32_t msgRequired_f = 59;
// The most report characters printed.
constexpr uint32_t reportMax_f = 2000;
constexpr char cardDevice_f[] = "card";
constexpr char truncated_f[] = "\r\nThe test output has been truncated.\r\n";

}  // namespace

int32_t tmCardTestCmd(cmdContextT *context, BOOL typeGiven, uint32_t device, uint32_t type)
{
    if (!typeGiven) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgRequired_f, "TYPE");
        return 0;
    }
    if (device != TM_CARD_DEVICE_CARD || type != TM_CARD_TYPE_SLOTTEST)
        return 0;
    const auto report = std::make_unique<char[]>(reportMax_f + 1);
    const fileSelfTestOutputT output = {0, context->handle};
    const int32_t result =
        FileIfaceTestRun(&output, report.get(), reportMax_f, cardDevice_f, "", "", "", "");
    report[reportMax_f] = '\0';
    utlPrint(context->handle, "%s", report.get());
    if (std::char_traits<char>::length(report.get()) >= reportMax_f)
        utlPrint(context->handle, "%s", truncated_f);
    return result == 0 ? 1 : 0;
}
