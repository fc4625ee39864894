// The broker of the unit's resource manager, run by the kernel process (or
// a test). It serves one call at a time on its abstract socket; every caller
// is identified by SO_PEERCRED and a caller of another user is refused.
// The broker holds its own copy of each registered object: requesters get
// the object passed to them as over a connection, and each procurer of a
// linkable connection end gets sockets of its own. Passwords are compared,
// never shown. A system-image resource is given only to the processes of the
// system image; another requester is refused, and logged once per resource.
// A waiting request for a name not registered yet is held (its connection
// kept open, unanswered) until a registration of the name or the end of
// its wait, while the broker serves the other calls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "os.h"
#include "os_console.h"
#include "os_broker.h"
#include "os_link.h"
#include "os_transfer.h"
#include "os_unit_id.h"
#include "os_wire.h"

namespace {

constexpr int OS_BROKER_BACKLOG = 64;
// Waiting requests held at once; one more is answered at once as not there.
constexpr size_t OS_BROKER_WAITERS_MAX = 64;

using brokerClockT = std::chrono::steady_clock;

struct osBrokerEntryT {
    std::shared_ptr<osRecordT> object;
    std::string password;
    bool linkable;
    bool systemImageOnly;
    bool refusalLogged;
};

struct osBrokerT {
    std::mutex lock;  // guards the fields below (the thread only reads `listener`)
    osFdT listener;
    std::thread thread;
    std::map<std::string, osBrokerEntryT> names;
    std::set<pid_t> systemImage;  // started by the boot table
};

osBrokerT &Broker()
{
    static osBrokerT broker;
    return broker;
}

// Compares in time independent of where the texts differ.
bool PasswordMatches(const std::string &expected, std::string_view given)
{
    uint8_t difference = expected.size() == given.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<uint8_t>(expected[i % (expected.size() + 1)] ^ given[i]);
    }
    return difference == 0;
}

struct osBrokerRequestT {
    osBrokerOperationT operation;
    uint32_t kind;
    std::string name;
    std::string_view password;
};

osErrorT DecodeRequest(const uint8_t *bytes, size_t size, osBrokerRequestT *request)
{
    if (size < OS_BROKER_REQUEST_HEADER_SIZE) {
        return ProtocolError;
    }
    uint32_t operation = OsGetU32(bytes);
    uint32_t nameLength = OsGetU32(bytes + 8);
    uint32_t passwordLength = OsGetU32(bytes + 12);
    if (operation < static_cast<uint32_t>(osBrokerOperationT::Register) ||
        operation > static_cast<uint32_t>(osBrokerOperationT::RequestWait) ||
        nameLength == 0 ||
        nameLength > OS_BROKER_NAME_MAX || passwordLength > OS_BROKER_PASSWORD_MAX ||
        size != OS_BROKER_REQUEST_HEADER_SIZE + nameLength + passwordLength) {
        return ProtocolError;
    }
    const char *text = reinterpret_cast<const char *>(bytes + OS_BROKER_REQUEST_HEADER_SIZE);
    request->operation = static_cast<osBrokerOperationT>(operation);
    request->kind = OsGetU32(bytes + 4);
    request->name.assign(text, nameLength);
    request->password = std::string_view(text + nameLength, passwordLength);
    return Success;
}

osErrorT Register(osBrokerT &broker, const osBrokerRequestT &request,
                  std::vector<osFdT> &descriptors)
{
    std::shared_ptr<osRecordT> object;
    osErrorT error = OsObjectImport(request.kind, descriptors, &object);
    if (error != Success) {
        return error;
    }
    bool linkable = request.operation == osBrokerOperationT::RegisterLinkable ||
                    request.operation == osBrokerOperationT::RegisterLinkableSystemImage;
    bool systemImageOnly = request.operation == osBrokerOperationT::RegisterSystemImage ||
                           request.operation == osBrokerOperationT::RegisterLinkableSystemImage;
    std::lock_guard guard(broker.lock);
    auto [entry, added] = broker.names.try_emplace(
        request.name, osBrokerEntryT{std::move(object), std::string(request.password), linkable,
                                     systemImageOnly, false});
    return added ? Success : ResourceAlreadyExists;
}

// The object a requester gets: a linkable connection end gives a new end of
// its own, anything else the registered object.
bool InSystemImage(const osBrokerT &broker, pid_t process)
{
    return process == ::getpid() || process == ::getppid() || broker.systemImage.contains(process);
}

// Tells the console the first time a resource is refused to a process
// outside the system image (the password is never shown).
void RefusalLog(const std::string &name, pid_t process)
{
    char line[OS_BROKER_NAME_MAX + 96];
    int length = std::snprintf(line, sizeof line,
                               "resource \"%s\" refused to process %d outside the system image\r\n",
                               name.c_str(), static_cast<int>(process));
    if (length > 0) {
        OsConsoleWrite(line, std::min(static_cast<size_t>(length), sizeof line - 1));
    }
}

osErrorT Procure(osBrokerT &broker, const osBrokerRequestT &request, pid_t requester,
                 std::shared_ptr<osRecordT> *object)
{
    osBrokerEntryT entry;
    {
        std::lock_guard guard(broker.lock);
        auto found = broker.names.find(request.name);
        if (found == broker.names.end()) {
            return ResourceNotAvailable;
        }
        if (found->second.systemImageOnly && !InSystemImage(broker, requester)) {
            if (!found->second.refusalLogged) {
                found->second.refusalLogged = true;
                RefusalLog(request.name, requester);
            }
            return PermissionDenied;
        }
        if (!PasswordMatches(found->second.password, request.password)) {
            return PermissionDenied;
        }
        entry = found->second;
    }
    if (entry.linkable && entry.object->kind == osKindT::Connection) {
        return OsLinkCreate(static_cast<osConnectionRecordT &>(*entry.object), object);
    }
    *object = std::move(entry.object);
    return Success;
}

bool Registered(osBrokerT &broker, const std::string &name)
{
    std::lock_guard guard(broker.lock);
    return broker.names.contains(name);
}

osErrorT Delete(osBrokerT &broker, const osBrokerRequestT &request)
{
    std::lock_guard guard(broker.lock);
    auto found = broker.names.find(request.name);
    if (found == broker.names.end()) {
        return ResourceNotAvailable;
    }
    if (!PasswordMatches(found->second.password, request.password)) {
        return PermissionDenied;
    }
    broker.names.erase(found);
    return Success;
}

void Reply(int connection, osErrorT status, const osObjectExportT &exported)
{
    uint8_t reply[OS_BROKER_REPLY_SIZE];
    OsPutU32(reply, static_cast<uint32_t>(status));
    OsPutU32(reply + 4, exported.kind);
    OsPutU32(reply + 8, static_cast<uint32_t>(exported.descriptors.size()));
    OsBrokerMessageSend(connection, reply, exported.descriptors);
}

// A waiting request held by the broker thread: the request's own copy of
// its name and password, and when its wait ends.
struct osBrokerWaiterT {
    osFdT connection;
    std::string name;
    std::string password;
    pid_t requester;
    brokerClockT::time_point deadline;
};

// Answers a request with the object of its name, or why there is none.
void RequestAnswer(osBrokerT &broker, int connection, const osBrokerRequestT &request,
                   pid_t requester)
{
    std::shared_ptr<osRecordT> procured;
    osObjectExportT exported;
    osErrorT status = Procure(broker, request, requester, &procured);
    if (status == Success) {
        status = OsObjectExport(*procured, &exported);
    }
    if (status != Success) {
        exported = osObjectExportT{};
    }
    Reply(connection, status, exported);
}

// Answers the waiting requests of a name just registered.
void WaitersRegistered(osBrokerT &broker, std::vector<osBrokerWaiterT> &waiters,
                       const std::string &name)
{
    for (auto waiter = waiters.begin(); waiter != waiters.end();) {
        if (waiter->name != name) {
            ++waiter;
            continue;
        }
        osBrokerRequestT request{osBrokerOperationT::RequestWait, 0, waiter->name, waiter->password};
        RequestAnswer(broker, waiter->connection.Get(), request, waiter->requester);
        waiter = waiters.erase(waiter);
    }
}

// Answers the waiting requests whose wait is over as not there; the time
// until the next one's end in milliseconds, -1 when none waits.
int WaitersExpire(std::vector<osBrokerWaiterT> &waiters)
{
    const auto now = brokerClockT::now();
    auto next = brokerClockT::time_point::max();
    for (auto waiter = waiters.begin(); waiter != waiters.end();) {
        if (waiter->deadline <= now) {
            Reply(waiter->connection.Get(), ResourceNotAvailable, osObjectExportT{});
            waiter = waiters.erase(waiter);
            continue;
        }
        next = std::min(next, waiter->deadline);
        ++waiter;
    }
    if (next == brokerClockT::time_point::max()) {
        return -1;
    }
    // Rounded up, so the poll never ends just before the deadline.
    return static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

void Serve(osBrokerT &broker, osFdT held, std::vector<osBrokerWaiterT> &waiters)
{
    const int connection = held.Get();
    OsBrokerTimeoutSet(connection);
    uint8_t bytes[OS_BROKER_REQUEST_MAX];
    size_t size = 0;
    std::vector<osFdT> descriptors;
    osObjectExportT exported;
    osErrorT status = OsBrokerMessageReceive(connection, bytes, &size, &descriptors);
    if (status == ConnectionClosed) {
        return;
    }
    // The request is read first, so the caller always gets the refusal.
    ucred peer = {};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        peer.uid != ::geteuid()) {
        Reply(connection, PermissionDenied, exported);
        return;
    }
    osBrokerRequestT request;
    if (status == Success) {
        status = DecodeRequest(bytes, size, &request);
    }
    if (status == Success) {
        switch (request.operation) {
        case osBrokerOperationT::Register:
        case osBrokerOperationT::RegisterLinkable:
        case osBrokerOperationT::RegisterSystemImage:
        case osBrokerOperationT::RegisterLinkableSystemImage:
            status = Register(broker, request, descriptors);
            if (status == Success) {
                Reply(connection, status, exported);
                WaitersRegistered(broker, waiters, request.name);
                return;
            }
            break;
        case osBrokerOperationT::RequestWait:
            // The kind word is the wait: held only while the name is not there.
            if (!Registered(broker, request.name) && request.kind != 0 &&
                request.kind <= OS_RESOURCE_WAIT_MAX_MS && waiters.size() < OS_BROKER_WAITERS_MAX) {
                waiters.push_back({std::move(held), request.name, std::string(request.password),
                                   peer.pid,
                                   brokerClockT::now() + std::chrono::milliseconds(request.kind)});
                return;
            }
            RequestAnswer(broker, connection, request, peer.pid);
            return;
        case osBrokerOperationT::Request:
            RequestAnswer(broker, connection, request, peer.pid);
            return;
        case osBrokerOperationT::Delete:
            status = Delete(broker, request);
            break;
        }
    }
    Reply(connection, status, exported);
}

// Serves one call at a time; between calls it answers the waiting requests
// whose wait is over. Requests still waiting when the broker stops see
// their connection closed, which their callers take as not there.
void BrokerLoop(osBrokerT &broker, int listener)
{
    std::vector<osBrokerWaiterT> waiters;
    for (;;) {
        pollfd ready{listener, POLLIN, 0};
        const int polled = ::poll(&ready, 1, WaitersExpire(waiters));
        if (polled < 0 && errno != EINTR) {
            return;
        }
        if (polled <= 0) {
            continue;
        }
        int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;  // the listener was shut down
        }
        Serve(broker, osFdT(connection), waiters);
    }
}

}  // namespace

void OsBrokerSystemImageAdd(pid_t process)
{
    osBrokerT &broker = Broker();
    std::lock_guard guard(broker.lock);
    broker.systemImage.insert(process);
}

void OsBrokerSystemImageRemove(pid_t process)
{
    osBrokerT &broker = Broker();
    std::lock_guard guard(broker.lock);
    broker.systemImage.erase(process);
}

osErrorT OsBrokerStart()
{
    sockaddr_un address;
    socklen_t length;
    osErrorT error = OsUnitAddressMake(OsUnitIdGet(), OS_BROKER_SOCKET_NAME, &address, &length);
    if (error != Success) {
        return error;
    }
    osBrokerT &broker = Broker();
    std::lock_guard guard(broker.lock);
    if (broker.listener.Valid()) {
        return ResourceAlreadyExists;
    }
    osFdT listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!listener.Valid()) {
        return OsErrorFromErrno(errno);
    }
    if (::bind(listener.Get(), reinterpret_cast<sockaddr *>(&address), length) != 0) {
        return errno == EADDRINUSE ? ResourceAlreadyExists : OsErrorFromErrno(errno);
    }
    if (::listen(listener.Get(), OS_BROKER_BACKLOG) != 0) {
        return OsErrorFromErrno(errno);
    }
    broker.listener = std::move(listener);
    broker.thread = std::thread(BrokerLoop, std::ref(broker), broker.listener.Get());
    return Success;
}

osErrorT OsBrokerStop()
{
    osBrokerT &broker = Broker();
    std::thread thread;
    {
        std::lock_guard guard(broker.lock);
        if (!broker.listener.Valid()) {
            return ResourceNotAvailable;
        }
        ::shutdown(broker.listener.Get(), SHUT_RDWR);
        thread = std::move(broker.thread);
    }
    thread.join();
    std::map<std::string, osBrokerEntryT> names;
    {
        std::lock_guard guard(broker.lock);
        broker.listener.Reset(-1);
        names.swap(broker.names);
    }
    return Success;
}
