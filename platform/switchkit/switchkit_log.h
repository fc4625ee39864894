// The model's call log: every kit call the chip layer makes is recorded with
// its arguments and record as the caller laid them out, and the status it
// answered, so tests can check the order and contents of a start-up. A test
// can also make a named call answer a chosen status.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "switchkit_status.h"

struct switchKitCallT {
    std::string name;
    std::vector<uint32_t> args;
    std::vector<uint8_t> record;  // the record's bytes, empty when the call takes none
    GT_STATUS status;
};

// A copy of the log so far, oldest call first.
std::vector<switchKitCallT> SwitchKitCallLogGet();
void SwitchKitCallLogClear();
// The names of the logged calls in order (a convenience for order checks).
std::vector<std::string> SwitchKitCallNamesGet();

// From now on the named call answers `status` without acting; GT_OK clears it.
void SwitchKitCallFaultSet(const std::string &name, GT_STATUS status);
// The named call answers `status` once, after `skip` calls that act as usual.
void SwitchKitCallFaultOnce(const std::string &name, GT_STATUS status, uint32_t skip);
void SwitchKitCallFaultsClear();

// One kit call in progress: logs the call when it answers. A call whose name
// carries a fault answers the fault's status at once (faulted() is true).
class switchKitCallScope {
  public:
    switchKitCallScope(const char *name, std::initializer_list<uint32_t> args,
                       std::span<const uint8_t> record = {});
    switchKitCallScope(const switchKitCallScope &) = delete;
    switchKitCallScope &operator=(const switchKitCallScope &) = delete;
    ~switchKitCallScope();
    bool faulted() const { return faulted_; }
    GT_STATUS answer(GT_STATUS status);
    // Replaces the logged arguments (for calls that build them).
    void argsSet(std::vector<uint32_t> args) { call_.args = std::move(args); }
    // The status of a faulted call.
    GT_STATUS faultStatus() const { return status_; }

  private:
    switchKitCallT call_;
    bool faulted_ = false;
    GT_STATUS status_ = GT_OK;
};

// The bytes at a caller's pointer, for logging; none for a null pointer.
inline std::span<const uint8_t> SwitchKitBytesAt(const void *data, size_t size)
{
    if (data == nullptr)
        return {};
    return {static_cast<const uint8_t *>(data), size};
}

// The bytes of a record, for logging.
template <typename T>
std::span<const uint8_t> SwitchKitRecordBytes(const T &record)
{
    return {reinterpret_cast<const uint8_t *>(&record), sizeof(T)};
}
