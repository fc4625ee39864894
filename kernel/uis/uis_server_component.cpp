// The component store: one record per (class, instance) in ascending
// order, with its state; per class the number of components and the
// pending notification flags of the three kinds.
#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "uis_server_int.h"

namespace {

struct uisComponentT {
    uint32_t state;
    std::vector<uint8_t> data;
};

struct uisClassT {
    uint32_t count;
    std::array<BOOL, 3> pending;  // kinds 1 added, 2 removed, 3 the third
};

using componentKeyT = std::pair<uint32_t, uint32_t>;
std::map<componentKeyT, uisComponentT> components_f;
std::array<uisClassT, UIS_CLASS_LAST + 1> classes_f{};

constexpr uint32_t componentWordLength_f = 0;
constexpr uint32_t componentWordValue_f = 1;
constexpr uint32_t componentWordClass_f = 3;
constexpr uint32_t componentHeaderLength_f = (componentWordClass_f + 1) * 4;
constexpr uint32_t componentNameOffset_f = 28;
// Component states are below this.
constexpr uint32_t componentStateLimit_f = 4;

BOOL classValid(uint32_t componentClass)
{
    return componentClass >= UIS_CLASS_FIRST && componentClass <= UIS_CLASS_LAST ? TRUE : FALSE;
}

// The component of the request's class and instance; nullptr (with the
// answer for it: 1 missing values, 2 bad class, 3 none) when there is none.
uisComponentT *componentFind(const uisRequestT &request, uisAnswerT *refused)
{
    if (request.valueCount < 2) {
        *refused = UisAnswer(UIS_STATUS_FAILURE);
        return nullptr;
    }
    if (!classValid(request.value[0])) {
        *refused = UisAnswer(UIS_STATUS_OUT_OF_RANGE);
        return nullptr;
    }
    *refused = UisAnswer(UIS_STATUS_NOT_FOUND);
    const auto found = components_f.find({request.value[0], request.value[1]});
    return found == components_f.end() ? nullptr : &found->second;
}

void pendingSet(uint32_t componentClass, uint32_t kind)
{
    classes_f[componentClass].pending[kind - UIS_NOTIFY_ADDED] = TRUE;
}

// The text of a byte range up to its first NUL.
std::string_view textOf(const uint8_t *bytes, size_t length)
{
    const auto *text = reinterpret_cast<const char *>(bytes);
    return {text, static_cast<size_t>(std::find(text, text + length, '\0') - text)};
}

}  // namespace

uisAnswerT UisServerClassValid(const uisRequestT &request)
{
    return UisAnswer(request.valueCount >= 1 ? classValid(request.value[0]) : FALSE);
}

uisAnswerT UisServerIndexValid(const uisRequestT &request)
{
    const BOOL valid = request.valueCount >= 2 && classValid(request.value[0]) &&
                       request.value[1] != UIS_INSTANCE_NONE &&
                       request.value[1] < classes_f[request.value[0]].count;
    return UisAnswer(valid ? TRUE : FALSE);
}

uisAnswerT UisServerClassCountGet(const uisRequestT &request)
{
    if (request.valueCount < 1)
        return UisAnswer(UIS_STATUS_FAILURE);
    if (!classValid(request.value[0]))
        return UisAnswer(UIS_STATUS_OUT_OF_RANGE);
    return UisAnswer(UIS_STATUS_SUCCESS, classes_f[request.value[0]].count);
}

uisAnswerT UisServerClassFirstGet(const uisRequestT &request)
{
    const uisAnswerT count = UisServerClassCountGet(request);
    if (count.first != UIS_STATUS_SUCCESS)
        return count;
    return count.second > 0 ? UisAnswer(UIS_STATUS_SUCCESS, 0) : UisAnswer(UIS_STATUS_NOT_FOUND);
}

// Instances are numbered from 0 below the class's count: -1 gives the
// first, any other the one after it.
uisAnswerT UisServerClassNextGet(const uisRequestT &request)
{
    if (request.valueCount < 2)
        return UisAnswer(UIS_STATUS_FAILURE);
    const uisAnswerT count = UisServerClassCountGet(request);
    if (count.first != UIS_STATUS_SUCCESS)
        return count;
    const uint32_t previous = request.value[1];
    const uint32_t next = previous == UIS_INSTANCE_NONE ? 0 : previous + 1;
    if (previous != UIS_INSTANCE_NONE && next == 0)
        return UisAnswer(UIS_STATUS_NOT_FOUND);
    return next < count.second ? UisAnswer(UIS_STATUS_SUCCESS, next)
                               : UisAnswer(UIS_STATUS_NOT_FOUND);
}

// The first component of the class, in instance order, whose name (from
// byte 28 of its record up to a NUL) equals the text given (up to its NUL).
uisAnswerT UisServerNameIndexGet(const uisRequestT &request)
{
    if (!request.dataPresent)
        return UisAnswer(UIS_STATUS_FAILURE);
    const uint32_t componentClass = request.value[0];
    if (!classValid(componentClass))
        return UisAnswer(UIS_STATUS_OUT_OF_RANGE);
    const std::string_view name = textOf(request.data.data(), request.data.size());
    if (name.empty())
        return UisAnswer(UIS_STATUS_FAILURE);
    for (auto entry = components_f.lower_bound({componentClass, 0});
         entry != components_f.end() && entry->first.first == componentClass; ++entry) {
        const std::vector<uint8_t> &data = entry->second.data;
        if (data.size() > componentNameOffset_f &&
            textOf(data.data() + componentNameOffset_f, data.size() - componentNameOffset_f) ==
                name)
            return UisAnswer(UIS_STATUS_SUCCESS, entry->first.second);
    }
    return UisAnswer(UIS_STATUS_NOT_FOUND);
}

uisAnswerT UisServerComponentWordGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisComponentT *component = componentFind(request, &refused);
    if (component == nullptr)
        return refused;
    return UisAnswer(UIS_STATUS_SUCCESS, UisServerWordGet(component->data, componentWordValue_f));
}

uisAnswerT UisServerComponentDataGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisComponentT *component = componentFind(request, &refused);
    if (component == nullptr)
        return refused;
    if (request.valueCount < 3 || request.value[2] != component->data.size())
        return UisAnswer(UIS_STATUS_LENGTH);
    return {UIS_STATUS_SUCCESS, 0, component->data.data(),
            static_cast<uint32_t>(component->data.size())};
}

uisAnswerT UisServerComponentLengthGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisComponentT *component = componentFind(request, &refused);
    if (component == nullptr)
        return refused;
    return UisAnswer(UIS_STATUS_SUCCESS, static_cast<uint32_t>(component->data.size()));
}

// The record's first word must equal its length and its fourth word the
// class; a component already present stays as it is.
uisAnswerT UisServerComponentAdd(const uisRequestT &request)
{
    if (!request.dataPresent)
        return UisAnswer(UIS_STATUS_FAILURE);
    const uint32_t componentClass = request.value[0];
    if (!classValid(componentClass))
        return UisAnswer(UIS_STATUS_OUT_OF_RANGE);
    const uint32_t length = request.value[2];
    if (length < componentHeaderLength_f ||
        UisServerWordGet(request.data, componentWordLength_f) != length ||
        UisServerWordGet(request.data, componentWordClass_f) != componentClass)
        return UisAnswer(UIS_STATUS_FAILURE);
    if (!components_f.try_emplace({componentClass, request.value[1]},
                                  uisComponentT{UIS_STATE_ADDED, request.data})
             .second)
        return UisAnswer(UIS_STATUS_FAILURE);
    ++classes_f[componentClass].count;
    pendingSet(componentClass, UIS_NOTIFY_ADDED);
    return UisAnswer(UIS_STATUS_SUCCESS);
}

uisAnswerT UisServerComponentRemove(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisComponentT *component = componentFind(request, &refused);
    if (component == nullptr)
        return refused;
    if (request.valueCount < 3 || request.value[2] != component->data.size())
        return UisAnswer(UIS_STATUS_LENGTH);
    const componentKeyT key{request.value[0], request.value[1]};
    components_f.erase(key);
    uisClassT &entry = classes_f[key.first];
    if (entry.count > 0)
        --entry.count;
    pendingSet(key.first, UIS_NOTIFY_REMOVED);
    return UisAnswer(UIS_STATUS_SUCCESS);
}

uisAnswerT UisServerComponentStateGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisComponentT *component = componentFind(request, &refused);
    if (component == nullptr)
        return refused;
    return UisAnswer(UIS_STATUS_SUCCESS, component->state);
}

uisAnswerT UisServerComponentStateSet(const uisRequestT &request)
{
    uisAnswerT refused{};
    uisComponentT *component = componentFind(request, &refused);
    if (component == nullptr)
        return refused;
    if (request.valueCount < 3 || request.value[2] >= componentStateLimit_f)
        return UisAnswer(UIS_STATUS_FAILURE);
    component->state = request.value[2];
    return UisAnswer(UIS_STATUS_SUCCESS);
}

BOOL UisServerClassPendingTake(uint32_t componentClass, uint32_t kind)
{
    BOOL &pending = classes_f[componentClass].pending[kind - UIS_NOTIFY_ADDED];
    const BOOL was = pending;
    pending = FALSE;
    return was;
}
