// The request readers' tests: requests as data messages with the receiver's
// CR LF after them, a server session holding one, the parameters of a
// built request as text, and every pool buffer back at the end of a test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "httpint.h"
#include "httpmain_req.h"
#include "mono.h"

// curl 7.88.1's requests for -u manager:friend (Host port 8080).
inline const std::string CURL_GET =
    "GET /flash/boot.cfg HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nAuthorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n"
    "User-Agent: curl/7.88.1\r\nAccept: */*\r\n\r\n";
// -d 'name=Jo+Bloggs&x=%2F'
inline const std::string CURL_FORM_POST =
    "POST /flash/a.htm HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nAuthorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n"
    "User-Agent: curl/7.88.1\r\nAccept: */*\r\nContent-Length: 20\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n\r\nname=Jo+Bloggs&x=%2F";
// -F 'field=value' -F 'upload=@f.txt;filename=C:\dir\f.txt', the file holding "file bytes\r\n+\r\n".
inline const std::string CURL_MULTIPART_BODY =
    "--------------------------9bbeadf14f3d130d\r\n"
    "Content-Disposition: form-data; name=\"field\"\r\n\r\nvalue\r\n"
    "--------------------------9bbeadf14f3d130d\r\n"
    "Content-Disposition: form-data; name=\"upload\"; filename=\"C:\\dir\\f.txt\"\r\n"
    "Content-Type: text/plain\r\n\r\nfile bytes\r\n+\r\n\r\n"
    "--------------------------9bbeadf14f3d130d--\r\n";
inline std::string CurlMultipart(const std::string &body = CURL_MULTIPART_BODY)
{
    return "POST /flash/up HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nAuthorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n"
           "User-Agent: curl/7.88.1\r\nAccept: */*\r\nContent-Length: " +
           std::to_string(body.size()) +
           "\r\nContent-Type: multipart/form-data; boundary=------------------------9bbeadf14f3d130d\r\n\r\n" + body;
}

// One parameter as text.
struct httpParamTextT {
    uint32_t kind;
    std::string name;
    std::string value;
    std::string data;
    bool operator==(const httpParamTextT &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const httpParamTextT &param)
{
    return out << "{" << param.kind << " \"" << param.name << "\" \"" << param.value << "\" \"" << param.data
               << "\"}";
}

class httpParseTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        utlDtmsgInit();
        ListCreate(&httpRequestFreeList_g, sizeof(httpRequestT));
        ListCreate(&httpResponseFreeList_g, sizeof(httpResponseT));
        ListCreate(&httpParamFreeList_g, sizeof(httpParamT));
        ListCreate(&httpParamListFreeList_g, sizeof(httpParamListT));
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logRecordedTake();
        freeBuffers_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        for (httpRequestT *request : requests_)
            httpRequestFree(request);
        for (utlDtmsgT *message : messages_)
            utlDtmsgFree(message);
        httpDebug_g = httpDebugT{0, HTTP_DEBUG_HANDLE_DEFAULT};
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBuffers_) << "every pool buffer went back";
    }
    static void ListCreate(utlFreeListT *list, uint32_t size)
    {
        if (list->magic != UTL_FREE_MAGIC)
            utlFreeListCreate(list, size);
    }
    // The bytes as they arrived, without the receiver's CR LF.
    utlDtmsgT *Arrived(const std::string &bytes)
    {
        utlDtmsgT *message = utlDtmsgCreate();
        utlDtmsgBytesPut(message, bytes.data(), static_cast<uint32_t>(bytes.size()));
        messages_.push_back(message);
        return message;
    }
    // A complete request as the receiver hands it on.
    utlDtmsgT *Request(const std::string &bytes) { return Arrived(bytes + "\r\n"); }
    // A server session whose request message holds the request.
    httpServerSessionT *Session(const std::string &bytes)
    {
        session_ = httpServerSessionT{};
        session_.tag = HTTP_SERVER_TAG;
        session_.kind = HTTP_KIND_SERVER;
        session_.number = 41;
        session_.clientAddress = 0xC612FE02;  // 198.18.254.2
        std::strcpy(session_.userName, "manager");
        std::strcpy(session_.interfaceName, "eth0");
        session_.requestMessage = Request(bytes);
        return &session_;
    }
    // Reads the request line into a session and builds the record: the build's result.
    uint32_t Build(const std::string &bytes, httpRequestT **request)
    {
        httpServerSessionT *session = Session(bytes);
        EXPECT_EQ(httpServerRequestRead(session), 1u) << bytes;
        const uint32_t result = httpRequestBuild(session->requestMessage, request, session);
        if (*request != nullptr)
            requests_.push_back(*request);
        return result;
    }
    static std::string Bytes(utlDtmsgT *message, uint32_t offset = 0, uint32_t count = 0xFFFFFFFF)
    {
        std::string bytes;
        if (message == nullptr)
            return bytes;
        utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
        utlDtmsgSkip(reader, offset);
        for (uint32_t n = 0; n < count && utlDtmsgReaderAtEnd(reader) == 0; ++n)
            bytes.push_back(static_cast<char>(utlDtmsgByteGet(reader)));
        utlDtmsgReaderFree(reader);
        return bytes;
    }
    static std::vector<httpParamTextT> Params(const httpRequestT *request)
    {
        std::vector<httpParamTextT> params;
        if (request->params == nullptr)
            return params;
        utlListIterT iterator;
        utlListIterInit(&iterator, request->params->params);
        while (utlListIterValid(&iterator)) {
            const auto *param = reinterpret_cast<const httpParamT *>(utlListIterNext(&iterator));
            utlDtmsgReaderT *value = utlDtmsgReaderCopy(param->value);
            std::string text(param->valueLength, '\0');
            EXPECT_EQ(utlDtmsgBytesGet(value, param->valueLength, text.data()), param->valueLength);
            utlDtmsgReaderFree(value);
            params.push_back({param->kind, param->name, text, Bytes(param->data)});
        }
        return params;
    }
    static std::vector<std::string> LogTexts()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            if (record.module == HTTP_MODULE_ID)
                texts.push_back(record.text);
        return texts;
    }

    std::vector<utlDtmsgT *> messages_;
    std::vector<httpRequestT *> requests_;
    httpServerSessionT session_{};
    uint32_t freeBuffers_ = 0;
};
