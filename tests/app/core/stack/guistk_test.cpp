// GUI objects across the stack: the object stream of "GuiGetResp" blocks
// (packing at the 1024-byte edge, the types that cannot travel, inline and
// pool values, refused lengths), the answering side (a neighbour's
// "GuiGet" executed beside a page in progress, answered in ordered blocks)
// and the requesting side (answers stored once, complete in any order,
// merged after the own objects by host id, the time-out, and what it
// refuses: bad tags, other requests' blocks, late blocks).
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "guimain.h"
#include "guiobject.h"
#include "guiobject_int.h"
#include "guistk_int.h"
#include "stk_unit.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "utlprint.h"
#include "utltimerint.h"

namespace {

constexpr uint16_t MODULE = 57;
constexpr uint8_t OBJECT = 1;
constexpr uint32_t PEER = 7;
constexpr uint32_t FAR = 9;

// One field a test's dispatcher adds: id, type flags and value bytes.
struct fieldT {
    uint32_t id;
    uint32_t typeFlags;
    std::string value;
};
using rowT = std::vector<fieldT>;

std::vector<rowT> rows_f;
std::function<void()> during_f;  // runs inside the dispatcher
moduleEntryT table_f[MODULE_COUNT] = {};
utlDtmsgT *message_f = nullptr;

uint32_t dispatch_f(uint8_t type)
{
    if (type != OBJECT)
        return 0;
    if (during_f)
        during_f();
    for (const rowT &row : rows_f) {
        guiStartObject(MODULE, type);
        for (const fieldT &f : row) {
            const void *value = f.value.data();
            if ((f.typeFlags & GUI_FIELD_TYPE_MASK) == GUI_FIELD_DATA_MESSAGE)
                value = message_f;
            guiAddField(f.id, static_cast<uint32_t>(f.value.size()), f.typeFlags, value, 0);
        }
        guiEndObject();
    }
    return 1;
}

rowT Text(uint32_t id, const std::string &text) { return {{id, GUI_FIELD_TEXT, text}}; }

// An object as the page reads it: its order and each field's id, type flags
// and value (the text, or a by-reference field's bytes).
struct seenT {
    uint32_t order;
    std::vector<fieldT> fields;
};

std::vector<seenT> Seen(const guiObjectListT *list)
{
    std::vector<seenT> seen;
    for (const guiObjectT *o = list != nullptr ? list->objects : nullptr; o != nullptr; o = o->next) {
        seenT s{o->order, {}};
        for (const guiFieldT *f = o->fields; f != nullptr; f = f->next) {
            const bool byReference = guiFieldType(f) > GUI_FIELD_DATA_MESSAGE;
            s.fields.push_back({f->id, f->typeFlags,
                                byReference ? std::string(static_cast<const char *>(f->reference), f->length)
                                            : std::string(f->text)});
        }
        seen.push_back(s);
    }
    return seen;
}

std::string TextOf(const seenT &object, uint32_t id)
{
    for (const fieldT &f : object.fields)
        if (f.id == id)
            return f.value;
    return "<none>";
}

std::vector<uint8_t> Be(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t w : words) {
        const std::vector<uint8_t> b = stkUnitTest::Be32(w);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// A "GuiGet" payload laid out by hand: 56 bytes, the tag at 52.
std::vector<uint8_t> RequestPayload(uint32_t id, uint32_t module, uint32_t object, uint32_t tag = GUI_STK_TAG)
{
    std::vector<uint8_t> p = Be({0, 0, id, 0, PEER, module, object, 0, 0, 0, 0, 0, 0, tag});
    return p;
}

// A "GuiGetResp" payload: the 44-byte header (tag at 40) and the data.
std::vector<uint8_t> BlockPayload(uint32_t requestId, uint32_t blockId, uint32_t host, uint32_t more,
                                  const std::vector<uint8_t> &data, uint32_t tag = GUI_STK_TAG)
{
    std::vector<uint8_t> p = Be({0, requestId, blockId, host, more, static_cast<uint32_t>(data.size()), 0, 0, 0, 0,
                                 tag});
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

// The object stream of objects each of one text field 1.
std::vector<uint8_t> Stream(const std::vector<std::string> &texts)
{
    std::vector<uint8_t> s;
    for (uint32_t k = 0; k < texts.size(); ++k) {
        std::vector<uint8_t> r = Be({0, k, 1, 1, static_cast<uint32_t>(texts[k].size()), GUI_FIELD_TEXT});
        r.insert(r.end(), texts[k].begin(), texts[k].end());
        s.insert(s.end(), r.begin(), r.end());
    }
    return s;
}

class guiStkTest : public stkUnitTest {
protected:
    void SetUp() override
    {
        stkUnitTest::SetUp();
        if (HasFatalFailure())
            return;
        table_f[MODULE].guiPage = dispatch_f;
        guiObjectModuleTable_g = table_f;
        guiGetInitialise();
        guiStkInitialise();
        rows_f.clear();
        during_f = nullptr;
        guiStkWaitYield_g = nullptr;
        stkTraceFlags_g = STK_DEBUG_ERROR;
    }

    void TearDown() override
    {
        guiStkWaitYield_g = nullptr;
        guiGetInitialise();
        guiObjectModuleTable_g = moduleTable_g;
        if (message_f != nullptr)
            utlDtmsgFree(message_f);
        message_f = nullptr;
        const guiObjectCountsT counts = guiObjectCountsGet();
        EXPECT_EQ(counts.lists + counts.objects + counts.fields, 0u) << "page records left";
        guiStkReset();
        EXPECT_EQ(guiStkBlocksFree(), GUI_STK_BLOCKS) << "blocks left";
        stkUnitTest::TearDown();
    }

    // The rows built into this unit's page list (stacking off meanwhile).
    const guiObjectListT *Local()
    {
        const bool enabled = stkApiIsEnabled();
        stkApiEnabledSet(false);
        guiGetCreateObjectList(MODULE, OBJECT, nullptr);
        stkApiEnabledSet(enabled);
        return guiObjectListFind(MODULE, OBJECT);
    }

    static stkSdrT Record(uint32_t type, uint32_t host, std::vector<uint8_t> &payload)
    {
        stkSdrT record{};
        record.header.type = static_cast<uint8_t>(type);
        record.header.host = host;
        record.data = payload.data();
        record.dataLength = static_cast<uint32_t>(payload.size());
        record.magic = STK_MAGIC_SDR;
        return record;
    }

    static uint32_t Respond(uint32_t host, std::vector<uint8_t> payload)
    {
        const stkSdrT record = Record(STK_SDR_TYPE_GUI_GET_RESP, host, payload);
        return guiStkProcessGuiGetResponse(&record);
    }

    // The blocks this unit sent in answer to request `id`, decoded.
    static std::vector<guiStkBlockT> Answer(uint32_t id)
    {
        std::vector<guiStkBlockT> blocks;
        for (uint32_t n = 0; const stkSdrT *r = stkApiSdrFind(STK_SDR_TYPE_GUI_GET_RESP, id, n, OWN_HOST); ++n) {
            guiStkBlockT b{};
            EXPECT_EQ(guiStkBlockDecode(r->data, r->dataLength, &b), GUI_STK_DECODED);
            blocks.push_back(b);
        }
        for (size_t k = 0; k + 1 < blocks.size(); ++k)
            blocks[k].next = &blocks[k + 1];
        return blocks;
    }

    // The stream of the chain decoded into a list of its own, read, freed.
    static std::vector<seenT> Decoded(const guiStkBlockT *chain, uint32_t *result = nullptr)
    {
        guiObjectListT list{};
        const uint32_t r = guiStkConvertResponseChainToObjectList(&list, chain);
        if (result != nullptr)
            *result = r;
        std::vector<seenT> seen = Seen(&list);
        for (guiObjectT *o = list.objects; o != nullptr;) {
            guiObjectT *next = o->next;
            guiGetObjectFree(o);
            o = next;
        }
        return seen;
    }

    static std::vector<uint32_t> Lengths(const guiStkBlockT *chain)
    {
        std::vector<uint32_t> lengths;
        for (; chain != nullptr; chain = chain->next)
            lengths.push_back(chain->dataLength);
        return lengths;
    }

    static uint32_t Errors() { return stkUtilCounterValueGet(STK_CNT_DEBUG_ERRORS); }
    static std::string Printed() { return utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT); }

    // The requesting side: stacking on, this unit and the two others valid.
    void Stack()
    {
        Enable();
        for (uint32_t host : {OWN_HOST, PEER, FAR}) {
            stkApiSetHostValid(host, 1);
            stkApiSetHostId(host, host);
        }
        Printed();
    }

    // Builds the page's list while the others answer: `answers` runs at
    // the first yield of the wait, every later yield is one tick of the
    // request timer. The ticks the wait took.
    uint32_t Fetch(const std::function<void(uint32_t id)> &answers)
    {
        uint32_t yields = 0;
        uint32_t ticks = 0;
        const uint32_t id = guiStk_g.outstanding.requestId + 1;
        guiStkWaitYield_g = [] { yield_(); };
        yield_ = [&] {
            if (yields++ == 0) {
                answers(id);
                return;
            }
            ++ticks;
            Ticks(UTL_TIMER_TICK_100MS, 1);
        };
        guiGetCreateObjectList(MODULE, OBJECT, nullptr);
        guiStkWaitYield_g = nullptr;
        return ticks;
    }
    static inline std::function<void()> yield_;
};

TEST_F(guiStkTest, ObjectsTravelAsOneStreamPackedIntoBlocksOf1024Bytes)
{
    // One object of one 4-byte value: 8 + 16 + 4 data bytes in one block.
    rows_f = {Text(1, "abcd")};
    guiStkBlockT *chain = guiStkConvertObjectListToResponseChain(Local()->objects);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(Lengths(chain), (std::vector<uint32_t>{28}));
    EXPECT_EQ(chain->tag, GUI_STK_TAG);
    EXPECT_EQ(chain->hostId, OWN_HOST);
    const std::vector<uint8_t> expected = Be({0, 0, 1, 1, 4, GUI_FIELD_TEXT});
    EXPECT_EQ(std::vector<uint8_t>(chain->data, chain->data + 24), expected);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(chain->data + 24), 4), "abcd");
    guiStkChainGive(chain);
    guiGetInitialise();

    // A first object of 8 + 16 + 976 bytes leaves 24: a second object's
    // header and a value of 0 bytes end exactly at 1024 (8 + 16 + 0) and
    // stay; with one byte more the field record starts a new block.
    struct caseT {
        uint32_t secondLength;
        std::vector<uint32_t> lengths;
    };
    for (const caseT &c : {caseT{0, {1024}}, caseT{1, {1008, 17}}}) {
        rows_f = {Text(1, std::string(976, 'a')), Text(1, std::string(c.secondLength, 'b'))};
        chain = guiStkConvertObjectListToResponseChain(Local()->objects);
        EXPECT_EQ(Lengths(chain), c.lengths) << c.secondLength;
        const std::vector<seenT> back = Decoded(chain);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(TextOf(back[1], 1), std::string(c.secondLength, 'b'));
        guiStkChainGive(chain);
        guiGetInitialise();
    }

    // Many objects over several blocks come back in order, fields in
    // their own order (the newest first, as the page reads them).
    rows_f.clear();
    for (uint32_t k = 0; k < 60; ++k)
        rows_f.push_back({{1, GUI_FIELD_TEXT, "port " + std::to_string(k)}, {2, GUI_FIELD_NUMBER, "\x05\0\0\0"}});
    const std::vector<seenT> local = Seen(Local());
    chain = guiStkConvertObjectListToResponseChain(guiObjectListFind(MODULE, OBJECT)->objects);
    EXPECT_GT(Lengths(chain).size(), 2u);
    EXPECT_EQ(Seen(nullptr).size(), 0u);
    const std::vector<seenT> back = Decoded(chain);
    ASSERT_EQ(back.size(), local.size());
    for (size_t k = 0; k < back.size(); ++k) {
        ASSERT_EQ(back[k].fields.size(), 2u);
        EXPECT_EQ(back[k].fields[0].id, 2u);
        EXPECT_EQ(TextOf(back[k], 1), "port " + std::to_string(k));
        EXPECT_EQ(TextOf(back[k], 2), "5");
        EXPECT_EQ(back[k].fields[1].typeFlags, GUI_FIELD_TEXT);
    }
    guiStkChainGive(chain);
}

TEST_F(guiStkTest, FieldsThatCannotTravelAreLeftOutAndTheOthersArrive)
{
    // A data message and a list field are this unit's records; a value
    // above 1008 bytes fits no block. A by-reference value is copied and
    // keeps its type flags; values of 100 bytes stay inline, 101 take a
    // pool buffer, both end in a NUL.
    message_f = utlDtmsgCreate();
    const char bytes[] = "msg";
    utlDtmsgBytesPut(message_f, bytes, 3);
    rows_f = {{{1, GUI_FIELD_TEXT, "kept"},
               {2, GUI_FIELD_DATA_MESSAGE, "msg"},
               {3, GUI_FIELD_LIST, "a=1,b=2"},
               {4, GUI_FIELD_TEXT, std::string(1009, 'x')},
               {5, GUI_FIELD_BY_REFERENCE, std::string("r\0f", 3)},
               {6, GUI_FIELD_TEXT, std::string(100, 'i')},
               {7, GUI_FIELD_TEXT, std::string(101, 'p')},
               {8, GUI_FIELD_TEXT, std::string(1008, 'z')}}};
    guiStkBlockT *chain = guiStkConvertObjectListToResponseChain(Local()->objects);
    EXPECT_EQ(Errors(), 3u);
    const std::string printed = Printed();
    EXPECT_NE(printed.find("unsupported fieldId:2 conv:256"), std::string::npos) << printed;
    EXPECT_NE(printed.find("unsupported fieldId:3 conv:12"), std::string::npos) << printed;

    guiObjectListT list{};
    ASSERT_EQ(guiStkConvertResponseChainToObjectList(&list, chain), 1u);
    ASSERT_EQ(list.count, 1u);
    const guiObjectT *object = list.objects;
    std::vector<uint32_t> ids;
    for (const guiFieldT *f = object->fields; f != nullptr; f = f->next)
        ids.insert(ids.begin(), f->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 5, 6, 7, 8}));
    const guiFieldT *reference = guiObjectFieldFind(object, 5);
    EXPECT_EQ(reference->typeFlags, GUI_FIELD_BY_REFERENCE);
    EXPECT_EQ(std::string(static_cast<const char *>(reference->reference), reference->length), std::string("r\0f", 3));
    const guiFieldT *inlined = guiObjectFieldFind(object, 6);
    EXPECT_EQ(inlined->text, inlined->inlineValue);
    EXPECT_EQ(inlined->poolBuffer, nullptr);
    EXPECT_EQ(std::strlen(inlined->text), 100u);
    const guiFieldT *pooled = guiObjectFieldFind(object, 7);
    EXPECT_NE(pooled->poolBuffer, nullptr);
    EXPECT_EQ(std::string(pooled->text), std::string(101, 'p'));
    EXPECT_EQ(pooled->length, 102u);
    EXPECT_EQ(std::string(guiObjectFieldFind(object, 8)->text), std::string(1008, 'z'));
    guiGetObjectFree(list.objects);
    guiStkChainGive(chain);
}

TEST_F(guiStkTest, TheDecoderStopsAtARefusedRecordAndReadsNothingPastTheChain)
{
    struct caseT {
        const char *name;
        std::vector<uint8_t> stream;
        uint32_t result;
        std::vector<std::string> texts;  // field 1 of each object kept
        const char *error;
    };
    auto withValue = [](std::vector<uint8_t> s, uint32_t length) {
        s.resize(s.size() + length, 'v');
        return s;
    };
    const std::vector<uint8_t> first = Stream({"one"});
    auto then = [&](std::vector<uint8_t> more) {
        std::vector<uint8_t> s = first;
        s.insert(s.end(), more.begin(), more.end());
        return s;
    };
    const caseT cases[] = {
        {"1040 bytes", then(withValue(Be({0, 1, 1, 1, 1040, GUI_FIELD_TEXT}), 1040)), 1, {"one", std::string(1040, 'v')},
         nullptr},
        {"1041 bytes", then(withValue(Be({0, 1, 1, 1, 1041, GUI_FIELD_TEXT}), 1041)), 1, {"one"},
         "object too big len:1041"},
        {"unknown kind", then(Be({7, 1})), 1, {"one"}, nullptr},
        {"field first", withValue(Be({1, 1, 2, GUI_FIELD_TEXT}), 2), 1, {}, nullptr},
        {"cut header", then(Be({0})), 0, {"one"}, nullptr},
        {"cut value", then(withValue(Be({0, 1, 1, 1, 30, GUI_FIELD_TEXT}), 29)), 0, {"one", "<none>"}, nullptr},
        {"list field sent", then(withValue(Be({0, 1, 1, 1, 3, GUI_FIELD_LIST}), 3)), 1, {"one", "<none>"},
         "unsupported fieldId:1 conv:12"},
    };
    for (const caseT &c : cases) {
        // Split over blocks of at most 1024 bytes, as a receiver may hold them.
        std::vector<guiStkBlockT> blocks((c.stream.size() + 1023) / 1024);
        for (size_t k = 0; k < blocks.size(); ++k) {
            const size_t from = k * 1024;
            blocks[k].dataLength = static_cast<uint32_t>(std::min<size_t>(1024, c.stream.size() - from));
            std::memcpy(blocks[k].data, c.stream.data() + from, blocks[k].dataLength);
            blocks[k].next = k + 1 < blocks.size() ? &blocks[k + 1] : nullptr;
        }
        Printed();
        uint32_t result = 9;
        const std::vector<seenT> seen = Decoded(blocks.data(), &result);
        EXPECT_EQ(result, c.result) << c.name;
        std::vector<std::string> texts;
        for (const seenT &s : seen)
            texts.push_back(TextOf(s, 1));
        EXPECT_EQ(texts, c.texts) << c.name;
        if (c.error != nullptr) {
            EXPECT_NE(Printed().find(c.error), std::string::npos) << c.name;
        }
    }
}

TEST_F(guiStkTest, ChainReadsCrossBlocksAndEndWithTheChain)
{
    guiStkBlockT blocks[2]{};
    blocks[0].dataLength = 1024;
    blocks[1].dataLength = 10;
    blocks[0].next = &blocks[1];
    for (uint32_t k = 0; k < 1024; ++k)
        blocks[0].data[k] = static_cast<uint8_t>(k);
    for (uint32_t k = 0; k < 10; ++k)
        blocks[1].data[k] = static_cast<uint8_t>(0xA0 + k);
    uint8_t out[8] = {};
    ASSERT_EQ(guiStkResponseChainRead(out, blocks, 1020, 8), 1u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0xFC, 0xFD, 0xFE, 0xFF, 0xA0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(guiStkResponseChainRead(out, blocks, 1030, 4), 1u);
    EXPECT_EQ(guiStkResponseChainRead(out, blocks, 1031, 4), 0u);
    EXPECT_EQ(guiStkResponseChainRead(out, blocks, 5000, 0), 1u);
}

TEST_F(guiStkTest, ANeighboursRequestIsAnsweredInOrderedBlocksBesideThePageInProgress)
{
    // This unit's page has its own list and is half-way through an object
    // when the neighbour's request arrives: the answer is built apart and
    // the page finds its state as it left it.
    rows_f = {Text(1, "own page")};
    const guiObjectListT *page = Local();
    guiObjectContext_g.listBuilding = const_cast<guiObjectListT *>(page);
    guiStartObject(MODULE, OBJECT);
    guiAddText(1, "half-made");
    const guiObjectContextT before = guiObjectContext_g;
    auto same = [&] {
        const guiObjectContextT &now = guiObjectContext_g;
        return now.building == before.building && now.listBuilding == before.listBuilding &&
               now.state == before.state && now.nextOrder == before.nextOrder;
    };
    Enable();

    rows_f.clear();
    for (uint32_t k = 0; k < 40; ++k)
        rows_f.push_back(Text(1, "remote row " + std::to_string(k) + std::string(40, '.')));
    uint32_t local = 9;
    const guiStkRequestT *entry = nullptr;
    during_f = [&] {
        local = guiStkIsRequestLocal(MODULE, OBJECT);
        entry = guiStkExecuteEntryFind(MODULE, OBJECT);
    };
    std::vector<uint8_t> payload = RequestPayload(41, 0xABCD0000 | MODULE, 0x100 | OBJECT);
    const stkSdrT record = Record(STK_SDR_TYPE_GUI_GET, PEER, payload);
    ASSERT_EQ(guiStkProcessGuiGetRequest(&record), 1u);
    EXPECT_EQ(local, 0u) << "the module's own objects are not built for another unit";
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(guiStkExecuteEntryFind(MODULE, OBJECT), nullptr) << "the entry leaves the queue when answered";
    EXPECT_EQ(guiStkIsRequestLocal(MODULE, OBJECT), 1u);

    const std::vector<guiStkBlockT> answer = Answer(41);
    ASSERT_EQ(answer.size(), 4u) << "13 objects of 78 bytes fill a block";
    for (uint32_t k = 0; k < answer.size(); ++k) {
        EXPECT_EQ(answer[k].requestId, 41u);
        EXPECT_EQ(answer[k].blockId, k);
        EXPECT_EQ(answer[k].more, k + 1 < answer.size() ? 1u : 0u);
        EXPECT_EQ(answer[k].hostId, OWN_HOST);
    }
    const std::vector<seenT> objects = Decoded(answer.data());
    ASSERT_EQ(objects.size(), 40u);
    EXPECT_EQ(TextOf(objects[39], 1), "remote row 39" + std::string(40, '.'));

    EXPECT_EQ(guiObjectLists_g, page);
    EXPECT_EQ(Seen(page).size(), 1u);
    EXPECT_TRUE(same());
    EXPECT_EQ(guiEndObject(), 0u);
    EXPECT_EQ(Seen(page).size(), 2u);
    guiObjectContext_g.listBuilding = nullptr;
}

TEST_F(guiStkTest, RequestsForNothingGetOneEmptyBlockAndBadOnesNone)
{
    Enable();
    auto shortened = [](std::vector<uint8_t> p) {
        p.resize(p.size() - 4);
        return p;
    };
    struct caseT {
        const char *name;
        std::vector<uint8_t> payload;
        uint32_t result;
        size_t blocks;
    };
    const caseT cases[] = {
        {"unknown object", RequestPayload(5, MODULE, 9), 1, 1},
        {"module without dispatcher", RequestPayload(6, MODULE + 1, OBJECT), 1, 1},
        {"no objects", RequestPayload(7, MODULE, OBJECT), 1, 1},
        {"bad tag", RequestPayload(8, MODULE, OBJECT, 0xaaaa5502), 0, 0},
        {"short", shortened(RequestPayload(9, MODULE, OBJECT)), 0, 0},
    };
    for (const caseT &c : cases) {
        std::vector<uint8_t> payload = c.payload;
        const stkSdrT record = Record(STK_SDR_TYPE_GUI_GET, PEER, payload);
        const uint32_t errors = Errors();
        EXPECT_EQ(guiStkProcessGuiGetRequest(&record), c.result) << c.name;
        const uint32_t id = stkUnitTest::Get32(c.payload, 8);
        const std::vector<guiStkBlockT> answer = Answer(id);
        ASSERT_EQ(answer.size(), c.blocks) << c.name;
        if (c.blocks == 1) {
            EXPECT_EQ(answer[0].dataLength, 0u);
            EXPECT_EQ(answer[0].more, 0u);
            EXPECT_EQ(stkApiSdrFind(STK_SDR_TYPE_GUI_GET_RESP, id, 0, OWN_HOST)->dataLength, GUI_STK_BLOCK_HEADER);
        } else {
            EXPECT_EQ(Errors(), errors + 1) << c.name;
            EXPECT_NE(Printed().find("magic number is invalid"), std::string::npos) << c.name;
        }
    }
}

TEST_F(guiStkTest, TheOtherUnitsObjectsFollowTheOwnByHostId)
{
    // Local objects 0 and 1; unit 9 answers two objects, unit 7 one: the
    // merged list is numbered 0, 1 (own), 2 (unit 7), 3, 4 (unit 9). The
    // wait ends with the last answer, before the time-out.
    Stack();
    rows_f = {Text(1, "own 0"), Text(1, "own 1")};
    const uint32_t ticks = Fetch([](uint32_t id) {
        EXPECT_EQ(Respond(FAR, BlockPayload(id, 0, FAR, 0, Stream({"far 0", "far 1"}))), 1u);
        EXPECT_EQ(guiStk_g.wake, 0u);
        EXPECT_EQ(Respond(PEER, BlockPayload(id, 0, PEER, 0, Stream({"peer 0"}))), 1u);
        EXPECT_EQ(guiStk_g.wake, 1u);
    });
    EXPECT_EQ(ticks, 0u);
    EXPECT_EQ(utlTimerIsRunning(&guiStk_g.timer), 0u);
    const std::vector<seenT> seen = Seen(guiObjectListFind(MODULE, OBJECT));
    ASSERT_EQ(seen.size(), 5u);
    const char *texts[] = {"own 0", "own 1", "peer 0", "far 0", "far 1"};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(seen[k].order, k);
        EXPECT_EQ(TextOf(seen[k], 1), texts[k]);
    }

    // The request went out as a "GuiGet" record: ids 1, then 2.
    const stkSdrT *request = stkApiSdrFind(STK_SDR_TYPE_GUI_GET, 1, 0, OWN_HOST);
    ASSERT_NE(request, nullptr);
    const std::vector<uint8_t> sent(request->data, request->data + request->dataLength);
    EXPECT_EQ(sent, Be({0, 0, 1, 0, OWN_HOST, MODULE, OBJECT, 0, 0, 0, 0, 0, 0, GUI_STK_TAG}));
    Fetch([](uint32_t id) {
        EXPECT_EQ(id, 2u);
        Respond(PEER, BlockPayload(id, 0, PEER, 0, {}));
        Respond(FAR, BlockPayload(id, 0, FAR, 0, {}));
    });
    EXPECT_EQ(Seen(guiObjectListFind(MODULE, OBJECT)).size(), 2u) << "empty answers add nothing";
}

TEST_F(guiStkTest, BlocksAreKeptOnceAndAnAnswerCompletesInAnyOrder)
{
    Stack();
    rows_f = {Text(1, "own")};
    const std::vector<uint8_t> stream = Stream({std::string(900, 'a'), std::string(900, 'b'), std::string(900, 'c')});
    auto part = [&](uint32_t k) {
        const auto from = stream.begin() + k * 924;
        return std::vector<uint8_t>(from, k == 2 ? stream.end() : from + 924);
    };
    const uint32_t ticks = Fetch([&](uint32_t id) {
        EXPECT_EQ(Respond(PEER, BlockPayload(id, 0, PEER, 0, {})), 1u);
        // Unit 9: blocks 2, 0, 0 again, then 1; complete on block 1.
        EXPECT_EQ(Respond(FAR, BlockPayload(id, 2, FAR, 0, part(2))), 1u);
        EXPECT_EQ(Respond(FAR, BlockPayload(id, 0, FAR, 1, part(0))), 1u);
        EXPECT_EQ(Respond(FAR, BlockPayload(id, 0, FAR, 1, part(0))), 1u);
        EXPECT_EQ(guiStk_g.wake, 0u);
        // Refused or ignored on the way: another request's block, a bad tag,
        // a payload whose data length runs past it.
        EXPECT_EQ(Respond(FAR, BlockPayload(id + 1, 1, FAR, 0, part(1))), 1u);
        EXPECT_EQ(Respond(FAR, BlockPayload(id, 1, FAR, 0, part(1), 0x5501aaaa)), 0u);
        std::vector<uint8_t> overlong = BlockPayload(id, 1, FAR, 0, part(1));
        overlong.resize(overlong.size() - 1);
        EXPECT_EQ(Respond(FAR, overlong), 0u);
        EXPECT_EQ(guiStk_g.wake, 0u);
        EXPECT_EQ(Respond(FAR, BlockPayload(id, 1, FAR, 1, part(1))), 1u);
        EXPECT_EQ(guiStk_g.wake, 1u);
    });
    EXPECT_EQ(ticks, 0u);
    const std::vector<seenT> seen = Seen(guiObjectListFind(MODULE, OBJECT));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(TextOf(seen[1], 1), std::string(900, 'a'));
    EXPECT_EQ(TextOf(seen[3], 1), std::string(900, 'c'));
}

TEST_F(guiStkTest, AUnitThatDoesNotAnswerInTimeLeavesThePageWithTheAnswersThatAreWhole)
{
    // Unit 7 answers in full; unit 9 sends blocks 0 and 2 of three and no
    // more: after ten ticks the page has its own objects and unit 7's, and
    // unit 9's blocks are given back unread.
    Stack();
    rows_f = {Text(1, "own")};
    uint32_t id = 0;
    const uint32_t ticks = Fetch([&](uint32_t requestId) {
        id = requestId;
        Respond(PEER, BlockPayload(id, 0, PEER, 0, Stream({"peer"})));
        Respond(FAR, BlockPayload(id, 0, FAR, 1, Stream({"far 0"})));
        Respond(FAR, BlockPayload(id, 2, FAR, 0, Stream({"far 2"})));
    });
    EXPECT_EQ(ticks, GUI_STK_REQUEST_TICKS);
    const std::vector<seenT> seen = Seen(guiObjectListFind(MODULE, OBJECT));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(TextOf(seen[1], 1), "peer");
    EXPECT_EQ(guiStkBlocksFree(), GUI_STK_BLOCKS);

    // The missing block arriving late is unexpected and not kept.
    Printed();
    EXPECT_EQ(Respond(FAR, BlockPayload(id, 1, FAR, 1, Stream({"far 1"}))), 0u);
    EXPECT_NE(Printed().find("unexpected - HostId:9 reqId:1 block:1"), std::string::npos);
    EXPECT_EQ(guiStkBlocksFree(), GUI_STK_BLOCKS);

    // Alone in the stack, a fetch waits the whole time-out for nobody.
    stkApiSetHostValid(PEER, 0);
    stkApiSetHostValid(FAR, 0);
    EXPECT_EQ(Fetch([](uint32_t) {}), GUI_STK_REQUEST_TICKS);
    EXPECT_EQ(Seen(guiObjectListFind(MODULE, OBJECT)).size(), 1u);
}

TEST_F(guiStkTest, AUnitCannotHoldMoreThanItsShareOfBlocks)
{
    Stack();
    Fetch([](uint32_t id) {
        for (uint32_t k = 0; k < GUI_STK_HOST_BLOCKS_MAX; ++k)
            EXPECT_EQ(Respond(FAR, BlockPayload(id, k, FAR, 1, {})), 1u);
        EXPECT_EQ(Respond(FAR, BlockPayload(id, GUI_STK_HOST_BLOCKS_MAX, FAR, 0, {})), 0u);
        EXPECT_EQ(Respond(PEER, BlockPayload(id, 0, PEER, 0, Stream({"peer"}))), 1u);
    });
    EXPECT_EQ(Seen(guiObjectListFind(MODULE, OBJECT)).size(), 1u);
}

TEST_F(guiStkTest, RequestIdsWrapAndAFetchDuringAnExecutionStaysLocal)
{
    Stack();
    guiStk_g.outstanding.requestId = 0xFFFFFFFF;
    Fetch([](uint32_t id) {
        EXPECT_EQ(id, 0u);
        Respond(PEER, BlockPayload(0, 0, PEER, 0, {}));
        Respond(FAR, BlockPayload(0, 0, FAR, 0, {}));
    });
    EXPECT_NE(stkApiSdrFind(STK_SDR_TYPE_GUI_GET, 0, 0, OWN_HOST), nullptr);

    // The execution's own build of the object sends no request of its own.
    rows_f = {Text(1, "row")};
    std::vector<uint8_t> payload = RequestPayload(77, MODULE, OBJECT);
    const stkSdrT record = Record(STK_SDR_TYPE_GUI_GET, PEER, payload);
    ASSERT_EQ(guiStkProcessGuiGetRequest(&record), 1u);
    EXPECT_EQ(guiStk_g.outstanding.requestId, 0u);
    EXPECT_EQ(Decoded(Answer(77).data()).size(), 1u);
}

}  // namespace
