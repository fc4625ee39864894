// The bay store: one record per bay of a unit, keyed by (unit, bay) in
// ascending order. Words 28 to 31 of a bay record (current board id and
// type, previous board id and type) are replaced by primitive 33.
#include <map>
#include <utility>

#include "uis_server_int.h"

namespace {

using bayKeyT = std::pair<uint32_t, uint32_t>;
std::map<bayKeyT, std::vector<uint8_t>> bays_f;

constexpr uint32_t bayWordLength_f = 0;
constexpr uint32_t bayWordBoardFirst_f = 28;
constexpr uint32_t bayBoardWords_f = 4;
// Bytes of the bay record primitive 12 answers.
constexpr uint32_t bayRecordShort_f = 128;

// The bay of the request's first two values; nullptr (with the answer for
// it) when there is none.
const std::vector<uint8_t> *bayFind(const uisRequestT &request, uisAnswerT *refused)
{
    *refused = UisAnswer(request.valueCount < 2 ? UIS_STATUS_FAILURE : UIS_STATUS_NOT_FOUND);
    if (request.valueCount < 2)
        return nullptr;
    const auto found = bays_f.find({request.value[0], request.value[1]});
    return found == bays_f.end() ? nullptr : &found->second;
}

}  // namespace

uisAnswerT UisServerBayRecordGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const std::vector<uint8_t> *bay = bayFind(request, &refused);
    if (bay == nullptr)
        return refused;
    return {UIS_STATUS_SUCCESS, 0, bay->data(),
            std::min(static_cast<uint32_t>(bay->size()), bayRecordShort_f)};
}

uisAnswerT UisServerBayDataGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const std::vector<uint8_t> *bay = bayFind(request, &refused);
    if (bay == nullptr)
        return refused;
    if (request.valueCount < 3 || request.value[2] != bay->size())
        return UisAnswer(UIS_STATUS_LENGTH);
    return {UIS_STATUS_SUCCESS, 0, bay->data(), static_cast<uint32_t>(bay->size())};
}

uisAnswerT UisServerBayLengthGet(const uisRequestT &request)
{
    uisAnswerT refused{};
    const std::vector<uint8_t> *bay = bayFind(request, &refused);
    if (bay == nullptr)
        return refused;
    return UisAnswer(UIS_STATUS_SUCCESS, static_cast<uint32_t>(bay->size()));
}

// The record's first word must equal its length; a bay already present
// stays as it is.
uisAnswerT UisServerBayAdd(const uisRequestT &request)
{
    const uint32_t length = request.value[2];
    if (!request.dataPresent || UisServerWordGet(request.data, bayWordLength_f) != length)
        return UisAnswer(UIS_STATUS_FAILURE);
    return UisAnswer(bays_f.try_emplace({request.value[0], request.value[1]}, request.data).second
                         ? UIS_STATUS_SUCCESS
                         : UIS_STATUS_FAILURE);
}

uisAnswerT UisServerBayRemove(const uisRequestT &request)
{
    if (request.valueCount < 3)
        return UisAnswer(UIS_STATUS_FAILURE);
    const auto found = bays_f.find({request.value[0], request.value[1]});
    if (found == bays_f.end())
        return UisAnswer(UIS_STATUS_NOT_FOUND);
    if (found->second.size() != request.value[2])
        return UisAnswer(UIS_STATUS_LENGTH);
    bays_f.erase(found);
    return UisAnswer(UIS_STATUS_SUCCESS);
}

// Four words replace words 28 to 31; a bay record too short to hold them
// is refused with 1.
uisAnswerT UisServerBayBoardSet(const uisRequestT &request)
{
    if (!request.dataPresent || request.value[2] != bayBoardWords_f * 4)
        return UisAnswer(UIS_STATUS_FAILURE);
    const auto found = bays_f.find({request.value[0], request.value[1]});
    if (found == bays_f.end())
        return UisAnswer(UIS_STATUS_NOT_FOUND);
    std::vector<uint8_t> &bay = found->second;
    const size_t at = bayWordBoardFirst_f * 4;
    if (bay.size() < at + request.data.size())
        return UisAnswer(UIS_STATUS_FAILURE);
    std::copy(request.data.begin(), request.data.end(), bay.begin() + at);
    return UisAnswer(UIS_STATUS_SUCCESS);
}
