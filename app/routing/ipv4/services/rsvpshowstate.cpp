// SHOW RSVP PATH and SHOW RSVP RESV: the path and reservation states of
// every session, in the order of the display's sort key, with the session
// column left blank when a row's session repeats the one above.
#include <algorithm>
#include <vector>

#include "rsvpcmd.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t PATH_RULE_f = 78;
constexpr uint32_t RESV_RULE_f = 80;
constexpr uint32_t SENDER_WIDTH_f = 21;
constexpr uint32_t INTERFACE_WIDTH_f = 9;
constexpr uint32_t NAME_SIZE_f = 32;

template <typename T>
struct collectT {
    std::vector<const T *> rows;
    utlListT rsvpSessionT::*list;
};

template <typename T>
void collect_f(rsvpSessionT *session, uintptr_t argument)
{
    auto *collect = reinterpret_cast<collectT<T> *>(argument);
    utlListIterT iterator;
    utlListIterInit(&iterator, session->*collect->list);
    while (const auto *row = reinterpret_cast<const T *>(utlListIterNext(&iterator)))
        collect->rows.push_back(row);
}

template <typename T>
std::vector<const T *> rows_f(utlListT rsvpSessionT::*list)
{
    collectT<T> collect{{}, list};
    rsvpSessionWalk(collect_f<T>, reinterpret_cast<uintptr_t>(&collect));
    return std::move(collect.rows);
}

void pathRow_f(utlPrintHandleT out, const rsvpPathStateT *path, const rsvpSessionT *above)
{
    rsvpShowSessionColumn(out, path->session, path->session == above);
    char sender[NAME_SIZE_f];
    utlSprint(sender, "%I:%u", path->senderAddress, 0u, path->senderPort);
    utlPrint(out, "%w", sender, SENDER_WIDTH_f);
    if (path->tspec != nullptr)
        rsvpShowTspec(out, path->tspec->body, path->tspec->length);
    else
        rsvpShowTspec(out, nullptr, 0);
    utlPrint(out, "\r\n");
}

void resvRow_f(utlPrintHandleT out, const rsvpResvStateT *resv, const rsvpSessionT *above)
{
    rsvpShowSessionColumn(out, resv->session, resv->session == above);
    char name[NAME_SIZE_f];
    rsvpIfCodeName(resv->outIfCode, name, sizeof name);
    utlPrint(out, "%w   %s    ", name, INTERFACE_WIDTH_f, rsvpStyleName(resv->style));
    if (resv->flowspec != nullptr)
        rsvpShowFlowspec(out, resv->flowspec->body, resv->flowspec->length);
    else
        rsvpShowFlowspec(out, nullptr, 0);
    utlPrint(out, "\r\n");
}

}  // namespace

uint32_t rsvpShowPaths(utlPrintHandleT out)
{
    std::vector<const rsvpPathStateT *> rows = rows_f<rsvpPathStateT>(&rsvpSessionT::pathList);
    if (rows.empty())
        return 0;
    std::stable_sort(rows.begin(), rows.end(), [](const rsvpPathStateT *a, const rsvpPathStateT *b) {
        return a->senderAddress != b->senderAddress ? a->senderAddress < b->senderAddress
                                                    : a->senderPort < b->senderPort;
    });
    utlPrint(out, "\r\nPath State\r\n\r\n");
    utlPrint(out, "Session                    Senders              TSpec\r\n");
    utlPrint(out, "%r\r\n", '-', PATH_RULE_f);
    const rsvpSessionT *above = nullptr;
    for (const rsvpPathStateT *path : rows) {
        pathRow_f(out, path, above);
        above = path->session;
    }
    utlPrint(out, "%r\r\n", '-', PATH_RULE_f);
    return 1;
}

uint32_t rsvpShowResvs(utlPrintHandleT out)
{
    std::vector<const rsvpResvStateT *> rows = rows_f<rsvpResvStateT>(&rsvpSessionT::resvList);
    if (rows.empty())
        return 0;
    std::stable_sort(rows.begin(), rows.end(), [](const rsvpResvStateT *a, const rsvpResvStateT *b) {
        return a->outIfCode != b->outIfCode ? a->outIfCode < b->outIfCode : a->style < b->style;
    });
    utlPrint(out, "\r\nReservation State\r\n\r\n");
    utlPrint(out, "Session                    Interface  Style  Flow Spec\r\n");
    utlPrint(out, "%r\r\n", '-', RESV_RULE_f);
    const rsvpSessionT *above = nullptr;
    for (const rsvpResvStateT *resv : rows) {
        resvRow_f(out, resv, above);
        above = resv->session;
    }
    utlPrint(out, "%r\r\n", '-', RESV_RULE_f);
    return 1;
}
