#include <cstring>

#include "bgp_unit.h"
#include "bgpdbint.h"
#include "ipg.h"
#include "mono.h"
#include "mono_app_main.h"
#include "sys.h"
#include "utldtmsg.h"
#include "utlpkt.h"

void bgpTest::SetUp()
{
    ipgTest::SetUp();
    ipGlobal_g.autonomousSystem = 65001;
    bgpMainInit();
    bgpGlobal_g.routerId = 0;
    bgpGlobal_g.confedId = 0;
    bgpWork_g = 0;
    bgpProcessRunnable_g = 0;
    bgpPeerConfigDefaults(&config_);
    bgpPeerPolicyDefaults(&policy_);
    config_.policy = &policy_;
}

void bgpTest::TearDown()
{
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer == nullptr)
            continue;
        for (bgpConnT *conn : {&peer->active, &peer->passive}) {
            while (switchPktT *buffer = bgpPeerDequeueBuffer(conn, 1))
                monoAppBufferFree(buffer);
        }
        bgpPeerDestroy(peer);
    }
    bgpPeerTemplateDelete(BGP_TEMPLATE_ALL);
    bgpFsmInit();
    bgpMsgInit();
    bgpWork_g = 0;
    ipgTest::TearDown();
}

bgpPeerT *bgpTest::Peer(uint32_t address, uint32_t remoteAs, uint32_t templateNumber)
{
    config_.address = address;
    config_.remoteAs = remoteAs;
    config_.templateNumber = templateNumber;
    if (bgpPeerCreate(&config_) != 0)
        return nullptr;
    return bgpPeerFind(address);
}

void bgpTest::HandleOneEvent()
{
    if (bgpFsmEventT *record = bgpFsmEventDequeue())
        bgpFsmHandleEvent(record);
}

uint32_t bgpTest::SpentPassStart() { return sysMicrosecondsGet() - MONO_APP_ROW_BUDGET_US; }

std::vector<bgpEventT> bgpTest::Events()
{
    std::vector<bgpEventT> events;
    for (utlQueueT *element = bgpFsmEventQueue_g.next; element != &bgpFsmEventQueue_g; element = element->next) {
        const auto *record = reinterpret_cast<const bgpFsmEventT *>(element);
        events.emplace_back(record->conn, record->event);
    }
    bgpFsmInit();
    return events;
}

std::vector<bgpBytesT> bgpTest::Sent(bgpConnT *conn, std::vector<uint16_t> *priorities)
{
    std::vector<bgpBytesT> sent;
    while (switchPktT *buffer = bgpPeerDequeueBuffer(conn, 1)) {
        sent.emplace_back(buffer->data, buffer->data + buffer->length);
        if (priorities != nullptr)
            priorities->push_back(buffer->txClass);
        monoAppBufferFree(buffer);
    }
    return sent;
}

namespace {

// A received message as the transport cuts it out: its first 19 bytes as the
// header, the rest as the body.
bgpRxMsgT *record_f(bgpConnT *conn, const bgpBytesT &message)
{
    auto *record = static_cast<bgpRxMsgT *>(utlFreeListGetZeroed(&bgpRxMsgFree_g));
    const size_t headerBytes = message.size() < BGP_HEADER_SIZE ? message.size() : BGP_HEADER_SIZE;
    std::memcpy(record->header, message.data(), headerBytes);
    record->conn = conn;
    record->body = utlDtmsgCreate();
    if (message.size() > BGP_HEADER_SIZE)
        utlDtmsgBytesPut(record->body, message.data() + BGP_HEADER_SIZE,
                         static_cast<uint32_t>(message.size() - BGP_HEADER_SIZE));
    return record;
}

}  // namespace

void bgpTest::Receive(bgpConnT *conn, const bgpBytesT &message) { bgpMsgProcess(record_f(conn, message)); }

void bgpTest::Queue(bgpConnT *conn, const bgpBytesT &message) { bgpMsgQueue(record_f(conn, message)); }

bool bgpTest::OnePassWithinBudget(const std::function<void()> &arrange)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt != 0) {
            TearDown();
            SetUp();
        }
        if (HasFatalFailure())
            return false;
        arrange();
        if (HasFatalFailure())
            return false;
        const uint32_t start = sysMicrosecondsGet();
        bgpMainService();
        if (sysMicrosecondsGet() - start < MONO_APP_ROW_BUDGET_US)
            return true;
    }
    return false;
}

bgpBytesT bgpMessage(uint8_t type, const bgpBytesT &body)
{
    bgpBytesT message(BGP_MARKER_SIZE, 0xFF);
    const size_t length = BGP_HEADER_SIZE + body.size();
    message.push_back(static_cast<uint8_t>(length >> 8));
    message.push_back(static_cast<uint8_t>(length));
    message.push_back(type);
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

bgpBytesT bgpOpenBody(uint32_t as, uint32_t holdTime, uint32_t id, const bgpBytesT &parameters)
{
    bgpBytesT body = {4,
                      static_cast<uint8_t>(as >> 8),
                      static_cast<uint8_t>(as),
                      static_cast<uint8_t>(holdTime >> 8),
                      static_cast<uint8_t>(holdTime),
                      static_cast<uint8_t>(id >> 24),
                      static_cast<uint8_t>(id >> 16),
                      static_cast<uint8_t>(id >> 8),
                      static_cast<uint8_t>(id),
                      static_cast<uint8_t>(parameters.size())};
    body.insert(body.end(), parameters.begin(), parameters.end());
    return body;
}

std::vector<uint32_t> bgpDbUsage()
{
    bgpDbCountsT c{};
    bgpDbCountsGet(&c);
    std::vector<uint32_t> usage = {c.asPathSeg,     c.asSegList,         c.pathAttrib,   c.prefix,
                                   c.unknownAttrib, c.unknownAttribList, c.communityList};
    const bgpDbFreeListsT &f = bgpDbFree_g;
    for (const utlFreeListT *list : {&f.segShort, &f.segMedium, &f.segLong, &f.pathAttrib, &f.prefix, &f.segList,
                                     &f.unknownList, &f.unknownAttrib, &f.communityList})
        usage.push_back(utlFreeListInUseGet(list));
    usage.push_back(utlListNodesInUseGet());
    usage.push_back(utlListHandlesInUseGet());
    return usage;
}
