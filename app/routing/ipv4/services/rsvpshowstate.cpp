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
    rsvpShowTspec(out, path->tspec);
    utlPrint(out, "\r\n");
}

void resvRow_f(utlPrintHandleT out, const rsvpResvStateT *resv, const rsvpSessionT *above)
{
    rsvpShowSessionColumn(out, resv->session, resv->session == above);
    char name[NAME_SIZE_f];
    rsvpIfCodeName(resv->outIfCode, name, sizeof name);
    utlPrint(out, "%w   %s    ", name, INTERFACE_WIDTH_f, rsvpStyleName(resv->style));
    rsvpShowFlowspec(out, resv->flowspec);
    utlPrint(out, "\r\n");
}

// The states of every session in the order `before` gives, between the
// title and the rules; 0 when there is none.
template <typename T, typename beforeT>
uint32_t table_f(utlPrintHandleT out, utlListT rsvpSessionT::*list, beforeT before, const char *title, uint32_t rule,
                 void (*row)(utlPrintHandleT, const T *, const rsvpSessionT *))
{
    std::vector<const T *> rows = rows_f<T>(list);
    if (rows.empty())
        return 0;
    std::stable_sort(rows.begin(), rows.end(), before);
    utlPrint(out, "%s%r\r\n", title, '-', rule);
    const rsvpSessionT *above = nullptr;
    for (const T *state : rows) {
        row(out, state, above);
        above = state->session;
    }
    utlPrint(out, "%r\r\n", '-', rule);
    return 1;
}

}  // namespace

uint32_t rsvpShowPaths(utlPrintHandleT out)
{
    return table_f<rsvpPathStateT>(
        out, &rsvpSessionT::pathList,
        [](const rsvpPathStateT *a, const rsvpPathStateT *b) {
            return a->senderAddress != b->senderAddress ? a->senderAddress < b->senderAddress
                                                        : a->senderPort < b->senderPort;
        },
        "\r\nPath State\r\n\r\nSession                    Senders              TSpec\r\n", PATH_RULE_f, pathRow_f);
}

uint32_t rsvpShowResvs(utlPrintHandleT out)
{
    return table_f<rsvpResvStateT>(
        out, &rsvpSessionT::resvList,
        [](const rsvpResvStateT *a, const rsvpResvStateT *b) {
            return a->outIfCode != b->outIfCode ? a->outIfCode < b->outIfCode : a->style < b->style;
        },
        "\r\nReservation State\r\n\r\nSession                    Interface  Style  Flow Spec\r\n", RESV_RULE_f,
        resvRow_f);
}
