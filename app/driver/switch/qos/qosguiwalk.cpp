// The QoS GUI builders' walks and field helpers: the keys of the rows taken
// newest first before the first object, and the texts of the fields.
#include <cstdarg>
#include <cstring>

#include "gui.h"
#include "guiobject.h"
#include "qosguiint.h"
#include "qosobjint.h"
#include "utlsprint.h"

namespace {

template <typename recordT>
std::vector<uint32_t> keys_f(recordT *(*last)(), recordT *(*prev)(const recordT *))
{
    std::vector<uint32_t> keys;
    for (const recordT *record = last(); record != nullptr; record = prev(record))
        keys.push_back(record->p.number);
    return keys;
}

}  // namespace

void qosGuiObjectEnd()
{
    guiEndObject();
    guiYieldCheck();
}

std::vector<uint32_t> qosGuiPolicyKeys()
{
    return keys_f(qosPolicyGetLast, qosPolicyGetPrev);
}

std::vector<uint32_t> qosGuiTrafficClassKeys()
{
    return keys_f(qosTrafficClassGetLast, qosTrafficClassGetPrev);
}

std::vector<uint32_t> qosGuiFlowGroupKeys()
{
    return keys_f(qosFlowGroupGetLast, qosFlowGroupGetPrev);
}

std::vector<uint32_t> qosGuiListItems(utlListT list)
{
    std::vector<uint32_t> items;
    if (list == nullptr)
        return items;
    for (auto item = static_cast<uint32_t>(utlListGetLast(list)); item != 0;
         item = static_cast<uint32_t>(utlListGetPrev(list)))
        items.push_back(item);
    return items;
}

void qosGuiTextField(uint32_t field, const char *format, ...)
{
    char text[64];
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    guiAddField(field, length, GUI_FIELD_TEXT, text, 0);
}

void qosGuiDescriptionField(uint32_t field, const char *description)
{
    guiAddField(field, static_cast<uint32_t>(strnlen(description, QOS_DESCRIPTION_SIZE)), GUI_FIELD_TEXT, description,
                0);
}

void qosGuiNumberOrNone(uint32_t field, uint32_t value)
{
    if (value == QOS_NONE || value == QOS_NOT_SET)
        guiAddText(field, "None");
    else
        qosGuiTextField(field, "%u", value);
}

void qosGuiKeyOrNone(uint32_t field, uint32_t key)
{
    if (key == QOS_NOT_SET)
        guiAddText(field, "None");
    else
        qosGuiTextField(field, "%u", qosNumber(key));
}

void qosGuiMemberRowsBuild(const qosGuiMemberPageT &page)
{
    uint32_t index = 0;
    for (const uint32_t key : page.parentKeys()) {
        const utlListT list = page.listOf(key);
        if (list == nullptr || (page.emptyTakesIndex == 0 && qosListLast(list) == 0))
            continue;
        ++index;
        qosGuiMembersWalk(key, page.listOf, [&](uint32_t member) {
            guiStartObject(QOS_MODULE_ID, page.objectType);
            guiAddNumber(QOS_GUI_INDEX, index);
            guiAddNumber(page.parentField, qosNumber(key));
            guiAddNumber(page.memberField, qosNumber(member));
        });
    }
}
