// The test API's captures: frames out of ports, a device side that keeps
// what the data path gives it, and the table reads.
#include <mutex>

#include "switchkit_pathint.h"
#include "switchkit_test.h"

namespace {

constexpr size_t FRAMES_KEPT = 4096;

struct captureT {
    std::mutex lock;
    std::vector<switchKitTestFrameT> frames;
    uint64_t counted = 0;
    std::vector<switchKitTestCpuFrameT> cpuFrames;
    std::vector<switchKitAuMessageT> auMessages;
    std::vector<switchKitTestCauseT> causes;
    bool auFull = false;
};

captureT capture_f;

struct portTagT {
    uint8_t device;
    uint8_t port;
};
std::array<std::array<portTagT, SWITCHKIT_MAX_PORTS>, SWITCHKIT_MAX_DEVICES> tags_f;

void frameOut(void *context, const uint8_t *frame, uint32_t length)
{
    const portTagT *tag = static_cast<const portTagT *>(context);
    std::lock_guard<std::mutex> guard(capture_f.lock);
    capture_f.counted++;
    if (capture_f.frames.size() < FRAMES_KEPT) {
        capture_f.frames.push_back({tag->device, tag->port, {frame, frame + length}});
    }
}

GT_STATUS cpuFrameKeep(const switchKitCpuFrameT &frame)
{
    std::lock_guard<std::mutex> guard(capture_f.lock);
    if (capture_f.cpuFrames.size() < FRAMES_KEPT) {
        switchKitTestCpuFrameT kept{frame, {frame.data, frame.data + frame.length}};
        kept.frame.data = nullptr;
        capture_f.cpuFrames.push_back(std::move(kept));
    }
    return GT_OK;
}

GT_STATUS auMessageKeep(const switchKitAuMessageT &message)
{
    std::lock_guard<std::mutex> guard(capture_f.lock);
    if (capture_f.auFull || capture_f.auMessages.size() >= FRAMES_KEPT) {
        return GT_NO_RESOURCE;
    }
    capture_f.auMessages.push_back(message);
    return GT_OK;
}

void causeKeep(uint8_t device, uint32_t cause)
{
    std::lock_guard<std::mutex> guard(capture_f.lock);
    capture_f.causes.push_back({device, cause});
}

const switchKitDeviceSideT testSide_f = {cpuFrameKeep, auMessageKeep, causeKeep};

template <typename T>
std::vector<T> take(std::vector<T> &from)
{
    std::lock_guard<std::mutex> guard(capture_f.lock);
    std::vector<T> taken;
    taken.swap(from);
    return taken;
}

}  // namespace

void SwitchKitTestPortsCapture(uint8_t device)
{
    skDeviceT *d = skDevice(device);
    if (d == nullptr) {
        return;
    }
    for (uint8_t port = 0; port < d->portCount; port++) {
        tags_f[device][port] = {device, port};
        SwitchKitPortEgressSet(device, port, frameOut, &tags_f[device][port]);
        SwitchKitPortLinkSet(device, port, true);
    }
}

std::vector<switchKitTestFrameT> SwitchKitTestFramesTake()
{
    return take(capture_f.frames);
}

uint64_t SwitchKitTestFramesCounted()
{
    std::lock_guard<std::mutex> guard(capture_f.lock);
    return capture_f.counted;
}

void SwitchKitTestDeviceSideInstall()
{
    {
        std::lock_guard<std::mutex> guard(capture_f.lock);
        capture_f.frames.clear();
        capture_f.counted = 0;
        capture_f.cpuFrames.clear();
        capture_f.auMessages.clear();
        capture_f.causes.clear();
        capture_f.auFull = false;
    }
    SwitchKitDeviceSideSet(&testSide_f);
}

std::vector<switchKitTestCpuFrameT> SwitchKitTestCpuFramesTake()
{
    return take(capture_f.cpuFrames);
}

std::vector<switchKitAuMessageT> SwitchKitTestAuMessagesTake()
{
    return take(capture_f.auMessages);
}

std::vector<switchKitTestCauseT> SwitchKitTestCausesTake()
{
    return take(capture_f.causes);
}

void SwitchKitTestAuQueueFull(bool full)
{
    std::lock_guard<std::mutex> guard(capture_f.lock);
    capture_f.auFull = full;
}

void SwitchKitTestCpuCodeForce(int code)
{
    skGlobal().forcedCpuCode.store(code);
}

bool SwitchKitTestFdbRead(uint16_t vid, const std::array<uint8_t, 6> &mac,
                          std::array<uint32_t, 4> *words, uint32_t *index)
{
    skFdbSlotT slot{};
    if (!skFdbFind(mac, vid, &slot)) {
        return false;
    }
    *words = skFdbWordsAt(slot.index);
    *index = slot.index;
    return true;
}

std::array<uint32_t, 8> SwitchKitTestVlanRead(uint8_t device, uint16_t vid)
{
    std::array<uint32_t, SK_VLAN_WORDS> words{};
    skDeviceT *d = skDevice(device);
    if (d != nullptr) {
        skVlanRead(*d, vid, &words);
    }
    return words;
}
