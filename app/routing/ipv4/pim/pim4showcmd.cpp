// The SHOW PIM handlers, SHOW PIM itself (every display, then the
// configuration), and what the displays share: the title and its rule, the
// output-interface list that wraps, and the pace between rows.
#include "pim4cmd.h"
#include "pim4int.h"

namespace {

constexpr uint32_t LIST_WRAP_f = 66;
constexpr int32_t LIST_INDENT_f = 35;

template <void (*display)(utlPrintHandleT)>
int32_t show_f(cmdContextT *context, const char *name)
{
    pim4CmdTraceName(name);
    display(context->handle);
    return 1;
}

void configShow_f(utlPrintHandleT out) { pim4ConfigWrite(out); }

}  // namespace

void pim4ShowTitle(utlPrintHandleT out, const char *title)
{
    utlPrint(out, "\r\n%s\r\n%r\r\n", title, '-', PIM4_SHOW_RULE);
}

void pim4ShowListAdd(pim4ShowListT *list, const char *name)
{
    if (list->count != 0) {
        if (list->used > LIST_WRAP_f) {
            utlPrint(list->out, "\r\n%r", ' ', LIST_INDENT_f);
            list->used = LIST_INDENT_f;
        } else {
            list->used += utlPrint(list->out, ", ");
        }
    }
    list->used += utlPrint(list->out, "%s", name);
    ++list->count;
}

bool pim4ShowPace(utlPrintHandleT out, const pim4InterfaceT *pimInt, const utlListIterT *walk)
{
    if (cmdOutputPace(out) == 0)
        return false;
    if (pimInt != nullptr && pim4InterfaceFind(pimInt->ifIndex, pimInt->logIntNumber, pimInt->dlci) != pimInt)
        return false;
    return walk == nullptr || walk->changeCount == walk->list->changeCount;
}

void pim4ShowListEnd(pim4ShowListT *list)
{
    if (list->count == 0)
        utlPrint(list->out, "None");
    utlPrint(list->out, "\r\n");
}

int32_t pim4CmdShowPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdShowPostHandler");
    const utlPrintHandleT out = context->handle;
    pim4ShowInterfaces(out);
    pim4ShowTib(out);
    pim4ShowNeighbours(out);
    pim4ShowCounters(out);
    pim4ShowDebug(out);
    pim4ShowRPCandidate(out);
    pim4ShowBSRCandidate(out);
    pim4ShowRPSet(out);
    pim4ShowTimers(out);
    pim4ShowTitle(out, "PIM4 Configuration");
    pim4ConfigWrite(out);
    return 1;
}

int32_t pim4CmdShowInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowInterfaces>(context, "pim4CmdShowInterfacePostHandler");
}

int32_t pim4CmdShowRoutePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowTib>(context, "pim4CmdShowRoutePostHandler");
}

int32_t pim4CmdShowNeighbourPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowNeighbours>(context, "pim4CmdShowNeighbourPostHandler");
}

int32_t pim4CmdShowCountersPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowCounters>(context, "pim4CmdShowCountersPostHandler");
}

int32_t pim4CmdShowDebugPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowDebug>(context, "pim4CmdShowDebugPostHandler");
}

int32_t pim4CmdShowRPCPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowRPCandidate>(context, "pim4CmdShowRPCPostHandler");
}

int32_t pim4CmdShowBSRPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowBSRCandidate>(context, "pim4CmdShowBSRPostHandler");
}

int32_t pim4CmdShowRPSetPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowRPSet>(context, "pim4CmdShowRPSetPostHandler");
}

int32_t pim4CmdShowTimersPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowTimers>(context, "pim4CmdShowTimersPostHandler");
}

int32_t pim4CmdShowConfigPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<configShow_f>(context, "pim4CmdShowConfigPostHandler");
}

int32_t pim4CmdShowStateRefreshPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    return show_f<pim4ShowStateRefresh>(context, "pim4CmdShowStateRefreshPostHandler");
}
