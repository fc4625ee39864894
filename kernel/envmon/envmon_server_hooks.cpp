// The module hooks the bay poll runs around a bay's monitors.
#include <atomic>

#include "envmon_server.h"

namespace {

std::atomic<envmonModuleHookT> insertedHook_f{nullptr};
std::atomic<envmonModuleHookT> removedHook_f{nullptr};

}  // namespace

void EnvmonModuleHooksSet(envmonModuleHookT inserted, envmonModuleHookT removed)
{
    insertedHook_f.store(inserted);
    removedHook_f.store(removed);
}

void EnvmonModuleInsertedHookRun(uint32_t bay)
{
    if (const envmonModuleHookT hook = insertedHook_f.load())
        hook(bay);
}

void EnvmonModuleRemovedHookRun(uint32_t bay)
{
    if (const envmonModuleHookT hook = removedHook_f.load())
        hook(bay);
}
