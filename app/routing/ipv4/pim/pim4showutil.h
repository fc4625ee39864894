// What the tree displays of both modes share: walks over record lists
// (paced between top-level entries), interface names, the output-interface
// lists and the develop lines of right-aligned values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pim4cmd.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"
#include "utllist.h"
#include "utlprint.h"

// Where "    Immediate output interfaces .. " ends: continuation lines of a
// list start there.
inline constexpr uint32_t PIM4_SHOW_LIST_START = 35;

// Calls visit for every item of a list (none for a list not made yet).
template <typename T, typename F>
void pim4ShowEach(utlListT list, F visit)
{
    utlListIterT it;
    if (list == nullptr || utlListIterInit(&it, list) != 0)
        return;
    while (utlListIterValid(&it))
        visit(reinterpret_cast<const T *>(utlListIterGet(&it)));
}

// pim4ShowEach for the top-level lists of a display, paced between the
// entries; the walk stops when its reader quits or the list changes meanwhile.
template <typename T, typename F>
void pim4ShowPacedEach(utlPrintHandleT out, utlListT list, F visit)
{
    utlListIterT it;
    if (list == nullptr || utlListIterInit(&it, list) != 0)
        return;
    while (utlListIterValid(&it)) {
        visit(reinterpret_cast<const T *>(utlListIterGet(&it)));
        if (!pim4ShowPace(out, nullptr, &it))
            return;
    }
}

inline uint32_t pim4ShowCount(utlListT list) { return list != nullptr ? utlListCountGet(list) : 0; }

struct pim4ShowNameT {
    char text[48];
};

// The interface's name; empty for none.
inline pim4ShowNameT pim4ShowName(const pim4InterfaceT *pimInt)
{
    pim4ShowNameT name{};
    if (pimInt != nullptr)
        pim4IntNameFormat(name.text, pimInt->ifIndex, pimInt->logIntNumber, pimInt->dlci);
    return name;
}

// The interface of a per-interface record.
inline const pim4InterfaceT *pim4ShowRecordInt(const pim4SGIntT *record) { return record->pimIntPt; }
inline const pim4InterfaceT *pim4ShowRecordInt(const pim4StarGIntT *record) { return record->pimInterface; }
inline const pim4InterfaceT *pim4ShowRecordInt(const pim4RPEntryIntT *record) { return record->pimInterface; }
inline const pim4InterfaceT *pim4ShowRecordInt(const pim4dmSGIntT *record) { return record->pimInterface; }

// "<label>" and the interfaces of the list whose records `in` accepts.
template <typename T, typename F>
void pim4ShowInterfaceList(utlPrintHandleT out, const char *label, utlListT list, F in)
{
    utlPrint(out, "%s", label);
    pim4ShowListT shown{out, PIM4_SHOW_LIST_START, 0};
    pim4ShowEach<T>(list, [&](const T *record) {
        if (in(record))
            pim4ShowListAdd(&shown, pim4ShowName(pim4ShowRecordInt(record)).text);
    });
    pim4ShowListEnd(&shown);
}

inline bool pim4ShowDevelop() { return pim4Global_g.debugDevelop != 0; }

// A develop line of values, each right-aligned in the width of its label.
struct pim4ShowColumnT {
    uint32_t value;
    int32_t width;
};

template <size_t N>
void pim4ShowDevelopLine(utlPrintHandleT out, const char *labels, const pim4ShowColumnT (&columns)[N])
{
    utlPrint(out, "      %s\r\n      ", labels);
    for (size_t i = 0; i < N; ++i)
        utlPrint(out, i == 0 ? "%U" : ", %U", columns[i].value, columns[i].width);
    utlPrint(out, "\r\n");
}
