// The store of settings kept by kit calls.
#include "switchkit_settings.h"

#include <map>
#include <mutex>

#include "switchkit_log.h"

namespace {

using settingKeyT = std::pair<std::string, std::vector<uint32_t>>;

std::mutex settingsLock_f;
std::map<settingKeyT, std::vector<uint32_t>> settings_f;

}  // namespace

bool SwitchKitSettingGet(const std::string &call, const std::vector<uint32_t> &key, std::vector<uint32_t> *values)
{
    std::lock_guard guard(settingsLock_f);
    auto found = settings_f.find({call, key});
    if (found == settings_f.end())
        return false;
    if (values != nullptr)
        *values = found->second;
    return true;
}

uint32_t SwitchKitSettingWord(const std::string &call, const std::vector<uint32_t> &key, uint32_t fallback)
{
    std::vector<uint32_t> values;
    return SwitchKitSettingGet(call, key, &values) && !values.empty() ? values[0] : fallback;
}

void SwitchKitSettingsClear()
{
    std::lock_guard guard(settingsLock_f);
    settings_f.clear();
}

GT_STATUS kitDevSettingCall(const char *call, std::initializer_list<uint32_t> key, std::initializer_list<uint32_t> values,
                         bool valid)
{
    std::vector<uint32_t> args(key);
    args.insert(args.end(), values.begin(), values.end());
    switchKitCallScope scope(call, {});
    scope.argsSet(args);
    if (scope.faulted())
        return scope.faultStatus();
    if (!valid)
        return scope.answer(GT_BAD_PARAM);
    {
        std::lock_guard guard(settingsLock_f);
        settings_f[{call, std::vector<uint32_t>(key)}] = std::vector<uint32_t>(values);
    }
    return scope.answer(GT_OK);
}

GT_STATUS kitDevSettingRemove(const char *call, const char *storedBy, std::initializer_list<uint32_t> key)
{
    switchKitCallScope scope(call, key);
    if (scope.faulted())
        return scope.faultStatus();
    std::lock_guard guard(settingsLock_f);
    return scope.answer(settings_f.erase({storedBy, std::vector<uint32_t>(key)}) != 0 ? GT_OK : GT_NOT_FOUND);
}
