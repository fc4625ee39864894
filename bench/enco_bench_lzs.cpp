// LZS compression and decompression of 1500-byte packets of configuration
// text (each packet alone, as a channel without history codes them)
// against zlib's deflate at level 1 on the same packets, as MB/s, and the
// compressed sizes of both.
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "enco_bench.h"
#include "encolzs.h"

namespace {

constexpr size_t PACKET = 1500;
constexpr size_t PACKETS = 64;
constexpr size_t ROOM = 2 * PACKET;

// Configuration-like lines, varied by a fixed generator.
const std::vector<std::vector<uint8_t>> &Packets()
{
    static const std::vector<std::vector<uint8_t>> packets = [] {
        static const char *const words[] = {"set ",   "interface ", "port=",  "vlan ",   "add ",   "ip ",
                                            "route ", "enable ",    "snmp ",  "user ",   "\r\n",   "198.18."};
        uint32_t seed = 1;
        std::vector<std::vector<uint8_t>> all;
        for (size_t index = 0; index < PACKETS; ++index) {
            std::string text;
            while (text.size() < PACKET) {
                seed = seed * 1103515245 + 12345;
                text += words[(seed >> 16) % 12];
                if ((seed >> 8) % 5 == 0)
                    text += std::to_string((seed >> 4) % 250);
            }
            text.resize(PACKET);
            all.emplace_back(text.begin(), text.end());
        }
        return all;
    }();
    return packets;
}

size_t lzsCompress_f(encoLzsCompHistT *history, const std::vector<uint8_t> &in, uint8_t *out)
{
    encoLzsCompInit(history);
    const uint8_t *source = in.data();
    uint8_t *dest = out;
    uint32_t sourceLeft = static_cast<uint32_t>(in.size());
    uint32_t destLeft = ROOM;
    encoLzsCompress(&source, &dest, &sourceLeft, &destLeft, history, ENCO_LZS_FLUSH | ENCO_LZS_MARGIN);
    return ROOM - destLeft;
}

size_t zlibCompress_f(z_stream *stream, const std::vector<uint8_t> &in, uint8_t *out)
{
    deflateReset(stream);
    stream->next_in = const_cast<Bytef *>(in.data());
    stream->avail_in = static_cast<uInt>(in.size());
    stream->next_out = out;
    stream->avail_out = ROOM;
    deflate(stream, Z_FINISH);
    return ROOM - stream->avail_out;
}

// Raw deflate at level 1: the format without zlib's header and check.
struct deflaterT {
    z_stream stream{};
    deflaterT() { deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
    ~deflaterT() { deflateEnd(&stream); }
};

struct inflaterT {
    z_stream stream{};
    inflaterT() { inflateInit2(&stream, -15); }
    ~inflaterT() { inflateEnd(&stream); }
};

size_t compressedBytes_f(bool lzs)
{
    auto history = std::make_unique<encoLzsCompHistT>();
    deflaterT deflater;
    std::vector<uint8_t> out(ROOM);
    size_t total = 0;
    for (const std::vector<uint8_t> &packet : Packets())
        total += lzs ? lzsCompress_f(history.get(), packet, out.data())
                     : zlibCompress_f(&deflater.stream, packet, out.data());
    return total;
}

void Throughput(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PACKET * PACKETS);
}

void CompressLzs(benchmark::State &state)
{
    auto history = std::make_unique<encoLzsCompHistT>();
    std::vector<uint8_t> out(ROOM);
    for (auto _ : state)
        for (const std::vector<uint8_t> &packet : Packets())
            benchmark::DoNotOptimize(lzsCompress_f(history.get(), packet, out.data()));
    Throughput(state);
}

void CompressZlib(benchmark::State &state)
{
    deflaterT deflater;
    std::vector<uint8_t> out(ROOM);
    for (auto _ : state)
        for (const std::vector<uint8_t> &packet : Packets())
            benchmark::DoNotOptimize(zlibCompress_f(&deflater.stream, packet, out.data()));
    Throughput(state);
}

void DecompressLzs(benchmark::State &state)
{
    auto comp = std::make_unique<encoLzsCompHistT>();
    auto decomp = std::make_unique<encoLzsDecompHistT>();
    std::vector<std::vector<uint8_t>> packed;
    for (const std::vector<uint8_t> &packet : Packets()) {
        std::vector<uint8_t> out(ROOM);
        out.resize(lzsCompress_f(comp.get(), packet, out.data()));
        packed.push_back(out);
    }
    std::vector<uint8_t> plain(ROOM);
    for (auto _ : state)
        for (const std::vector<uint8_t> &packet : packed) {
            encoLzsDecompInit(decomp.get());
            const uint8_t *source = packet.data();
            uint8_t *dest = plain.data();
            uint32_t sourceLeft = static_cast<uint32_t>(packet.size());
            uint32_t destLeft = ROOM;
            if (encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, decomp.get(), 0) != ENCO_LZS_PACKET_DONE) {
                state.SkipWithError("decompress failed");
                return;
            }
        }
    Throughput(state);
}

void DecompressZlib(benchmark::State &state)
{
    deflaterT deflater;
    inflaterT inflater;
    std::vector<std::vector<uint8_t>> packed;
    for (const std::vector<uint8_t> &packet : Packets()) {
        std::vector<uint8_t> out(ROOM);
        out.resize(zlibCompress_f(&deflater.stream, packet, out.data()));
        packed.push_back(out);
    }
    std::vector<uint8_t> plain(ROOM);
    for (auto _ : state)
        for (const std::vector<uint8_t> &packet : packed) {
            inflateReset(&inflater.stream);
            inflater.stream.next_in = const_cast<Bytef *>(packet.data());
            inflater.stream.avail_in = static_cast<uInt>(packet.size());
            inflater.stream.next_out = plain.data();
            inflater.stream.avail_out = ROOM;
            if (inflate(&inflater.stream, Z_FINISH) != Z_STREAM_END) {
                state.SkipWithError("inflate failed");
                return;
            }
        }
    Throughput(state);
}

}  // namespace

bool encoBenchLzsAdd(encoBenchRatiosT *ratios)
{
    benchmark::RegisterBenchmark("lzs_compress/lzs", CompressLzs);
    benchmark::RegisterBenchmark("lzs_compress/zlib1", CompressZlib);
    benchmark::RegisterBenchmark("lzs_decompress/lzs", DecompressLzs);
    benchmark::RegisterBenchmark("lzs_decompress/zlib1", DecompressZlib);
    ratios->insert(ratios->end(),
                   {{"lzs compress / zlib level 1", "lzs_compress/lzs", "lzs_compress/zlib1"},
                    {"lzs decompress / zlib level 1", "lzs_decompress/lzs", "lzs_decompress/zlib1"}});
    return true;
}

void encoBenchLzsSizesPrint()
{
    const size_t lzs = compressedBytes_f(true);
    const size_t zlib = compressedBytes_f(false);
    std::printf("%-36s %8.2f  (%zu / %zu of %zu bytes)\n", "lzs compressed size / zlib level 1",
                static_cast<double>(lzs) / static_cast<double>(zlib), lzs, zlib, PACKET * PACKETS);
}
