// The logical initialisation: the system record, each device's logical
// record, the library initialisation and the bridge settings after it;
// and the kit's renumbering of a device.
#include <cstring>

#include "pssVekAppInt.h"

namespace {

constexpr uint32_t SYS_GROUP_WORD = 8;
// Device groups by the first device's PCI device id, for word 8.
constexpr std::array<uint16_t, 5> GROUP_A{0x93, 0x95, 0x1A3, 0x1A5, 0x1A7};
constexpr std::array<uint16_t, 6> GROUP_B{0xD00, 0xD01, 0xD02, 0xD04, 0xD05, 0xD06};
constexpr std::array<uint16_t, 6> GROUP_C{0xD10, 0xD11, 0xD12, 0xD14, 0xD15, 0xD16};
constexpr uint32_t PP_WORD10_INDEX = 5;  // word 10 within words 5 to 11
constexpr uint32_t LIB_BRIDGE_WORD = 4;
constexpr uint32_t DEV_WORD_DEVICE_SHIFT = 8;
constexpr uint32_t DEV_WORD_DEVICE_MASK = 0xFF00;

// Words of the system record that several boards must agree on, and how
// the others combine: the smaller, the larger, or board 0's.
enum class mergeT { Smaller, Larger, Equal, First };
mergeT sysMerge_f(uint32_t word)
{
    if (word <= 6 || word == 8 || (word >= 10 && word <= 14) || (word >= 16 && word <= 18))
        return mergeT::Smaller;
    if (word == 9)
        return mergeT::Larger;
    if (word == 7 || word == 15 || word == 20)
        return mergeT::Equal;
    return mergeT::First;
}

constexpr uint32_t SYS_WORDS = sizeof(kitSysLogicalParamsT) / sizeof(uint32_t);

uint32_t sysWordGet_f(const kitSysLogicalParamsT &sys, uint32_t word)
{
    if (word == 0)
        return sys.maxVid;
    uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t *>(&sys) + 4 * word, sizeof value);
    return value;
}

void sysWordSet_f(kitSysLogicalParamsT *sys, uint32_t word, uint32_t value)
{
    if (word == 0) {
        sys->maxVid = static_cast<uint16_t>(value);
        return;
    }
    std::memcpy(reinterpret_cast<uint8_t *>(sys) + 4 * word, &value, sizeof value);
}

// A further board's system record into board 0's; 1 when they disagree.
GT_STATUS sysMergeInto_f(kitSysLogicalParamsT *sys, const kitSysLogicalParamsT &other)
{
    for (uint32_t word = 0; word < SYS_WORDS; ++word) {
        const uint32_t a = sysWordGet_f(*sys, word);
        const uint32_t b = sysWordGet_f(other, word);
        switch (sysMerge_f(word)) {
        case mergeT::Smaller:
            sysWordSet_f(sys, word, a < b ? a : b);
            break;
        case mergeT::Larger:
            sysWordSet_f(sys, word, a > b ? a : b);
            break;
        case mergeT::Equal:
            if (a != b)
                return GT_FAIL;
            break;
        case mergeT::First:
            break;
        }
    }
    return GT_OK;
}

GT_STATUS sysLogical_f(const vekAppBoardRunT *boards, uint32_t numBoards)
{
    kitSysLogicalParamsT sys{};
    for (uint32_t b = 0; b < numBoards; ++b) {
        const vekAppBoardFuncsT &funcs = boards[b].funcs;
        kitSysLogicalParamsT record{};
        if (funcs.sysLogicalParamsGet != nullptr) {
            const GT_STATUS status = funcs.sysLogicalParamsGet(boards[b].revision, &record);
            if (status != GT_OK)
                return status;
        }
        if (b == 0)
            sys = record;
        else if (sysMergeInto_f(&sys, record) != GT_OK)
            return GT_FAIL;
    }
    const uint16_t id = vekAppFirstDeviceId();
    uint32_t &groupWord = sys.words7To23[SYS_GROUP_WORD - 7];
    if (vekAppIdInGroup(GROUP_A, id) || vekAppIdInGroup(GROUP_B, id))
        groupWord = 2;
    else if (vekAppIdInGroup(GROUP_C, id))
        groupWord = 0;
    GT_STATUS status = vekAppParamsSysLogicalApply(&sys);
    if (status != GT_OK)
        return status;
    std::array<uint8_t, VEK_APP_WORK_BUFFER_SIZE> &buffer = vekAppState_g.workBuffer;
    return coreSysLogicalInit(sys, buffer.data(), VEK_APP_WORK_BUFFER_SIZE);
}

GT_STATUS ppLogical_f(const vekAppBoardRunT *boards, uint32_t numBoards, vekAppInitCtlT *ctl)
{
    bool adapters = false;
    for (uint32_t b = 0; b < numBoards; ++b)
        adapters = adapters || boards[b].list.numFa != 0;
    for (uint32_t k = 0; k < VEK_APP_MAX_DEVICES; ++k) {
        const uint8_t device = vekAppDevMap[k];
        if (!vekAppDevListed(device) || vekAppDevInfo[device].inSystem != 1)
            continue;
        vekAppDevInfoT &entry = vekAppDevInfo[device];
        const vekAppExitsT &exits = vekAppState_g.exits;
        if (exits.exit4 != nullptr) {
            const GT_STATUS result = exits.exit4(ctl, entry.devNum);
            if (ctl->status == VEK_APP_CTL_STOP || result != GT_OK)
                return result;
            if (ctl->status == VEK_APP_CTL_SKIP)
                continue;
        }
        // Board 0 fills entry 0's record, the second board the others'.
        const vekAppBoardFuncsT &funcs = boards[numBoards > 1 && k != 0 ? 1 : 0].funcs;
        kitPpLogicalParamsT params{};
        if (funcs.ppLogicalParamsGet != nullptr) {
            const GT_STATUS status = funcs.ppLogicalParamsGet(boards[0].revision, entry.devNum, &params);
            if (status != GT_OK)
                return status;
        }
        entry.logicalByte = params.byte2;
        params.byte1 = entry.localUnitNum;
        params.words5To11[PP_WORD10_INDEX] = adapters ? 1 : 0;
        vekAppParamsPpLogicalApply(&params, entry.devNum);
        const GT_STATUS status = corePpLogicalInit(params, &entry.kitDevice);
        if (status != GT_OK)
            return status;
        entry.logicalDone = 1;
    }
    return GT_OK;
}

GT_STATUS library_f(const vekAppBoardRunT *boards, uint32_t numBoards)
{
    vekAppLibParamsT lib{};
    for (uint32_t b = 0; b < numBoards; ++b) {
        const vekAppBoardFuncsT &funcs = boards[b].funcs;
        vekAppLibParamsT record{};
        if (funcs.libParamsGet != nullptr) {
            const GT_STATUS status = funcs.libParamsGet(boards[b].revision, &record);
            if (status != GT_OK)
                return status;
        }
        // Boards that differ on a field leave it 1.
        for (uint32_t w = 0; w < lib.words.size(); ++w)
            lib.words[w] = b == 0 || lib.words[w] == record.words[w] ? record.words[w] : 1;
    }
    vekAppParamsLibApply(&lib);
    GT_STATUS status = vekAppLibInit(&lib);
    if (status != GT_OK)
        return status;
    if (vekAppIdInGroup(GROUP_A, vekAppFirstDeviceId()))
        return GT_OK;
    if (lib.words[LIB_BRIDGE_WORD] == 0) {
        status = coreBridgeSettingSet(0, 0);
        if (status == GT_OK)
            status = coreBridgeSettingSet(1, 1);
    } else {
        status = coreBridgeSettingSet(0, 1);
    }
    return status == GT_OK ? GT_OK : GT_FAIL;
}

}  // namespace

GT_STATUS vekAppLogicalInit(const vekAppBoardRunT *boards, uint32_t numBoards, vekAppInitCtlT *ctl)
{
    GT_STATUS status = sysLogical_f(boards, numBoards);
    if (status != GT_OK)
        return status;
    status = coreDevNumChangeRegister(vekAppDevNumChange);
    if (status != GT_OK)
        return status;
    status = ppLogical_f(boards, numBoards, ctl);
    if (status != GT_OK)
        return status;
    return library_f(boards, numBoards);
}

uint16_t vekAppFirstDeviceId()
{
    const uint8_t first = vekAppDevMap[0];
    return vekAppDevListed(first) ? static_cast<uint16_t>(vekAppDevInfo[first].kitDevice.deviceType >> 16) : 0;
}

GT_STATUS vekAppDevNumChange(uint8_t oldDevice, uint8_t newDevice)
{
    if (oldDevice >= VEK_APP_MAX_DEVICES || newDevice >= VEK_APP_MAX_DEVICES)
        return GT_BAD_PARAM;
    if (oldDevice == newDevice)
        return GT_OK;
    vekAppDevInfoT &moved = vekAppDevInfo[newDevice];
    moved = vekAppDevInfo[oldDevice];
    moved.devNum = newDevice;
    moved.prevDevNum = oldDevice;
    vekAppDevInfo[oldDevice] = vekAppDevInfoT{};
    kitDevRecordT &record = moved.kitDevice;
    for (uint32_t i = 0; record.words != nullptr && i < record.wordCount; ++i)
        record.words[i] = (record.words[i] & ~DEV_WORD_DEVICE_MASK) |
                          (static_cast<uint32_t>(newDevice) << DEV_WORD_DEVICE_SHIFT);
    return GT_OK;
}
