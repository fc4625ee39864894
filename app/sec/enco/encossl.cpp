// The SSL process's entries for the engine: start-up and availability, the
// channel configuration (the connection record itself), its end, and the
// dispatch of a job by its kind; and the sub-jobs it runs on the DES, HMAC
// and RSA processes.
#include <cstring>

#include "encosslint.h"
#include "utl_memory.h"

encoSslCountersT encoSslCounters_g;

namespace {

// Where the data of a scratch packet begins past its header.
constexpr uint32_t SCRATCH_DATA_OFFSET = 64;
constexpr uint32_t SCRATCH_COUNT = 2;
alignas(8) uint8_t scratch_f[SCRATCH_COUNT][ENCO_BUFFER_BYTES];

// The job kinds that are no operation.
constexpr uint32_t JOB_NONE_1 = 1;
constexpr uint32_t JOB_NONE_2 = 2;

uint32_t configure_f(uint32_t, const encoChannelConfigT *request, void **configOut)
{
    if (encoProcessAvailable(ENCO_PROCESS_SSL) == 0) {
        ++encoSslCounters_g.configNoResources;
        return ENCO_RESULT_FAIL;
    }
    if (request == nullptr) {
        ++encoSslCounters_g.configBadUserArgs;
        return ENCO_RESULT_FAIL;
    }
    encoSslRequestT part;
    std::memcpy(&part, request->process, sizeof part);
    if (!encoSslConnLive(part.conn)) {
        ++encoSslCounters_g.configNoConnection;
        return ENCO_RESULT_FAIL;
    }
    part.conn->desConfig = nullptr;
    part.conn->hmacConfig = nullptr;
    *configOut = part.conn;
    ++encoSslCounters_g.configGood;
    return ENCO_RESULT_OK;
}

// The end of a connection's channel: its cipher configurations go, and with
// them every secret the connection record holds.
void destroy_f(void *config)
{
    auto *conn = static_cast<sslConnT *>(config);
    if (!encoSslConnLive(conn)) {
        ++encoSslCounters_g.destroyNoConnection;
        return;
    }
    encoSslCipherDestroy(conn);
    UtlMemWipe(conn->preMasterSecret, sizeof conn->preMasterSecret);
    UtlMemWipe(conn->masterSecret, sizeof conn->masterSecret);
    UtlMemWipe(&conn->keyBlockReady,
               static_cast<size_t>(conn->writeSequence + sizeof conn->writeSequence - &conn->keyBlockReady));
    ++encoSslCounters_g.destroyGood;
}

uint32_t handshakeJob_f(uint32_t job, sslConnT *conn, encoPacketT *input, encoPacketT *output)
{
    // The key exchange and certificate jobs belong to block-cipher suites.
    if (conn->cipherParams.cipherType != SSL_CIPHER_TYPE_BLOCK)
        return ENCO_RESULT_FAIL;
    output->length = 0;
    switch (job) {
    case SSL_JOB_PROCESS_SKE:
        return encoSslSkeProcess(conn, input);
    case SSL_JOB_GENERATE_CKE:
        return encoSslCkeGenerate(conn, output);
    case SSL_JOB_PROCESS_CKE:
        return encoSslCkeProcess(conn, input);
    case SSL_JOB_GENERATE_CV:
        return encoSslCvGenerate(conn, output);
    default:
        return encoSslCvProcess(conn, input);
    }
}

uint32_t process_f(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output, encoPacketT *)
{
    auto *conn = static_cast<sslConnT *>(config);
    if (!encoSslConnLive(conn)) {
        ++encoSslCounters_g.doJobNoConnection;
        return ENCO_RESULT_FAIL;
    }
    switch (operation) {
    case ENCO_OP_RESET_ENCODE:
    case ENCO_OP_RESET_DECODE:
        return encoSslCipherChange(conn, operation == ENCO_OP_RESET_ENCODE);
    case ENCO_OP_ENCODE:
    case ENCO_OP_DECODE:
        break;
    default:
        return ENCO_RESULT_FAIL;
    }
    if (input == nullptr || output == nullptr)
        return ENCO_RESULT_FAIL;
    const uint32_t job = sslPacketJob(input);
    if (job == SSL_JOB_RECORD)
        return operation == ENCO_OP_ENCODE ? encoSslRecordProtect(conn, input, output)
                                           : encoSslRecordUnprotect(conn, input, output);
    if (job > SSL_JOB_PROCESS_CV || job == JOB_NONE_1) {
        ++encoSslCounters_g.unknownJob;
        return ENCO_RESULT_FAIL;
    }
    if (job == JOB_NONE_2)
        return ENCO_RESULT_FAIL;
    return handshakeJob_f(job, conn, input, output);
}

const encoProcessOpsT ops_f = {configure_f,         destroy_f,           process_f,
                               encoSslChannelShow,  encoSslCountersShow, encoSslCountersClear};

}  // namespace

bool encoSslConnLive(const sslConnT *conn)
{
    return conn != nullptr && conn->magic == SSL_CONN_MAGIC;
}

void encoSslInit()
{
    encoSslCountersClear();
    const bool keyExchange = encoProcessAvailable(ENCO_PROCESS_RSA) != 0 || encoProcessAvailable(ENCO_PROCESS_DH) != 0;
    const bool available =
        keyExchange && encoProcessAvailable(ENCO_PROCESS_DES) != 0 && encoProcessAvailable(ENCO_PROCESS_HMAC) != 0;
    encoProcessRegister(ENCO_PROCESS_SSL, &ops_f, available ? 1 : 0);
    ++(available ? encoSslCounters_g.initialised : encoSslCounters_g.initNoResources);
}

encoPacketT *encoSslScratch(uint32_t which)
{
    auto *packet = reinterpret_cast<encoPacketT *>(scratch_f[which]);
    std::memset(packet, 0, sizeof *packet);
    packet->data = scratch_f[which] + SCRATCH_DATA_OFFSET;
    return packet;
}

encoPacketT encoSslView(uint8_t *data, uint32_t length)
{
    encoPacketT view{};
    view.data = data;
    view.length = static_cast<uint16_t>(length);
    view.totalLength = length;
    return view;
}

bool encoSslSubConfigure(const encoChannelConfigT *request, void **config)
{
    *config = nullptr;
    const encoProcessOpsT *ops = encoProcessOps_g[request->processId];
    if (encoProcessAvailable(request->processId) == 0 || ops == nullptr || ops->configure == nullptr)
        return false;
    if (ops->configure(0, request, config) == ENCO_RESULT_OK)
        return true;
    if (ops->destroy != nullptr)
        ops->destroy(*config);
    *config = nullptr;
    return false;
}

bool encoSslSubJob(uint32_t processId, uint32_t operation, void *config, encoPacketT *input, encoPacketT *output,
                   encoPacketT *param)
{
    const encoProcessOpsT *ops = encoProcessOps_g[processId];
    return config != nullptr && ops != nullptr && ops->process != nullptr &&
           ops->process(operation, config, input, output, param) == ENCO_RESULT_OK;
}

void encoSslSubDestroy(uint32_t processId, void *config)
{
    const encoProcessOpsT *ops = encoProcessOps_g[processId];
    if (config != nullptr && ops != nullptr && ops->destroy != nullptr)
        ops->destroy(config);
}
