// SHOW SSL COUNTERS: every counter group under its title, two counters to a
// line, each name followed by dots to 24 characters and its value
// left-justified in five columns.
#include <cstring>
#include <span>

#include "sslcmd.h"
#include "sslmain.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_WIDTH_f = 70;
constexpr uint32_t NAME_COLUMNS_f = 24;
constexpr uint32_t VALUE_COLUMNS_f = 5;

template <typename groupT>
struct counterRowT {
    const char *name;
    uint32_t groupT::*field;
};

constexpr counterRowT<sslTcpCountersT> TCP_f[] = {
    {"inData", &sslTcpCountersT::inData},
    {"outData", &sslTcpCountersT::outData},
    {"inRecord", &sslTcpCountersT::inRecord},
    {"outRecord", &sslTcpCountersT::outRecord},
    {"inChangeCS", &sslTcpCountersT::inChangeCS},
    {"outDataFail", &sslTcpCountersT::outDataFail},
    {"inAlert", &sslTcpCountersT::inAlert},
    {"inDataPassThrough", &sslTcpCountersT::inDataPassThrough},
    {"inHandshake", &sslTcpCountersT::inHandshake},
    {"inDataWhileBusy", &sslTcpCountersT::inDataWhileBusy},
    {"inAppData", &sslTcpCountersT::inAppData},
    {"inDataWhileClosing", &sslTcpCountersT::inDataWhileClosing},
    {"inUnknown", &sslTcpCountersT::inUnknown},
    {"inDataNoConnection", &sslTcpCountersT::inDataNoConnection},
    {"closedAfterFatalSent", &sslTcpCountersT::closedAfterFatalSent},
    {"writeInputFail", &sslTcpCountersT::writeInputFail},
    {"inDataNoData", &sslTcpCountersT::inDataNoData},
    {"tcpCloseRequest", &sslTcpCountersT::tcpCloseRequest},
    {"tcpClosed", &sslTcpCountersT::tcpClosed},
    {"startFailed", &sslTcpCountersT::startFailed},
    {"closedNoConnection", &sslTcpCountersT::closedNoConnection},
    {"appData", &sslTcpCountersT::appData},
    {"closeRequestNoConnection", &sslTcpCountersT::closeRequestNoConnection},
    {"appDataWhileBusy", &sslTcpCountersT::appDataWhileBusy},
    {"appDataNoConnection", &sslTcpCountersT::appDataNoConnection},
    {"appDataNoData", &sslTcpCountersT::appDataNoData},
    {"processNeedMoreData", &sslTcpCountersT::processNeedMoreData},
    {"appFlowControlBlock", &sslTcpCountersT::appFlowControlBlock},
    {"processBufferInvalid", &sslTcpCountersT::processBufferInvalid},
    {"processEncoError", &sslTcpCountersT::processEncoError},
    {"tcpEstablished", &sslTcpCountersT::tcpEstablished},
    {"appDataPassThrough", &sslTcpCountersT::appDataPassThrough},
    {"processDataInvalid", &sslTcpCountersT::processDataInvalid},
};
constexpr counterRowT<sslMainCountersT> MAIN_f[] = {
    {"inHSMessages", &sslMainCountersT::inHSMessages},
    {"inUnexpected", &sslMainCountersT::inUnexpected},
    {"sslStop", &sslMainCountersT::sslStop},
};
constexpr counterRowT<sslServerCountersT> SERVER_f[] = {
    {"serverStart", &sslServerCountersT::serverStart},
    {"inClientHello", &sslServerCountersT::inClientHello},
    {"outServerHello", &sslServerCountersT::outServerHello},
    {"inSSLv2ClientHello", &sslServerCountersT::inSSLv2ClientHello},
    {"outCert", &sslServerCountersT::outCert},
    {"inCert", &sslServerCountersT::inCert},
    {"outCertRequest", &sslServerCountersT::outCertRequest},
    {"inClientKeyExchange", &sslServerCountersT::inClientKeyExchange},
    {"outHelloDone", &sslServerCountersT::outHelloDone},
    {"inCertVerify", &sslServerCountersT::inCertVerify},
    {"outChangeCS", &sslServerCountersT::outChangeCS},
    {"inFinished", &sslServerCountersT::inFinished},
    {"outFinished", &sslServerCountersT::outFinished},
    {"resumeRequest", &sslServerCountersT::resumeRequest},
    {"cacheHit", &sslServerCountersT::cacheHit},
    {"cacheMiss", &sslServerCountersT::cacheMiss},
    {"cacheFull", &sslServerCountersT::cacheFull},
    {"noCipherMatch", &sslServerCountersT::noCipherMatch},
    {"sslVersion", &sslServerCountersT::sslVersion},
    {"sslv2ResumeRequest", &sslServerCountersT::sslv2ResumeRequest},
    {"resumeDiffCipher", &sslServerCountersT::resumeDiffCipher},
    {"noCertLoaded", &sslServerCountersT::noCertLoaded},
    {"finishBeforeCCS", &sslServerCountersT::finishBeforeCCS},
    {"missingMessageCheckFail", &sslServerCountersT::missingMessageCheckFail},
    {"hsHashFail(md5)", &sslServerCountersT::hsHashFailMd5},
    {"hsHashFail(sha)", &sslServerCountersT::hsHashFailSha},
    {"hsHashFail(tls)", &sslServerCountersT::hsHashFailTls},
    {"badSessionIdLen", &sslServerCountersT::badSessionIdLen},
};
constexpr counterRowT<sslClientCountersT> CLIENT_f[] = {
    {"clientStart", &sslClientCountersT::clientStart},
    {"inHelloRequest", &sslClientCountersT::inHelloRequest},
    {"outClientHello", &sslClientCountersT::outClientHello},
    {"inServerHello", &sslClientCountersT::inServerHello},
    {"outCert", &sslClientCountersT::outCert},
    {"inCert", &sslClientCountersT::inCert},
    {"outCKE", &sslClientCountersT::outCKE},
    {"inCertRequest", &sslClientCountersT::inCertRequest},
    {"outCertVerify", &sslClientCountersT::outCertVerify},
    {"inSKE", &sslClientCountersT::inSKE},
    {"outChangeCS", &sslClientCountersT::outChangeCS},
    {"inHelloDone", &sslClientCountersT::inHelloDone},
    {"outFinished", &sslClientCountersT::outFinished},
    {"inChangeCipherSpec", &sslClientCountersT::inChangeCipherSpec},
    {"inFinished", &sslClientCountersT::inFinished},
    {"sslVersionFail", &sslClientCountersT::sslVersionFail},
    {"missingMessageFail", &sslClientCountersT::missingMessageFail},
    {"certRequestNoRSA", &sslClientCountersT::certRequestNoRSA},
    {"noCert", &sslClientCountersT::noCert},
    {"rxFinBeforeChangeCS", &sslClientCountersT::rxFinBeforeChangeCS},
    {"hsHashFail(md5)", &sslClientCountersT::hsHashFailMd5},
    {"hsHashFail(sha)", &sslClientCountersT::hsHashFailSha},
    {"hsHashFail(tls)", &sslClientCountersT::hsHashFailTls},
    {"badSessionIdLen", &sslClientCountersT::badSessionIdLen},
};
constexpr counterRowT<sslAlertsReceivedCountersT> ALERTS_RECEIVED_f[] = {
    {"fatal", &sslAlertsReceivedCountersT::fatal},
    {"warning", &sslAlertsReceivedCountersT::warning},
    {"closeNotify", &sslAlertsReceivedCountersT::closeNotify},
    {"unexpectedMessage", &sslAlertsReceivedCountersT::unexpectedMessage},
    {"badRecordMac", &sslAlertsReceivedCountersT::badRecordMac},
    {"decryptionFailed", &sslAlertsReceivedCountersT::decryptionFailed},
    {"recordOverflow", &sslAlertsReceivedCountersT::recordOverflow},
    {"decompressionFailure", &sslAlertsReceivedCountersT::decompressionFailure},
    {"handshakeFailure", &sslAlertsReceivedCountersT::handshakeFailure},
    {"noCertificate", &sslAlertsReceivedCountersT::noCertificate},
    {"badCertificate", &sslAlertsReceivedCountersT::badCertificate},
    {"unsupportedCert", &sslAlertsReceivedCountersT::unsupportedCert},
    {"certRevoked", &sslAlertsReceivedCountersT::certRevoked},
    {"certExpired", &sslAlertsReceivedCountersT::certExpired},
    {"certUnknown", &sslAlertsReceivedCountersT::certUnknown},
    {"illegalParameter", &sslAlertsReceivedCountersT::illegalParameter},
    {"unknownCA", &sslAlertsReceivedCountersT::unknownCA},
    {"accessDenied", &sslAlertsReceivedCountersT::accessDenied},
    {"decodeError", &sslAlertsReceivedCountersT::decodeError},
    {"decryptError", &sslAlertsReceivedCountersT::decryptError},
    {"exportRestriction", &sslAlertsReceivedCountersT::exportRestriction},
    {"protocolVersion", &sslAlertsReceivedCountersT::protocolVersion},
    {"insufficientSecurity", &sslAlertsReceivedCountersT::insufficientSecurity},
    {"internalError", &sslAlertsReceivedCountersT::internalError},
    {"userCancelled", &sslAlertsReceivedCountersT::userCancelled},
    {"noRenegotiation", &sslAlertsReceivedCountersT::noRenegotiation},
    {"unknownAlert", &sslAlertsReceivedCountersT::unknownAlert},
};
constexpr counterRowT<sslAlertsSentCountersT> ALERTS_SENT_f[] = {
    {"total", &sslAlertsSentCountersT::total},
    {"decryptionFailed", &sslAlertsSentCountersT::decryptionFailed},
    {"unexpectedMessage", &sslAlertsSentCountersT::unexpectedMessage},
    {"protocolVersion", &sslAlertsSentCountersT::protocolVersion},
    {"hanshakeFailure", &sslAlertsSentCountersT::hanshakeFailure},
    {"noCertificate", &sslAlertsSentCountersT::noCertificate},
    {"certUnknown", &sslAlertsSentCountersT::certUnknown},
    {"unsupportedCert", &sslAlertsSentCountersT::unsupportedCert},
    {"closeNotify", &sslAlertsSentCountersT::closeNotify},
    {"badCertificate", &sslAlertsSentCountersT::badCertificate},
};
constexpr counterRowT<sslEncoCountersT> ENCO_f[] = {
    {"attach", &sslEncoCountersT::attach},
    {"attached", &sslEncoCountersT::attached},
    {"attachFail", &sslEncoCountersT::attachFail},
    {"detach", &sslEncoCountersT::detach},
    {"detached", &sslEncoCountersT::detached},
    {"resetE", &sslEncoCountersT::resetE},
    {"resetEDone", &sslEncoCountersT::resetEDone},
    {"resetEFail", &sslEncoCountersT::resetEFail},
    {"resetD", &sslEncoCountersT::resetD},
    {"resetDDone", &sslEncoCountersT::resetDDone},
    {"resetDFail", &sslEncoCountersT::resetDFail},
    {"encode", &sslEncoCountersT::encode},
    {"encoded", &sslEncoCountersT::encoded},
    {"encodeFail", &sslEncoCountersT::encodeFail},
    {"decode", &sslEncoCountersT::decode},
    {"decoded", &sslEncoCountersT::decoded},
    {"decodeFail", &sslEncoCountersT::decodeFail},
    {"handshake", &sslEncoCountersT::handshake},
    {"handshakeOK", &sslEncoCountersT::handshakeOK},
    {"handshakeFail", &sslEncoCountersT::handshakeFail},
    {"callbackNoConnection", &sslEncoCountersT::callbackNoConnection},
    {"getKeyOk", &sslEncoCountersT::getKeyOk},
    {"getKeyFail", &sslEncoCountersT::getKeyFail},
    {"getCertGood", &sslEncoCountersT::getCertGood},
    {"getCertFail", &sslEncoCountersT::getCertFail},
    {"addCertGood", &sslEncoCountersT::addCertGood},
    {"newNoTrustCert", &sslEncoCountersT::newNoTrustCert},
    {"addCertNoConnection", &sslEncoCountersT::addCertNoConnection},
    {"certUntrusted", &sslEncoCountersT::certUntrusted},
};
constexpr counterRowT<sslCacheCountersT> CACHE_f[] = {
    {"sessionCreated", &sslCacheCountersT::sessionCreated},
    {"sessionCreateFail", &sslCacheCountersT::sessionCreateFail},
    {"sessionDestroy", &sslCacheCountersT::sessionDestroy},
    {"sessionDestroyFail", &sslCacheCountersT::sessionDestroyFail},
};

uint32_t dots_f(const char *name)
{
    const auto length = static_cast<uint32_t>(std::strlen(name));
    return length < NAME_COLUMNS_f ? NAME_COLUMNS_f - length : 0;
}

uint32_t digits_f(uint32_t value)
{
    uint32_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// The value left-justified in five columns; a longer one is printed whole
// (a field that cut it would show another number).
void item_f(uint32_t handle, const char *name, uint32_t value)
{
    const uint32_t digits = digits_f(value);
    utlPrint(handle, "%s %r %u%r", name, '.', dots_f(name), value, ' ',
             digits < VALUE_COLUMNS_f ? VALUE_COLUMNS_f - digits : 0);
}

template <typename groupT>
void groupShow_f(uint32_t handle, const char *title, const groupT &group, std::span<const counterRowT<groupT>> rows)
{
    utlPrint(handle, "%s:\r\n", title);
    for (size_t n = 0; n < rows.size(); n += 2) {
        utlPrint(handle, "     ");
        item_f(handle, rows[n].name, group.*(rows[n].field));
        if (n + 1 < rows.size()) {
            utlPrint(handle, "    ");
            item_f(handle, rows[n + 1].name, group.*(rows[n + 1].field));
        }
        utlPrint(handle, "\r\n");
    }
}

void rule_f(uint32_t handle) { utlPrint(handle, "%r\r\n", '-', RULE_WIDTH_f); }

}  // namespace

void sslCountersShow(uint32_t handle)
{
    const sslCountersT &counters = sslGlobal_g.counters;
    utlPrint(handle, "Show SSL Counters\r\n");
    rule_f(handle);
    groupShow_f<sslTcpCountersT>(handle, "TCP", counters.tcp, TCP_f);
    groupShow_f<sslMainCountersT>(handle, "Main", counters.main, MAIN_f);
    groupShow_f<sslServerCountersT>(handle, "Server", counters.server, SERVER_f);
    groupShow_f<sslClientCountersT>(handle, "Client", counters.client, CLIENT_f);
    groupShow_f<sslAlertsReceivedCountersT>(handle, "Alerts Received", counters.alertsReceived, ALERTS_RECEIVED_f);
    groupShow_f<sslAlertsSentCountersT>(handle, "Alerts Sent", counters.alertsSent, ALERTS_SENT_f);
    groupShow_f<sslEncoCountersT>(handle, "Enco", counters.enco, ENCO_f);
    groupShow_f<sslCacheCountersT>(handle, "Session Resumption Cache", counters.cache, CACHE_f);
    rule_f(handle);
}
