// The GUI module's error objects (type 3): the invalid-input items of the
// last form check, then the command error items, each list from its newest
// item back. An item is given back once its object is built, so showing
// the errors empties both lists.
#include "guierr.h"
#include "guimodobj.h"
#include "guimodobjint.h"
#include "guiobject.h"
#include "utllist.h"

namespace {

constexpr uint32_t MODULE_f = 93;

void errorObject_f(uint32_t index, const guiErrorItemT *item)
{
    guiStartObject(MODULE_f, GUI_OBJECT_ERRORS);
    guiAddNumber(GUI_OBJECT_FIELD_INDEX, index);
    guiAddNumber(1, item->kind);
    guiAddNumber(4, item->number1);
    guiAddNumber(5, item->number2);
    guiAddNumber(6, item->number3);
    guiAddNumber(7, item->number4);
    // The value is what a form sent, the texts may quote it: all go into
    // the page escaped.
    guiModObjHtmlText(8, item->text1);
    guiModObjHtmlText(2, item->text2);
    guiModObjHtmlText(3, item->text3);
    guiEndObject();
}

// The index goes on from one list to the next.
void listObjects_f(utlListT list, uint32_t *index)
{
    if (list == nullptr)
        return;
    while (utlListGetLast(list) != 0) {
        auto *item = reinterpret_cast<guiErrorItemT *>(utlListRemoveCurrent(list));
        if (item == nullptr)
            return;
        *index += 1;
        errorObject_f(*index, item);
        guiErrorItemGive(item);
    }
}

}  // namespace

void guiModObjErrorsBuild()
{
    uint32_t index = 0;
    listObjects_f(guiInputErrorList(), &index);
    listObjects_f(guiCommandErrorList(), &index);
}
