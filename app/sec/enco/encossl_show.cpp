// The SSL process's displays: a channel's lines of SHOW ENCO CHANNEL and
// the counter groups of SHOW ENCO COUNTERS.
#include "encosslint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t INDENT = 1;
constexpr uint32_t GROUP_INDENT = 2;

struct counterT {
    const char *label;
    uint32_t value;
};

// Counters in two columns at the indent.
template <size_t N>
void columns_f(uint32_t handle, uint32_t indent, const counterT (&counters)[N])
{
    uint32_t column = 1;
    for (const counterT &counter : counters) {
        printCounterVar(handle, column, indent, nullptr, counter.label, "%u", counter.value);
        column = column == 1 ? 2 : 1;
    }
    utlPrint(handle, "\r\n");
}

}  // namespace

void encoSslChannelShow(uint32_t handle, const void *config)
{
    const auto *conn = static_cast<const sslConnT *>(config);
    if (!encoSslConnLive(conn))
        return;
    // Encoding is the direction the connection writes in.
    utlPrint(handle, "    Encode State......%s\r\n", (conn->flags & SSL_FLAG_WRITE_CIPHER_ON) != 0 ? "OPEN" : "CLOSED");
    utlPrint(handle, "    Decode State......%s\r\n", (conn->flags & SSL_FLAG_READ_CIPHER_ON) != 0 ? "OPEN" : "CLOSED");
    utlPrint(handle, "    Hardware..........%s\r\n", "N/A");
}

void encoSslCountersShow(uint32_t handle)
{
    const encoSslCountersT &c = encoSslCounters_g;
    printCounterLabelCol1(handle, 0, nullptr, "%s", "ENCO Process SSL Counters");
    const counterT general[] = {
        {"initialised", c.initialised},         {"initNoResources", c.initNoResources},
        {"configGood", c.configGood},           {"configNoConnection", c.configNoConnection},
        {"configBadUserArgs", c.configBadUserArgs}, {"configNoResources", c.configNoResources},
        {"destroyGood", c.destroyGood},         {"destroyNoConnection", c.destroyNoConnection},
        {"unknownJob", c.unknownJob},           {"doJobNoConnection", c.doJobNoConnection}};
    columns_f(handle, INDENT, general);
    printCounterLabelCol1(handle, INDENT, nullptr, "%s", "Application Data");
    const counterT appData[] = {
        {"appDataEncoded", c.appDataEncoded},
        {"appDataEncodeFail", c.appDataHmacEncFail + c.appDataDesEncFail},
        {"appDataHmacEncFail", c.appDataHmacEncFail},
        {"appDataDesEncFail", c.appDataDesEncFail},
        {"appDataDecoded", c.appDataDecoded},
        {"appDataDecodeFail", c.appDataDesDecFail + c.appDataHmacDecFail},
        {"appDataDesDecFail", c.appDataDesDecFail},
        {"appDataHmacDecFail", c.appDataHmacDecFail}};
    columns_f(handle, GROUP_INDENT, appData);
    printCounterLabelCol1(handle, INDENT, nullptr, "%s", "Handshake");
    const counterT handshake[] = {
        {"genMasterSecrtGood", c.genMasterSecrtGood}, {"genKeyMaterialGood", c.genKeyMaterialGood},
        {"ccsGood", c.ccsGood},                       {"ccsFail", c.ccsDesConfigFail + c.ccsHmacConfigFail},
        {"ccsDesConfigFail", c.ccsDesConfigFail},     {"ccsHmacConfigFail", c.ccsHmacConfigFail},
        {"processSKEGood", c.processSKEGood},         {"processSKENoKey", c.processSKENoKey},
        {"procsSKECfgRSAFail", c.procsSKECfgRSAFail}, {"procsSKERSADecFail", c.procsSKERSADecFail},
        {"genCKEGood", c.genCKEGood},                 {"genCKENoKey", c.genCKENoKey},
        {"genCKEConfgRSAFail", c.genCKEConfgRSAFail}, {"genCKERSAEncFail", c.genCKERSAEncFail},
        {"processCKEGood", c.processCKEGood},         {"processCKENoKey", c.processCKENoKey},
        {"procsCKECfgRSAFail", c.procsCKECfgRSAFail}, {"procsCKERSADecFail", c.procsCKERSADecFail},
        {"genCVGood", c.genCVGood},                   {"genCVNoKey", c.genCVNoKey},
        {"genCVConfigRSAFail", c.genCVConfigRSAFail}, {"genCVRSAEncodeFail", c.genCVRSAEncodeFail},
        {"processCVGood", c.processCVGood},           {"processCVNoKey", c.processCVNoKey},
        {"procssCVCfgRSAFail", c.procssCVCfgRSAFail}, {"procssCVRSADecFail", c.procssCVRSADecFail},
        {"processCVFail", c.processCVFail}};
    columns_f(handle, GROUP_INDENT, handshake);
}

void encoSslCountersClear()
{
    encoSslCounters_g = {};
}
