// Task and AddressSpace objects: identities that other processes can hold.
// What crosses a connection is a pidfd of the process (so the receiver names
// the process itself, not a pid that may be reused) and a sealed memfd
// holding the identity record, which the sender can no longer change.
#include "os_taskobj.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "os_task.h"
#include "os_wire.h"

namespace {

// Identity record: version, pid, tid (0 for an AddressSpace), name (36 bytes,
// NUL-padded); words big-endian.
constexpr uint32_t OS_IDENTITY_VERSION = 1;
constexpr size_t OS_IDENTITY_NAME_SIZE = OS_TASK_NAME_MAX + 1;
constexpr size_t OS_IDENTITY_SIZE = 12 + OS_IDENTITY_NAME_SIZE;
constexpr int OS_IDENTITY_SEALS = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

static_assert(OS_ADDRESS_SPACE_NAME_MAX < OS_IDENTITY_NAME_SIZE);

struct osIdentityT {
    uint32_t pid = 0;
    uint32_t tid = 0;
    char name[OS_IDENTITY_NAME_SIZE] = {};
};

// A task or AddressSpace known by its identity.
struct osIdentityRecordT : osRecordT {
    explicit osIdentityRecordT(osKindT kind) : osRecordT(kind) {}
    osIdentityT identity;
    osFdT pidfd;  // invalid for this process's own AddressSpace record
};

// The name of this AddressSpace; written once at start-up, read by fault
// handlers, so a plain array.
constinit char addressSpaceName_f[OS_ADDRESS_SPACE_NAME_MAX + 1] = {};

void CopyName(char *field, size_t size, const char *name)
{
    size_t length = ::strnlen(name, size - 1);
    std::memcpy(field, name, length);
    std::memset(field + length, 0, size - length);
}

void CurrentNameGet(char (&name)[OS_ADDRESS_SPACE_NAME_MAX + 1])
{
    if (addressSpaceName_f[0] != '\0') {
        std::memcpy(name, addressSpaceName_f, sizeof name);
        return;
    }
    CopyName(name, sizeof name, program_invocation_short_name);
}

osFdT PidfdOpen(uint32_t pid)
{
    return osFdT(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

// The pid a pidfd names, from its fdinfo; 0 when it is no pidfd.
uint32_t PidfdPid(int fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
    FILE *info = std::fopen(path, "re");
    if (info == nullptr) {
        return 0;
    }
    char line[128];
    long pid = 0;
    while (std::fgets(line, sizeof line, info) != nullptr) {
        if (std::sscanf(line, "Pid:\t%ld", &pid) == 1) {
            break;
        }
    }
    std::fclose(info);
    return pid > 0 ? static_cast<uint32_t>(pid) : 0;
}

osErrorT IdentityWrite(const osIdentityT &identity, osFdT *out)
{
    uint8_t image[OS_IDENTITY_SIZE] = {};
    OsPutU32(image, OS_IDENTITY_VERSION);
    OsPutU32(image + 4, identity.pid);
    OsPutU32(image + 8, identity.tid);
    std::memcpy(image + 12, identity.name, OS_IDENTITY_NAME_SIZE);
    osFdT memory(::memfd_create("quillon-identity", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory.Valid()) {
        return OsErrorFromErrno(errno);
    }
    if (::pwrite(memory.Get(), image, sizeof image, 0) != static_cast<ssize_t>(sizeof image) ||
        ::fcntl(memory.Get(), F_ADD_SEALS, OS_IDENTITY_SEALS) != 0) {
        return OsErrorFromErrno(errno);
    }
    *out = std::move(memory);
    return Success;
}

osErrorT IdentityRead(int fd, osIdentityT *identity)
{
    struct stat status;
    int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & OS_IDENTITY_SEALS) != OS_IDENTITY_SEALS ||
        ::fstat(fd, &status) != 0 || status.st_size != static_cast<off_t>(OS_IDENTITY_SIZE)) {
        return IllegalDescriptor;
    }
    uint8_t image[OS_IDENTITY_SIZE];
    if (::pread(fd, image, sizeof image, 0) != static_cast<ssize_t>(sizeof image) ||
        OsGetU32(image) != OS_IDENTITY_VERSION) {
        return IllegalDescriptor;
    }
    identity->pid = OsGetU32(image + 4);
    identity->tid = OsGetU32(image + 8);
    std::memcpy(identity->name, image + 12, OS_IDENTITY_NAME_SIZE);
    identity->name[OS_IDENTITY_NAME_SIZE - 1] = '\0';
    return Success;
}

// The identity of a local task, a received task or an AddressSpace.
osErrorT IdentityOf(osRecordT &object, osIdentityT *identity)
{
    if (object.kind == osKindT::Task) {
        auto &task = static_cast<osTaskRecordT &>(object);
        identity->pid = static_cast<uint32_t>(::getpid());
        identity->tid = task.tid.load();
        std::lock_guard guard(task.lock);
        CopyName(identity->name, sizeof identity->name, task.name);
        return Success;
    }
    if (OsTaskObjectIsPassable(object.kind)) {
        *identity = static_cast<osIdentityRecordT &>(object).identity;
        if (object.kind == OS_KIND_ADDRESS_SPACE &&
            identity->pid == static_cast<uint32_t>(::getpid())) {
            // This process's own: its name as it is now.
            char name[OS_ADDRESS_SPACE_NAME_MAX + 1];
            CurrentNameGet(name);
            CopyName(identity->name, sizeof identity->name, name);
        }
        return Success;
    }
    return IllegalObjectType;
}

osErrorT FindIdentity(osObjectT object, osIdentityT *identity)
{
    std::shared_ptr<osRecordT> record;
    osErrorT error = OsObjectFind(object, &record);
    return error != Success ? error : IdentityOf(*record, identity);
}

}  // namespace

bool OsTaskObjectIsPassable(osKindT kind)
{
    return kind == osKindT::Task || kind == OS_KIND_TASK_RECEIVED || kind == OS_KIND_ADDRESS_SPACE;
}

osErrorT OsTaskObjectExport(osRecordT &object, osObjectExportT *exported)
{
    osIdentityT known;
    osErrorT error = IdentityOf(object, &known);
    if (error != Success) {
        return error == IllegalObjectType ? ObjectNotTransferable : error;
    }
    osFdT pidfd = PidfdOpen(known.pid);
    if (!pidfd.Valid()) {
        return errno == ESRCH ? AddressSpaceNotFound : OsErrorFromErrno(errno);
    }
    osFdT identity;
    error = IdentityWrite(known, &identity);
    if (error != Success) {
        return error;
    }
    exported->kind = static_cast<uint32_t>(object.kind);
    exported->descriptors = {pidfd.Get(), identity.Get()};
    exported->owned.push_back(std::move(pidfd));
    exported->owned.push_back(std::move(identity));
    return Success;
}

osErrorT OsTaskObjectImport(uint32_t kind, std::vector<osFdT> &descriptors,
                            std::shared_ptr<osRecordT> *record)
{
    osKindT passed = static_cast<osKindT>(kind);
    if (!OsTaskObjectIsPassable(passed) || descriptors.size() != 2) {
        return FrameMalformed;
    }
    osIdentityT known;
    osErrorT error = IdentityRead(descriptors[1].Get(), &known);
    if (error != Success) {
        return error;
    }
    if (known.pid == 0 || PidfdPid(descriptors[0].Get()) != known.pid) {
        return IllegalDescriptor;
    }
    auto received = std::make_shared<osIdentityRecordT>(
        passed == OS_KIND_ADDRESS_SPACE ? OS_KIND_ADDRESS_SPACE : OS_KIND_TASK_RECEIVED);
    received->identity = known;
    received->pidfd = std::move(descriptors[0]);
    *record = std::move(received);
    return Success;
}

void OsAddressSpaceNameCopy(char (&name)[OS_ADDRESS_SPACE_NAME_MAX + 1])
{
    CurrentNameGet(name);
}

osErrorT OsAddressSpaceNameSet(const char *name)
{
    if (name == nullptr || name[0] == '\0') {
        return IllegalName;
    }
    if (std::strlen(name) > OS_ADDRESS_SPACE_NAME_MAX) {
        return NameTooLong;
    }
    CopyName(addressSpaceName_f, sizeof addressSpaceName_f, name);
    return Success;
}

osObjectT OsAddressSpaceCurrent()
{
    // One record per process; a forked child makes its own.
    static std::mutex lock;
    static std::shared_ptr<osIdentityRecordT> current;
    static osObjectT number = 0;
    std::lock_guard guard(lock);
    uint32_t pid = static_cast<uint32_t>(::getpid());
    if (current == nullptr || current->identity.pid != pid) {
        current = std::make_shared<osIdentityRecordT>(OS_KIND_ADDRESS_SPACE);
        current->identity.pid = pid;
        number = 0;
    }
    std::shared_ptr<osRecordT> held;
    if (number == 0 || OsObjectFind(number, &held) != Success || held != current) {
        if (OsObjectInstall(current, &number) != Success) {
            number = 0;
        }
    }
    return number;
}

osErrorT OsTaskIdentityGet(osObjectT task, uint32_t *addressSpaceId, uint32_t *taskUniqueId)
{
    if (addressSpaceId == nullptr || taskUniqueId == nullptr) {
        return IllegalParameter;
    }
    osIdentityT identity;
    osErrorT error = FindIdentity(task, &identity);
    if (error == Success) {
        *addressSpaceId = identity.pid;
        *taskUniqueId = identity.tid;
    }
    return error;
}

osErrorT OsTaskIdentityNameGet(osObjectT task, char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0) {
        return IllegalParameter;
    }
    osIdentityT identity;
    osErrorT error = FindIdentity(task, &identity);
    if (error == Success) {
        CopyName(buffer, size, identity.name);
    }
    return error;
}
