// The unit store: one record per unit (board) keyed by unit number, in
// ascending order, with the unit's state. The number of units counts
// additions less removals.
#include <map>

#include "uis_server_int.h"
#include "utl_wire.h"

namespace {

struct uisUnitT {
    uint32_t state;
    std::vector<uint8_t> data;
};

std::map<uint32_t, uisUnitT> units_f;
uint32_t unitCount_f = 0;

// Words of the unit record.
constexpr uint32_t unitWordLength_f = 0;
constexpr uint32_t unitWordUnit_f = 1;
constexpr uint32_t unitWordType_f = 2;
constexpr uint32_t unitWordBayCount_f = 69;
// Board types are numbered below this; others read as 0.
constexpr uint32_t boardTypeLimit_f = 281;
// Bytes of the unit record primitive 8 answers.
constexpr uint32_t unitRecordShort_f = 280;
// Unit states are below this.
constexpr uint32_t unitStateLimit_f = 5;

// The unit of the request's first value; nullptr (with the answer for it)
// when there is none.
const uisUnitT *unitFind(const uisRequestT &request, uisAnswerT *refused)
{
    *refused = UisAnswer(request.valueCount < 1 ? UIS_STATUS_FAILURE : UIS_STATUS_OUT_OF_RANGE);
    if (request.valueCount < 1)
        return nullptr;
    const auto found = units_f.find(request.value[0]);
    return found == units_f.end() ? nullptr : &found->second;
}

// A word of the unit's record; 1 when the record is too short for it.
uisAnswerT unitWordAnswer(const uisRequestT &request, uint32_t word)
{
    uisAnswerT refused{};
    const uisUnitT *unit = unitFind(request, &refused);
    if (unit == nullptr)
        return refused;
    if ((word + 1) * 4 > unit->data.size())
        return UisAnswer(UIS_STATUS_FAILURE);
    return UisAnswer(UIS_STATUS_SUCCESS, UisServerWordGet(unit->data, word));
}

}  // namespace

uisAnswerT UisServerUnitCount(const uisRequestT &) { return UisAnswer(UIS_STATUS_SUCCESS, unitCount_f); }

uisAnswerT UisServerUnitHighest(const uisRequestT &)
{
    return UisAnswer(UIS_STATUS_SUCCESS, units_f.empty() ? 0 : units_f.rbegin()->first + 1);
}

uisAnswerT UisServerUnitLowest(const uisRequestT &)
{
    if (units_f.empty())
        return UisAnswer(UIS_STATUS_OUT_OF_RANGE);
    return UisAnswer(UIS_STATUS_SUCCESS, units_f.begin()->first);
}

// -1 gives the lowest unit; otherwise the first above the given one.
uisAnswerT UisServerUnitNext(const uisRequestT &request)
{
    if (request.valueCount < 1)
        return UisAnswer(UIS_STATUS_FAILURE);
    const auto next = request.value[0] == UIS_INSTANCE_NONE ? units_f.begin()
                                                            : units_f.upper_bound(request.value[0]);
    if (next == units_f.end())
        return UisAnswer(UIS_STATUS_OUT_OF_RANGE);
    return UisAnswer(UIS_STATUS_SUCCESS, next->first);
}

uisAnswerT UisServerUnitTypeGet(const uisRequestT &request)
{
    uisAnswerT type = unitWordAnswer(request, unitWordType_f);
    if (type.first == UIS_STATUS_SUCCESS && type.second >= boardTypeLimit_f)
        type.second = 0;
    return type;
}

uisAnswerT UisServerUnitRecordGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisUnitT *unit = unitFind(request, &refused);
    if (unit == nullptr)
        return refused;
    const uint32_t length =
        std::min(static_cast<uint32_t>(unit->data.size()), unitRecordShort_f);
    return {UIS_STATUS_SUCCESS, 0, unit->data.data(), length};
}

// The whole record when the length given matches. Its length is the third
// value; a request with 0 there gives it as the second.
uisAnswerT UisServerUnitDataGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisUnitT *unit = unitFind(request, &refused);
    if (unit == nullptr)
        return refused;
    const uint32_t length = request.valueCount < 2   ? 0
                            : request.valueCount < 3 ? request.value[1]
                            : request.value[2] != 0  ? request.value[2]
                                                     : request.value[1];
    if (length != unit->data.size())
        return UisAnswer(UIS_STATUS_NOT_FOUND);
    return {UIS_STATUS_SUCCESS, 0, unit->data.data(), length};
}

uisAnswerT UisServerUnitLengthGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisUnitT *unit = unitFind(request, &refused);
    if (unit == nullptr)
        return refused;
    return UisAnswer(UIS_STATUS_SUCCESS, static_cast<uint32_t>(unit->data.size()));
}

uisAnswerT UisServerUnitBayCountGet(const uisRequestT &request)
{
    return unitWordAnswer(request, unitWordBayCount_f);
}

// The record's first word must equal its length; its second becomes the
// unit number. A unit already present stays as it is.
uisAnswerT UisServerUnitAdd(const uisRequestT &request)
{
    const uint32_t length = request.value[2];
    if (!request.dataPresent || length < (unitWordUnit_f + 1) * 4 ||
        UisServerWordGet(request.data, unitWordLength_f) != length)
        return UisAnswer(UIS_STATUS_FAILURE);
    const uint32_t unitNumber = request.value[0];
    auto [entry, added] = units_f.try_emplace(unitNumber, uisUnitT{UIS_STATE_ADDED, request.data});
    if (!added)
        return UisAnswer(UIS_STATUS_FAILURE);
    UtlWirePutU32(entry->second.data.data() + unitWordUnit_f * 4, unitNumber);
    ++unitCount_f;
    return UisAnswer(UIS_STATUS_SUCCESS);
}

uisAnswerT UisServerUnitRemove(const uisRequestT &request)
{
    if (request.valueCount < 2)
        return UisAnswer(UIS_STATUS_FAILURE);
    const auto found = units_f.find(request.value[0]);
    if (found == units_f.end())
        return UisAnswer(UIS_STATUS_OUT_OF_RANGE);
    if (found->second.data.size() != request.value[1])
        return UisAnswer(UIS_STATUS_LENGTH);
    units_f.erase(found);
    if (unitCount_f > 0)
        --unitCount_f;
    return UisAnswer(UIS_STATUS_SUCCESS);
}

uisAnswerT UisServerUnitStateGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const uisUnitT *unit = unitFind(request, &refused);
    if (unit == nullptr)
        return refused;
    return UisAnswer(UIS_STATUS_SUCCESS, unit->state);
}

uisAnswerT UisServerUnitStateSet(const uisRequestT &request)
{
    if (request.valueCount < 2 || request.value[1] >= unitStateLimit_f)
        return UisAnswer(UIS_STATUS_FAILURE);
    const auto found = units_f.find(request.value[0]);
    if (found == units_f.end())
        return UisAnswer(UIS_STATUS_OUT_OF_RANGE);
    found->second.state = request.value[1];
    return UisAnswer(UIS_STATUS_SUCCESS);
}
