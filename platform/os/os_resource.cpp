// The resource manager: objects registered under names, with an optional
// password, for other tasks to request. With a unit id the unit's broker
// keeps the names; without one, the registry of the process. Passwords are
// compared, never shown. A waiting request is woken by the registration
// of its name.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "os.h"
#include "os_broker.h"
#include "os_link.h"
#include "os_object.h"

namespace {

constexpr size_t OS_RESOURCE_NAME_MAX = 255;

struct osResourceT {
    std::shared_ptr<osRecordT> object;
    std::string password;
    bool linkable;
};

struct osResourceTableT {
    std::mutex lock;
    std::condition_variable registered;  // told at each new name
    std::map<std::string, osResourceT> names;
};

osResourceTableT &ResourceTable()
{
    // Never destroyed: threads may still use it while the process exits.
    static osResourceTableT &table = *new osResourceTableT;
    return table;
}

osErrorT CheckName(const char *name)
{
    if (name == nullptr || name[0] == '\0') {
        return IllegalName;
    }
    return ::strnlen(name, OS_RESOURCE_NAME_MAX + 1) > OS_RESOURCE_NAME_MAX ? NameTooLong : Success;
}

bool UnitBrokerServes()
{
    return OsUnitIdGet()[0] != '\0';
}

// No password and an empty one are the same.
std::string PasswordOf(const char *password)
{
    return password == nullptr ? std::string() : std::string(password);
}

// Within one process every requester is of the system image, so the
// registry of the process keeps no such flag.
osErrorT Register(const char *name, osObjectT object, const char *password, bool linkable,
                  bool systemImageOnly)
{
    osErrorT error = CheckName(name);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osRecordT> record;
    error = OsObjectFind(object, &record);
    if (error != Success) {
        return error;
    }
    if (UnitBrokerServes()) {
        osBrokerOperationT operation =
            systemImageOnly ? (linkable ? osBrokerOperationT::RegisterLinkableSystemImage
                                        : osBrokerOperationT::RegisterSystemImage)
                            : (linkable ? osBrokerOperationT::RegisterLinkable
                                        : osBrokerOperationT::Register);
        return OsBrokerCall(operation, name, password, record.get(), nullptr);
    }
    osResourceTableT &table = ResourceTable();
    std::lock_guard guard(table.lock);
    auto [entry, added] =
        table.names.try_emplace(name, osResourceT{std::move(record), PasswordOf(password), linkable});
    if (!added) {
        return ResourceAlreadyExists;
    }
    table.registered.notify_all();
    return Success;
}

// A request of the name, waiting up to `waitMs` for its registration.
osErrorT Request(const char *name, const char *password, uint32_t waitMs, osObjectT *object)
{
    if (object == nullptr) {
        return IllegalParameter;
    }
    osErrorT error = CheckName(name);
    if (error != Success) {
        return error;
    }
    waitMs = std::min(waitMs, OS_RESOURCE_WAIT_MAX_MS);
    std::shared_ptr<osRecordT> record;
    if (UnitBrokerServes()) {
        const osBrokerOperationT operation =
            waitMs == 0 ? osBrokerOperationT::Request : osBrokerOperationT::RequestWait;
        error = OsBrokerCall(operation, name, password, nullptr, &record, waitMs);
        if (error != Success) {
            return error;
        }
        return OsObjectInstall(std::move(record), object);
    }
    bool linkable;
    {
        osResourceTableT &table = ResourceTable();
        std::unique_lock guard(table.lock);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        auto found = table.names.find(name);
        while (found == table.names.end() &&
               table.registered.wait_until(guard, until) == std::cv_status::no_timeout) {
            found = table.names.find(name);
        }
        if (found == table.names.end()) {
            return ResourceNotAvailable;
        }
        if (found->second.password != PasswordOf(password)) {
            return PermissionDenied;
        }
        record = found->second.object;
        linkable = found->second.linkable;
    }
    // Each procurer of a linkable connection end gets an end of its own.
    if (linkable && record->kind == osKindT::Connection) {
        std::shared_ptr<osRecordT> procured;
        error = OsLinkCreate(static_cast<osConnectionRecordT &>(*record), &procured);
        if (error != Success) {
            return error;
        }
        record = std::move(procured);
    }
    return OsObjectInstall(std::move(record), object);
}

}  // namespace

osErrorT OsResourceRegister(const char *name, osObjectT object, const char *password)
{
    return Register(name, object, password, false, false);
}

osErrorT OsResourceRegisterLinkable(const char *name, osObjectT object, const char *password)
{
    return Register(name, object, password, true, false);
}

osErrorT OsResourceRegisterSystemImage(const char *name, osObjectT object, const char *password)
{
    return Register(name, object, password, false, true);
}

osErrorT OsResourceRegisterLinkableSystemImage(const char *name, osObjectT object,
                                               const char *password)
{
    return Register(name, object, password, true, true);
}

osErrorT OsResourceRequest(const char *name, const char *password, osObjectT *object)
{
    return Request(name, password, 0, object);
}

osErrorT OsResourceRequestWait(const char *name, const char *password, uint32_t waitMs,
                               osObjectT *object)
{
    return Request(name, password, waitMs, object);
}

osErrorT OsResourceDelete(const char *name, const char *password)
{
    osErrorT error = CheckName(name);
    if (error != Success) {
        return error;
    }
    if (UnitBrokerServes()) {
        return OsBrokerCall(osBrokerOperationT::Delete, name, password, nullptr, nullptr);
    }
    std::shared_ptr<osRecordT> record;
    {
        osResourceTableT &table = ResourceTable();
        std::lock_guard guard(table.lock);
        auto found = table.names.find(name);
        if (found == table.names.end()) {
            return ResourceNotAvailable;
        }
        if (found->second.password != PasswordOf(password)) {
            return PermissionDenied;
        }
        record = std::move(found->second.object);
        table.names.erase(found);
    }
    // The registry's hold on the object goes here, outside the lock.
    return Success;
}
