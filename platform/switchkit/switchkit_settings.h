// Settings that kit calls only store: each call's values under the call's
// name and its key (a port word, a device, an index), for the data path and
// tests to read back. Later calls with the same key replace the values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "switchkit_status.h"

// The values stored by `call` under `key`; false when the call never stored any.
bool SwitchKitSettingGet(const std::string &call, const std::vector<uint32_t> &key, std::vector<uint32_t> *values);
// The first stored value, or `fallback`.
uint32_t SwitchKitSettingWord(const std::string &call, const std::vector<uint32_t> &key, uint32_t fallback);
// Forgets all settings (a new board).
void SwitchKitSettingsClear();

// For the kit calls: logs the call (key and values as its arguments),
// stores the values and answers GT_OK, or the call's fault; GT_BAD_PARAM
// (nothing stored) when the caller found the values not `valid`.
GT_STATUS kitDevSettingCall(const char *call, std::initializer_list<uint32_t> key,
                         std::initializer_list<uint32_t> values, bool valid = true);
// The same, removing what the key held (GT_NOT_FOUND when nothing).
GT_STATUS kitDevSettingRemove(const char *call, const char *storedBy, std::initializer_list<uint32_t> key);
