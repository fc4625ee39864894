// SHOW GARP PCTEST: the port and event of the request checked, then the
// GMRP information, the VLAN attachments or one of the self tests.
#include <cstring>

#include "garpcmdint.h"
#include "garptest.h"
#include "user.h"
#include "utlstr.h"

namespace {

constexpr uint32_t DASHES = 75;

struct eventWordT {
    const char *word;
    uint32_t event;
};
constexpr eventWordT EVENT_WORDS[] = {
    {"la", GARP_PDU_LEAVEALL},    {"je", GARP_PDU_JOIN_EMPTY}, {"ji", GARP_PDU_JOIN_IN},
    {"le", GARP_PDU_LEAVE_EMPTY}, {"li", GARP_PDU_LEAVE_IN},   {"em", GARP_PDU_EMPTY},
};

uint32_t event_f(uint32_t out, const char *word)
{
    if (word[0] == '\0')
        return GARP_PDU_JOIN_EMPTY;
    for (const eventWordT &entry : EVENT_WORDS) {
        if (utlStringCaseCompare(entry.word, word) == 0)
            return entry.event;
    }
    utlPrint(out, "garpTestPostHandler: Event %s is not valid; default is JoinEmpty\r\n", word);
    return GARP_PDU_JOIN_EMPTY;
}

void gmrpInformation_f(uint32_t out)
{
    utlPrint(out, "\r\n GARP Information\r\n");
    utlPrint(out, "%r\r\n", '-', DASHES);
    utlPrint(out, " GMRP Creation %r %s\r\n", '.', 13, garpGmrpCreation_f != 0 ? "ENABLED" : "DISABLED");
    utlPrint(out, " Size of Database %r %u\r\n", '.', 10, GARP_GID_COUNT);
    garpEachApp(garpGmrpApplicationList_f, [out](garpApplicationT *app) { garpShowApplication(app, out); });
}

void attachInformation_f(uint32_t out)
{
    utlPrint(out, "\r\n GARP Attachment Information\r\n");
    utlPrint(out, "%r\r\n", '-', DASHES);
    utlListIterT it{};
    if (garpVlanAttachList_f != nullptr && utlListIterInit(&it, garpVlanAttachList_f) == 0) {
        while (utlListIterValid(&it)) {
            const auto *attach = reinterpret_cast<const garpVlanAttachT *>(utlListIterGet(&it));
            utlPrint(out, "\r\n Attachment VID %r %u\r\n", '.', 12, attach->vid);
            utlPrint(out, " Attachment ProtocolId %r %u\r\n", '.', 5, attach->slot);
        }
    }
    utlPrint(out, "\r\n");
}

}  // namespace

uint32_t garpTestPostRun(uint32_t out, const garpTestRequestT *request)
{
    const uint32_t test = request->testGiven != 0 ? request->test : GARP_TEST_PKT;
    const uint32_t value = request->valueGiven != 0 ? request->value : GARP_TEST_VALUE_DEFAULT;
    absPortNumT port = 0;
    if (request->portGiven != 0) {
        port = switchPortGetAbsPortNum(request->portDisplay);
        if (switchPortIsValid(port) == 0) {
            utlPrint(out, "garpTestPostHandler: Port %P is not installed\r\n", request->portDisplay);
            return 0;
        }
    }
    const uint32_t event = event_f(out, request->event);
    if (request->gmrp != 0) {
        gmrpInformation_f(out);
        return 1;
    }
    if (request->attach != 0) {
        attachInformation_f(out);
        return 1;
    }
    garpTestDispatch(test, value, port, event);
    return 1;
}

int32_t garpTestPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const garpCmdParamsT *params = garpCmdParams(context);
    garpTestRequestT request{};
    request.testGiven = garpCmdGiven(params, GARP_ITEM_PCTEST) ? 1 : 0;
    request.test = garpCmdValue(params, GARP_ITEM_PCTEST);
    request.valueGiven = garpCmdGiven(params, GARP_ITEM_V) ? 1 : 0;
    request.value = garpCmdValue(params, GARP_ITEM_V);
    request.portGiven = garpCmdGiven(params, GARP_ITEM_P) ? 1 : 0;
    request.portDisplay = garpCmdValue(params, GARP_ITEM_P);
    if (garpCmdGiven(params, GARP_ITEM_E)) {
        static_assert(sizeof request.event == sizeof params->event);
        std::memcpy(request.event, params->event, sizeof request.event);
    }
    request.gmrp = garpCmdGiven(params, GARP_ITEM_GMRP) ? 1 : 0;
    request.attach = garpCmdGiven(params, GARP_ITEM_ATTACH) ? 1 : 0;
    garpTestPostRun(context->handle, &request);
    return 1;
}
