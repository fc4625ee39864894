// Reading and writing file data against the scripted file server: chunks of
// 256 bytes on one transaction, short chunks and refusals ending the
// transfer, and a server that sends more than was asked for.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "file_interface_test_unit.h"
#include "svr_communication.h"
#include "test_exception.h"
#include "test_thread.h"
#include "utl_trap.h"

namespace {

using namespace filetest;

constexpr fileHandleT handle4 = {FILE_HANDLE_TAG, 4};

std::vector<uint8_t> Pattern(size_t size, uint8_t first)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

class FileTransfer : public FileClient {
protected:
    // A server whose file holds `file`: it answers a read request from the
    // start in chunks of at most 256 bytes, until a short chunk or the count.
    static void ServeReads(std::vector<uint8_t> file)
    {
        Script([file](callT &call) {
            uint32_t remaining = std::min<uint32_t>(call.elements[1].word(),
                                                    static_cast<uint32_t>(file.size()));
            size_t at = 0;
            while (true) {
                const uint32_t chunk = std::min<uint32_t>(remaining, FILE_CHUNK_SIZE);
                elementsT reply{Status(0), Value(chunk)};
                if (chunk != 0)
                    reply.push_back(Bytes({file.begin() + at, file.begin() + at + chunk}));
                Send(call.transaction, reply);
                at += chunk;
                remaining -= chunk;
                if (chunk < FILE_CHUNK_SIZE || remaining == 0)
                    break;
            }
        });
    }
};

TEST_F(FileTransfer, ReadEndsAtTheShortChunk)
{
    const std::vector<uint8_t> file = Pattern(300, 1);
    ServeReads(file);
    std::vector<uint8_t> buffer(600, 0);
    uint32_t error = 9;
    EXPECT_EQ(FileIfaceRead(handle4, buffer.data(), 600, &error), 300u);
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin()));
    EXPECT_EQ(buffer[300], 0);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].primitive, 0x4a);
    EXPECT_EQ(log[0].elements, (elementsT{Structure(HandleImage(handle4)), Value(600)}));
}

TEST_F(FileTransfer, ReadOfExactChunksStopsWhenNothingRemains)
{
    const std::vector<uint8_t> file = Pattern(1000, 7);
    ServeReads(file);
    std::vector<uint8_t> buffer(512);
    EXPECT_EQ(FileIfaceRead(handle4, buffer.data(), 512, nullptr), 512u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), file.begin()));
}

// A refusal in a reply ends the read with what came before it.
TEST_F(FileTransfer, ReadRefusedMidwayKeepsWhatCame)
{
    Script([](callT &call) {
        Send(call.transaction, {Status(0), Value(256), Bytes(Pattern(256, 0))});
        Send(call.transaction, {Status(37), Value(0)});
    });
    std::vector<uint8_t> buffer(1024);
    uint32_t error = 0;
    EXPECT_EQ(FileIfaceRead(handle4, buffer.data(), 1024, &error), 256u);
    EXPECT_EQ(error, 17u);
}

// More bytes than asked for are dropped: the caller's buffer ends where it
// ends, and the read reports a read error.
TEST_F(FileTransfer, OversizedChunkCannotOverrunTheBuffer)
{
    Script([](callT &call) {
        Send(call.transaction, {Status(0), Value(300), Bytes(Pattern(300, 0))});
    });
    std::vector<uint8_t> buffer(256 + 64, 0xEE);
    uint32_t error = 0;
    EXPECT_EQ(FileIfaceRead(handle4, buffer.data(), 256, &error), 256u);
    EXPECT_EQ(error, 17u);
    EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_READ_ERROR);
    EXPECT_TRUE(std::all_of(buffer.begin() + 256, buffer.end(), [](uint8_t b) { return b == 0xEE; }));

    // A chunk longer than 256 on a larger read is cut at the chunk.
    buffer.assign(600 + 64, 0xEE);
    EXPECT_EQ(FileIfaceRead(handle4, buffer.data(), 600, &error), 256u);
    EXPECT_EQ(error, 17u);
    EXPECT_TRUE(std::all_of(buffer.begin() + 256, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(FileTransfer, WriteSendsChunksOnOneTransaction)
{
    Script([](callT &call) {
        uint32_t remaining = call.elements[1].word();
        elementsT round = call.elements;
        while (true) {
            const uint32_t chunk = static_cast<uint32_t>(round.back().data.size());
            Send(call.transaction, {Status(0), Value(chunk)});
            remaining -= chunk;
            if (remaining == 0)
                break;
            round = Receive(call, fileServer);
            if (round.empty())
                break;
        }
    });
    const std::vector<uint8_t> data = Pattern(512, 3);
    uint32_t error = 9;
    EXPECT_EQ(FileIfaceWrite(handle4, data.data(), 512, &error), 512u);
    EXPECT_EQ(error, 0u);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].primitive, 0x51);
    EXPECT_EQ(log[0].elements, (elementsT{Structure(HandleImage(handle4)), Value(512),
                                          Bytes({data.begin(), data.begin() + 256})}));
    EXPECT_EQ(log[1].primitive, 0x51);
    EXPECT_EQ(log[1].elements, (elementsT{Bytes({data.begin() + 256, data.end()})}));
}

TEST_F(FileTransfer, ShortWriteEndsTheTransfer)
{
    Script([](callT &call) { Send(call.transaction, {Status(0), Value(100)}); });
    const std::vector<uint8_t> data = Pattern(512, 0);
    EXPECT_EQ(FileIfaceWrite(handle4, data.data(), 512, nullptr), 100u);
    EXPECT_EQ(TakeLog().size(), 1u);

    // A server that claims more than it was sent is not believed.
    Script([](callT &call) { Send(call.transaction, {Status(0), Value(4000)}); });
    uint32_t error = 0;
    EXPECT_EQ(FileIfaceWrite(handle4, data.data(), 512, &error), 256u);
    EXPECT_EQ(error, 18u);
}

TEST_F(FileTransfer, NothingToMoveSendsNothing)
{
    uint8_t byte = 0;
    uint32_t error = 9;
    EXPECT_EQ(FileIfaceRead(handle4, &byte, 0, &error), 0u);
    EXPECT_EQ(error, 0u);
    error = 9;
    EXPECT_EQ(FileIfaceWrite(handle4, &byte, 0, &error), 0u);
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(TakeLog().empty());
}

// The seek comes first; when the server rejects the handle no read is sent.
TEST_F(FileTransfer, ReadAtOnARejectedHandleSendsNoRead)
{
    Answer({Status(5)});
    uint8_t buffer[16];
    uint32_t error = 0;
    EXPECT_EQ(FileIfaceReadAt(handle4, 100, buffer, sizeof buffer, &error), 0u);
    EXPECT_EQ(error, 4u);
    EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_INVALID_HANDLE);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].primitive, 0x4c);
    fileSeekT seek = {};
    ASSERT_EQ(log[0].elements.size(), 1u);
    ASSERT_EQ(log[0].elements[0].data.size(), FILE_SEEK_SIZE);
    FileSeekDecode(log[0].elements[0].data.data(), &seek);
    EXPECT_EQ(seek.offset, 100);
    EXPECT_EQ(seek.origin, FILE_SEEK_START);
}

TEST_F(FileTransfer, WriteAtSeeksThenWrites)
{
    Script([](callT &call) {
        if (call.primitive == FILE_PRIM_SEEK)
            Send(call.transaction, {Status(0)});
        else
            Send(call.transaction, {Status(0), Value(static_cast<uint32_t>(call.elements[2].data.size()))});
    });
    const std::vector<uint8_t> data = Pattern(10, 0);
    EXPECT_EQ(FileIfaceWriteAt(handle4, 5, data.data(), 10, nullptr), 10u);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].primitive, 0x4c);
    EXPECT_EQ(log[1].primitive, 0x51);
}

// The server drops the client's channel instead of answering.
void Lose(callT &call)
{
    SvrCommServerChannelLostMark(call.transaction);
}

// Inside the rounds of a transfer a lost connection ends it with what was
// moved so far, without a trap.
TEST_F(FileTransfer, LostConnectionDuringATransferIsNoTrap)
{
    Script([](callT &call) {
        if (call.primitive == FILE_PRIM_WRITE) {
            Send(call.transaction, {Status(0), Value(FILE_CHUNK_SIZE)});
            if (!Receive(call, fileServer).empty())
                Lose(call);
        } else {
            Lose(call);
        }
    });
    OsExceptionHistoryClear();
    RunOnFrameworkThread([] {
        std::vector<uint8_t> data(600);
        EXPECT_EQ(FileIfaceRead(handle4, data.data(), 600, nullptr), 0u);
        EXPECT_EQ(FileIfaceWrite(handle4, data.data(), 600, nullptr), FILE_CHUNK_SIZE);
    });
    EXPECT_TRUE(ExceptionHistory().empty());
}

// Anywhere else it is the fatal trap 8, which parks the calling thread.
TEST_F(FileTransfer, LostConnectionIsTheFatalTrap)
{
    Script(Lose);
    OsExceptionHistoryClear();
    std::thread([] {
        ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
        FileIfaceDelete("a.txt", nullptr);
        ADD_FAILURE() << "the thread went on after the trap";
    }).detach();
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_SERVER_CONNECTION_LOST));
}

}  // namespace

namespace {

// A server that offers 4096-byte pieces when it opens handle 4, serves
// reads of a 10000-byte file in the piece the request names (256 when it
// names none) and takes every write chunk whole.
scriptT PieceServer()
{
    return [](callT &call) {
        static const std::vector<uint8_t> file = Pattern(10000, 9);
        switch (call.primitive) {
        case FILE_PRIM_OPEN: {
            const fileRefT ref = {0, handle4};
            std::vector<uint8_t> image(FILE_REF_SIZE);
            FileRefEncode(&ref, image.data());
            Send(call.transaction, {Status(0), Structure(image), Word(4096)});
            break;
        }
        case FILE_PRIM_READ: {
            const uint32_t piece = call.elements.size() > 2 ? call.elements[2].word() : 256;
            uint32_t remaining = call.elements[1].word();
            for (size_t at = 0; remaining > 0;) {
                const uint32_t chunk = std::min(remaining, piece);
                Send(call.transaction, {Status(0), Value(chunk),
                                        Bytes({file.begin() + at, file.begin() + at + chunk})});
                at += chunk;
                remaining -= chunk;
            }
            break;
        }
        case FILE_PRIM_WRITE: {
            uint32_t remaining = call.elements[1].word();
            for (elementsT round = call.elements; remaining > 0 && !round.empty();) {
                const auto &bytes = round.size() > 2 ? round[2] : round[0];
                const auto chunk = static_cast<uint32_t>(bytes.data.size());
                Send(call.transaction, {Status(0), Value(chunk)});
                remaining -= chunk;
                if (remaining > 0)
                    round = Receive(call, fileServer);
            }
            break;
        }
        default:
            Send(call.transaction, {Status(0)});
        }
    };
}

}  // namespace

// The piece offered at the open is named in each read and write of that
// file and used for its chunks; after the close the handle is back to
// 256-byte chunks that name no piece.
TEST_F(FileTransfer, AnOfferedPieceIsNamedAndUsedUntilTheClose)
{
    Script(PieceServer());
    uint32_t error = 0;
    ASSERT_FALSE(FileIfaceHandleIsInvalid(FileIfaceOpen("big.bin", FILE_MODE_READ, &error)));
    std::vector<uint8_t> buffer(6000);
    EXPECT_EQ(FileIfaceRead(handle4, buffer.data(), 6000, &error), 6000u);
    EXPECT_EQ(error, 0u);
    const std::vector<uint8_t> data = Pattern(5000, 1);
    EXPECT_EQ(FileIfaceWrite(handle4, data.data(), 5000, &error), 5000u);
    EXPECT_TRUE(FileIfaceClose(handle4, &error));
    EXPECT_EQ(FileIfaceRead(handle4, buffer.data(), 300, &error), 300u);
    auto log = TakeLog();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[1].elements, (elementsT{Structure(HandleImage(handle4)), Value(6000), Value(4096)}));
    EXPECT_EQ(log[2].elements, (elementsT{Structure(HandleImage(handle4)), Value(5000),
                                          Bytes({data.begin(), data.begin() + 4096}), Value(4096)}));
    EXPECT_EQ(log[3].elements, (elementsT{Bytes({data.begin() + 4096, data.end()})}));
    EXPECT_EQ(log[5].elements, (elementsT{Structure(HandleImage(handle4)), Value(300)}));
}
