// The loss warning of a loopback row, printed to the terminal that started
// the test.
#include "tmiface_msg.h"

#include "tm.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MODULE_TEST = 18;

}  // namespace

void tmIfaceMessage(uint32_t rowNumber, uint32_t message)
{
    const tmTestT *row = tmTestRowGet(rowNumber);
    if (row == nullptr)
        return;
    utlMsgPrint(row->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MODULE_TEST, message), tmTypeName(row->type),
                tmTestDisplayNumber(rowNumber));
}
