// The HTTP client's chunk decoder on chains the test builds: a chunked
// body cut into three buffers of one chain at every pair of places, and
// cut into two receives at every place, gives the same data bytes in the
// same buffers, and bad framing is refused wherever it falls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_unit.h"
#include "httpclntint.h"
#include "mono.h"
#include "utlpkt.h"

namespace {

const std::string ENCODED = "4;name=\"v\"\r\nWiki\r\n5\r\npedia\r\nE \r\n in\r\n\r\nchunks.\r\n0\r\nExpires: x\r\n\r\n";
const std::string DECODED = "Wikipedia in\r\n\r\nchunks.";

switchPktT *buffer_f(const std::string &bytes)
{
    return tcpTestPacket(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A chain of one buffer per piece.
switchPktT *chain_f(const std::vector<std::string> &pieces)
{
    switchPktT *head = nullptr;
    switchPktT **tail = &head;
    for (const std::string &piece : pieces) {
        *tail = buffer_f(piece);
        tail = &(*tail)->nextBuffer;
    }
    return head;
}

// The chain's bytes; the chain is freed. No buffer of it may be empty.
std::string take_f(switchPktT *chain)
{
    std::string bytes;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        EXPECT_NE(buffer->length, 0u);
        bytes.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    }
    if (chain != nullptr)
        monoAppBufferChainFree(chain);
    return bytes;
}

httpClientBodyT chunked_f()
{
    httpClientBodyT body{};
    body.framing = HTTP_CLIENT_FRAMING_CHUNKED;
    return body;
}

using httpClientChunkTest = httpUnitTest;

TEST_F(httpClientChunkTest, EveryCutOfTheFramingDecodesToTheSameData)
{
    const size_t n = ENCODED.size();
    for (size_t i = 0; i <= n; ++i) {
        for (size_t j = i; j <= n; ++j) {
            httpClientBodyT body = chunked_f();
            switchPktT *chain = chain_f({ENCODED.substr(0, i), ENCODED.substr(i, j - i), ENCODED.substr(j)});
            ASSERT_EQ(httpClientChunkDecode(&body, &chain), HTTP_CHUNK_OK) << i << "," << j;
            EXPECT_EQ(take_f(chain), DECODED) << i << "," << j;
            EXPECT_EQ(body.chunkPhase, HTTP_CHUNK_DONE) << i << "," << j;
        }
        // Two receives: the decoder's place carries over.
        httpClientBodyT body = chunked_f();
        switchPktT *first = buffer_f(ENCODED.substr(0, i));
        switchPktT *second = buffer_f(ENCODED.substr(i) + "trailing garbage");
        ASSERT_EQ(httpClientChunkDecode(&body, &first), HTTP_CHUNK_OK) << i;
        EXPECT_EQ(body.chunkPhase == HTTP_CHUNK_DONE, i == n) << i;
        ASSERT_EQ(httpClientChunkDecode(&body, &second), HTTP_CHUNK_OK) << i;
        EXPECT_EQ(take_f(first) + take_f(second), DECODED) << i;
        EXPECT_EQ(body.chunkPhase, HTTP_CHUNK_DONE) << i;
    }
}

TEST_F(httpClientChunkTest, BadFramingIsRefusedAndTheChainFreed)
{
    const uint32_t before = monoAppBufferFreeCountGet();
    const char *bad[] = {
        "g\r\n",                  // no hexadecimal size
        "\r\n",                   // an empty size
        ";x\r\n",                 // an extension without a size
        "123456789\r\n",          // nine digits
        "3\r\nabcX\r\n",          // data not followed by CR LF
        "3\rXabc\r\n",            // CR without LF after the size
        "0\r\n\rX",               // a blank line's CR without LF
    };
    for (const char *text : bad) {
        for (size_t cut = 0; cut <= std::string(text).size(); ++cut) {
            httpClientBodyT body = chunked_f();
            const std::string whole = text;
            switchPktT *chain = chain_f({whole.substr(0, cut), whole.substr(cut)});
            EXPECT_EQ(httpClientChunkDecode(&body, &chain), HTTP_CHUNK_BAD) << text << " cut " << cut;
            EXPECT_EQ(chain, nullptr);
        }
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), before) << "every buffer went back";
}

}  // namespace
