// The round trip of a two-way blocking transaction between two processes
// (start, send one value, receive the answer, stop) against the same
// exchange over a bare socketpair (the floor) and over ZeroMQ REQ/REP on an
// ipc:// endpoint, measured in one run; their servers answer value + 1. A
// fourth round trip makes the framework's system calls alone, with its
// frames' sizes and none of its work, to show what of the framework's time
// its calls take (its server answers with a reply of the right size). Every
// server is a forked child, started before the client side opens anything,
// killed at the end, and dies with this process if it dies first. The
// closing table gives framework time / socketpair time, framework time /
// ZeroMQ time and framework time / calls time.
//
// The bench and its servers run on one CPU (the last this process may use,
// or --cpu=N), so that a round trip measures the two sides' work and not
// two wake-ups across cores; --unpinned leaves them to the scheduler.
//
//   transaction_bench [--cpu=N | --unpinned] [benchmark flags]
#include <benchmark/benchmark.h>
#include <zmq.h>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "svr_addrspace.h"
#include "svr_api.h"
#include "utl_wire.h"

// Both sides of the framework exchange are application-side AddressSpaces
// of their own, outside the unit's start-up counting.
const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

namespace {

constexpr char serviceName_c[] = "BenchEcho";
constexpr uint32_t serviceVersion_c = 1;
constexpr uint16_t primEcho_c = 1;
constexpr int replyTimeoutMs_c = 5000;   // a ZeroMQ reply later than that fails the run
constexpr size_t valueSize_c = 4;

using valueImageT = std::array<uint8_t, valueSize_c>;

valueImageT ValueEncode(uint32_t value)
{
    valueImageT image{};
    UtlWirePutU32(image.data(), value);
    return image;
}

uint32_t ValueDecode(const valueImageT &image) { return UtlWireGetU32(image.data()); }

// The ipc:// endpoint's file, kept where the signal handler can remove it.
char ipcPath_f[64] = {};

void OnTerminate(int signal)
{
    if (ipcPath_f[0] != '\0')
        unlink(ipcPath_f);
    _exit(128 + signal);
}

// ---------------------------------------------------------------- server children

// Answers each value with value + 1 until the client closes its end.
int SocketpairServe(int socket, int ready)
{
    if (!BenchReadySignal(ready))
        return 1;
    valueImageT image{};
    while (recv(socket, image.data(), image.size(), 0) == static_cast<ssize_t>(image.size())) {
        image = ValueEncode(ValueDecode(image) + 1);
        if (send(socket, image.data(), image.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(image.size()))
            return 1;
    }
    return 0;
}

// The framework's frames for a request carrying one value: its header, the
// room the server reads a frame into, the request frame, the requester's
// answer with the reply folded in, and the longest answer the requester
// takes.
constexpr size_t frameHeaderSize_c = 16;
constexpr size_t frameRoom_c = frameHeaderSize_c + 4096 + 1;
constexpr size_t requestSize_c = 88;
constexpr size_t replySize_c = 96;
constexpr size_t answerRoom_c = 4120;

// The framework server's calls for each request: the read of the whole
// frame (into room for the longest frame read so, with room for
// descriptors), and the answer and reply sent in one datagram on the
// requester's acknowledgement socket; with no request there yet, the sleep
// in epoll_wait.
int CallsServe(int data, int ack, int ready)
{
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    if (epoll < 0 || epoll_ctl(epoll, EPOLL_CTL_ADD, data, &watch) != 0 || !BenchReadySignal(ready))
        return 1;
    std::array<uint8_t, frameRoom_c> frame{};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * 4)> control{};
    const std::array<uint8_t, replySize_c> reply{};
    for (;;) {
        iovec part = {frame.data(), frame.size()};
        msghdr request{};
        request.msg_iov = &part;
        request.msg_iovlen = 1;
        request.msg_control = control.data();
        request.msg_controllen = control.size();
        const ssize_t got = recvmsg(data, &request, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (got < 0 && errno == EAGAIN) {
            epoll_event woke{};
            if (epoll_wait(epoll, &woke, 1, -1) < 0 && errno != EINTR)
                return 1;
            continue;
        }
        if (got <= 0)
            return 0;  // the client closed its end
        if (got != static_cast<ssize_t>(requestSize_c) ||
            send(ack, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL) !=
                static_cast<ssize_t>(replySize_c))
            return 1;
    }
}

int ZmqServe(const std::string &endpoint, int ready)
{
    void *context = zmq_ctx_new();
    void *socket = zmq_socket(context, ZMQ_REP);
    if (socket == nullptr || zmq_bind(socket, endpoint.c_str()) != 0 || !BenchReadySignal(ready))
        return 1;
    valueImageT image{};
    while (zmq_recv(socket, image.data(), image.size(), 0) == static_cast<int>(image.size())) {
        image = ValueEncode(ValueDecode(image) + 1);
        if (zmq_send(socket, image.data(), image.size(), 0) != static_cast<int>(image.size()))
            break;
    }
    zmq_close(socket);
    zmq_ctx_term(context);
    return 0;
}

// The echo component: answers a value with value + 1.
const svrApiV2T *serverApi_f = nullptr;
svrHandleT component_f = 0;

void OnEcho(svrHandleT transaction, svrHandleT message)
{
    const svrMsgBlockV2T &messages = serverApi_f->messages;
    valueT value = 0;
    messages.MsgRemoveValue(message, &value);
    messages.MsgClose(message);
    svrHandleT reply = 0;
    if (messages.MsgCreate(&reply) == 0) {
        messages.MsgAddValue(reply, value + 1);
        serverApi_f->MsgSend(transaction, reply);
    }
    serverApi_f->transactions.TransactionStop(transaction);
}

void OnStartup(const void *api)
{
    serverApi_f = static_cast<const svrApiV2T *>(api);
    serverApi_f->transactions.TransactionRegisterTwoWay(component_f, primEcho_c, OnEcho);
}

constexpr svrRequiredInterfaceT echoInterface_c = {OnStartup, nullptr, nullptr, nullptr, nullptr};

// The kernel's part of the unit (this process plays it) and the echo
// component on a framework thread of its own.
int FrameworkServe(int ready)
{
    if (!BenchKernelStart())
        return 1;
    uint32_t thread = 0;
    if (SvrThreadCreate("BenchEcho", 100, 0, 0, 4, 2, &thread) != 0 ||
        SvrComponentCreateV2(thread, serviceName_c, serviceVersion_c, &echoInterface_c,
                             &component_f) != 0 ||
        SvrStartThreads() != 0 || !BenchReadySignal(ready))
        return 1;
    for (;;)
        pause();
}

// ---------------------------------------------------------------- client side

struct peersT {
    pid_t socketpairServer = -1;
    pid_t zmqServer = -1;
    pid_t frameworkServer = -1;
    pid_t callsServer = -1;
    int socket = -1;
    int callsData = -1;  // the requests' socket of the calls round trip
    int callsAck = -1;   // its answers' socket
    void *zmqContext = nullptr;
    void *zmqSocket = nullptr;
    svrHandleT interface = 0;
    const svrClientApiV2T *client = nullptr;
};

peersT peers_f;

bool Fail(const char *what)
{
    std::fprintf(stderr, "transaction_bench: %s\n", what);
    return false;
}

// The three servers first (no thread of this process exists yet), then the
// client ends. FALSE with a message when one of them fails.
bool PeersStart(peersT *peers)
{
    std::snprintf(ipcPath_f, sizeof(ipcPath_f), "/tmp/quillon-bench-%d.ipc", getpid());
    unlink(ipcPath_f);
    const std::string endpoint = std::string("ipc://") + ipcPath_f;
    setenv("QUILLON_UNIT_ID", ("bench" + std::to_string(getpid())).c_str(), 1);

    int pair[2] = {};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
        return Fail("socketpair failed");
    peers->socketpairServer = BenchServerStart([pair](int ready) {
        close(pair[0]);
        return SocketpairServe(pair[1], ready);
    });
    close(pair[1]);
    peers->socket = pair[0];
    int data[2] = {};
    int ack[2] = {};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, data) != 0 ||
        socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ack) != 0)
        return Fail("socketpair failed");
    peers->callsServer = BenchServerStart([data, ack](int ready) {
        close(data[0]);
        close(ack[0]);
        return CallsServe(data[1], ack[1], ready);
    });
    close(data[1]);
    close(ack[1]);
    peers->callsData = data[0];
    peers->callsAck = ack[0];
    peers->zmqServer =
        BenchServerStart([endpoint](int ready) { return ZmqServe(endpoint, ready); });
    peers->frameworkServer = BenchServerStart(FrameworkServe);
    if (peers->socketpairServer < 0 || peers->zmqServer < 0 || peers->frameworkServer < 0 ||
        peers->callsServer < 0)
        return Fail("a server did not start");

    const int timeout = replyTimeoutMs_c;
    const int linger = 0;
    peers->zmqContext = zmq_ctx_new();
    peers->zmqSocket = zmq_socket(peers->zmqContext, ZMQ_REQ);
    if (peers->zmqSocket == nullptr ||
        zmq_setsockopt(peers->zmqSocket, ZMQ_RCVTIMEO, &timeout, sizeof(timeout)) != 0 ||
        zmq_setsockopt(peers->zmqSocket, ZMQ_SNDTIMEO, &timeout, sizeof(timeout)) != 0 ||
        zmq_setsockopt(peers->zmqSocket, ZMQ_LINGER, &linger, sizeof(linger)) != 0 ||
        zmq_connect(peers->zmqSocket, endpoint.c_str()) != 0)
        return Fail("ZeroMQ client failed");

    if (const char *failed = BenchClientStart(4, 2))
        return Fail(failed);
    if (SvrIfaceRegisterServerInterfaceV2(serviceName_c, serviceVersion_c, &peers->interface,
                                          &peers->client) != 0)
        return Fail("framework interface registration failed");
    return true;
}

// Closes the client ends, ends the servers and removes the endpoint's file.
void PeersStop(peersT *peers)
{
    for (int end : {peers->socket, peers->callsData, peers->callsAck}) {
        if (end >= 0)
            close(end);
    }
    if (peers->zmqSocket != nullptr)
        zmq_close(peers->zmqSocket);
    if (peers->zmqContext != nullptr)
        zmq_ctx_term(peers->zmqContext);
    BenchServerStop(peers->socketpairServer);
    BenchServerStop(peers->zmqServer);
    BenchServerStop(peers->frameworkServer);
    BenchServerStop(peers->callsServer);
    unlink(ipcPath_f);
}

// ---------------------------------------------------------------- round trips

bool SocketpairRoundTrip(uint32_t value)
{
    valueImageT image = ValueEncode(value);
    if (send(peers_f.socket, image.data(), image.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(image.size()) ||
        recv(peers_f.socket, image.data(), image.size(), 0) != static_cast<ssize_t>(image.size()))
        return false;
    return ValueDecode(image) == value + 1;
}

// The request frame with the value in its body; the answer's size is what
// the calls server sends.
bool CallsRoundTrip(uint32_t value)
{
    std::array<uint8_t, requestSize_c> request{};
    UtlWirePutU32(request.data() + frameHeaderSize_c, value);
    std::array<uint8_t, answerRoom_c> answer;
    return send(peers_f.callsData, request.data(), request.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(request.size()) &&
           recv(peers_f.callsAck, answer.data(), answer.size(), 0) ==
               static_cast<ssize_t>(replySize_c);
}

bool ZmqRoundTrip(uint32_t value)
{
    valueImageT image = ValueEncode(value);
    if (zmq_send(peers_f.zmqSocket, image.data(), image.size(), 0) !=
            static_cast<int>(image.size()) ||
        zmq_recv(peers_f.zmqSocket, image.data(), image.size(), 0) !=
            static_cast<int>(image.size()))
        return false;
    return ValueDecode(image) == value + 1;
}

// Sends the value on the open transaction and takes the answer from the reply.
bool FrameworkExchange(const svrClientApiV2T *client, svrHandleT transaction, valueT value,
                       valueT *answer)
{
    svrHandleT request = 0;
    if (client->messages.MsgCreate(&request) != 0)
        return false;
    if (client->messages.MsgAddValue(request, value) != 0 ||
        client->MsgSend(transaction, request) != 0) {
        client->messages.MsgClose(request);
        return false;
    }
    svrHandleT reply = 0;
    if (client->MsgReceive(transaction, &reply) != 0)
        return false;
    const bool taken = client->messages.MsgRemoveValue(reply, answer) == 0;
    client->messages.MsgClose(reply);
    return taken;
}

bool FrameworkRoundTrip(uint32_t value)
{
    const svrClientApiV2T *client = peers_f.client;
    svrHandleT transaction = 0;
    if (client->TransactionStartTwoWayBlocking(primEcho_c, peers_f.interface, &transaction) != 0)
        return false;
    valueT answer = 0;
    const bool answered = FrameworkExchange(client, transaction, value, &answer);
    return client->TransactionStop(transaction) == 0 && answered && answer == value + 1;
}

void RoundTrip(benchmark::State &state, bool (*roundTrip)(uint32_t))
{
    uint32_t value = 0;
    for (auto _ : state) {
        if (!roundTrip(value++)) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Takes --cpu=N and --unpinned out of the arguments: the CPU to hold the
// processes to (-1 for the last allowed), or -2 when they are not held.
// FALSE for a CPU that is not a number.
bool CpuArgumentTake(int *argc, char **argv, int *cpu)
{
    constexpr char cpuFlag[] = "--cpu=";
    *cpu = -1;
    int kept = 1;
    for (int index = 1; index < *argc; index++) {
        const std::string argument = argv[index];
        if (argument == "--unpinned") {
            *cpu = -2;
        } else if (argument.rfind(cpuFlag, 0) == 0) {
            char *end = nullptr;
            const long value = std::strtol(argument.c_str() + sizeof cpuFlag - 1, &end, 10);
            if (end == argument.c_str() + sizeof cpuFlag - 1 || *end != '\0' || value < 0 || value >= CPU_SETSIZE)
                return false;
            *cpu = static_cast<int>(value);
        } else {
            argv[kept++] = argv[index];
        }
    }
    *argc = kept;
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    int cpu = -1;
    if (!CpuArgumentTake(&argc, argv, &cpu)) {
        std::fprintf(stderr, "transaction_bench: --cpu takes a CPU number\n");
        return 1;
    }
    if (cpu != -2) {
        cpu = BenchCpuHold(cpu);
        if (cpu < 0) {
            std::fprintf(stderr, "transaction_bench: the processes could not be held to one CPU\n");
            return 1;
        }
        std::printf("all processes on CPU %d\n", cpu);
    }
    benchmark::RegisterBenchmark("roundtrip/socketpair", RoundTrip, SocketpairRoundTrip)
        ->UseRealTime();
    benchmark::RegisterBenchmark("roundtrip/zmq", RoundTrip, ZmqRoundTrip)->UseRealTime();
    benchmark::RegisterBenchmark("roundtrip/framework", RoundTrip, FrameworkRoundTrip)
        ->UseRealTime();
    benchmark::RegisterBenchmark("roundtrip/calls", RoundTrip, CallsRoundTrip)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    if (!PeersStart(&peers_f)) {
        PeersStop(&peers_f);
        return 1;
    }
    BenchRatioReporter reporter("round trip", "roundtrip/framework",
                                {{"framework / socketpair", "roundtrip/socketpair"},
                                 {"framework / zmq", "roundtrip/zmq"},
                                 {"framework / calls", "roundtrip/calls"}},
                                24);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    PeersStop(&peers_f);
    return 0;
}
