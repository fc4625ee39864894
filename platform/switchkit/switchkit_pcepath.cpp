// The policy engine's data path: each device's published view, its PCLs
// compiled, swapped in whole. A lookup announces itself on one of two
// reader counts of the device before it takes the view; a publish swaps
// the view, then waits until both counts have drained once after a flip
// of which count new lookups take, and only then frees the old view: no
// lookup still holds it. Lookups never wait and never take a lock.
#include <atomic>
#include <mutex>
#include <thread>

#include "switchkit_pcepathint.h"

namespace {

struct publishedPclT {
    skPceCompiledPtrT compiled;
    std::vector<uint32_t> actionIds;  // by entry position
    std::array<uint32_t, 4> defaultActionByType;
};

struct publishedViewT {
    std::vector<publishedPclT> pcls;
    std::array<uint32_t, SWITCHKIT_MAX_PORTS> portPcl;
    uint32_t defaultActionId;
    std::vector<skPceActionT> actions;
    std::vector<bool> actionExists;
};

struct alignas(64) deviceSlotT {
    std::atomic<publishedViewT *> view{nullptr};
    std::atomic<uint32_t> phase{0};
    std::array<std::atomic<uint32_t>, 2> readers{};
};

std::array<deviceSlotT, SWITCHKIT_MAX_DEVICES> slots_f;
std::mutex publishLock_f;  // one publisher at a time

// A lookup's hold on its device's view.
class readerScope {
public:
    explicit readerScope(deviceSlotT &slot)
    {
        count_ = &slot.readers[slot.phase.load() & 1];
        count_->fetch_add(1);
        view_ = slot.view.load();
    }
    ~readerScope() { count_->fetch_sub(1, std::memory_order_release); }
    readerScope(const readerScope &) = delete;
    readerScope &operator=(const readerScope &) = delete;
    const publishedViewT *view() const { return view_; }

private:
    std::atomic<uint32_t> *count_;
    const publishedViewT *view_;
};

// Returns once every lookup that may hold a view swapped out before the
// call has left it. Each round sends new lookups to the other count and
// waits for the one they left; two rounds also cover a lookup that read
// the phase just before a flip.
void readersDrain(deviceSlotT &slot)
{
    for (uint32_t round = 0; round < 2; round++) {
        uint32_t old = slot.phase.fetch_add(1) & 1;
        while (slot.readers[old].load(std::memory_order_acquire) != 0) {
            std::this_thread::yield();
        }
    }
}

void viewSwap(uint8_t device, publishedViewT *view)
{
    deviceSlotT &slot = slots_f[device];
    publishedViewT *old = slot.view.exchange(view);
    if (old != nullptr) {
        readersDrain(slot);
        delete old;
    }
}

publishedViewT *viewCompile(const skPceDeviceViewT &view)
{
    auto *published = new publishedViewT;
    published->pcls.reserve(view.pcls.size());
    for (const skPcePclT &pcl : view.pcls) {
        publishedPclT compiled;
        compiled.compiled = skPceCompile(pcl.entries);
        compiled.actionIds.reserve(pcl.entries.size());
        for (const skPceEntryT &entry : pcl.entries) {
            compiled.actionIds.push_back(entry.actionId);
        }
        compiled.defaultActionByType = pcl.defaultActionByType;
        published->pcls.push_back(std::move(compiled));
    }
    published->portPcl = view.portPcl;
    published->defaultActionId = view.defaultActionId;
    published->actions = view.actions;
    published->actionExists = view.actionExists;
    return published;
}

// The action a view gives an action id; false for none.
bool actionOf(const publishedViewT &view, uint32_t actionId, skPceActionT *action)
{
    if (actionId >= view.actions.size() || actionId >= view.actionExists.size() || !view.actionExists[actionId]) {
        return false;
    }
    *action = view.actions[actionId];
    return true;
}

}  // namespace

void skPcePublish(const skPceDeviceViewT &view)
{
    if (view.device >= SWITCHKIT_MAX_DEVICES) {
        return;
    }
    publishedViewT *published = viewCompile(view);
    std::lock_guard guard(publishLock_f);
    viewSwap(view.device, published);
}

bool skPceMatch(const skDeviceT &device, const uint8_t *frame, uint32_t length, const skFrameT &f,
                skPceActionT *action)
{
    if (device.number >= SWITCHKIT_MAX_DEVICES || f.sourcePort >= SWITCHKIT_MAX_PORTS) {
        return false;
    }
    readerScope reader(slots_f[device.number]);
    const publishedViewT *view = reader.view();
    if (view == nullptr) {
        return false;
    }
    uint32_t pclIndex = view->portPcl[f.sourcePort];
    if (pclIndex == SK_PCE_NO_PCL || pclIndex >= view->pcls.size()) {
        return actionOf(*view, view->defaultActionId, action);
    }
    const publishedPclT &pcl = view->pcls[pclIndex];
    skPceKeyT key;
    skPceKeyMake(device, frame, length, f, &key);
    uint32_t position = skPceCompiledLookup(*pcl.compiled, key);
    if (position != SK_PCE_NO_ENTRY) {
        return actionOf(*view, pcl.actionIds[position], action);
    }
    if (key.profileType >= pcl.defaultActionByType.size()) {
        return false;
    }
    return actionOf(*view, pcl.defaultActionByType[key.profileType], action);
}

void skPceDataPathClear()
{
    std::lock_guard guard(publishLock_f);
    for (uint8_t device = 0; device < SWITCHKIT_MAX_DEVICES; device++) {
        viewSwap(device, nullptr);
    }
}
