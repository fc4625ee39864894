// PIM's message formats: the header checksum (a Register's two coverages),
// the Join/Prune entry forms and walk, the C-RP-Adv all-groups prefix, the
// Join/Prune writing helpers, the mask helpers, a round trip of every type
// and truncations of every type refused without reading past the input.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ipgutl.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

constexpr uint32_t kRp = Ip(198, 18, 10, 1);
constexpr uint32_t kUpstream = Ip(198, 18, 12, 1);
constexpr uint32_t kGroup = Ip(239, 2, 2, 2);
constexpr uint32_t kSource = Ip(198, 18, 10, 5);

// A whole message built by `body` into a buffer and finished as `type`.
template <typename Fn>
std::vector<uint8_t> Build(uint32_t type, Fn body)
{
    std::vector<uint8_t> buffer(2048);
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer.data(), static_cast<uint32_t>(buffer.size()));
    body(&writer);
    uint32_t length = 0;
    EXPECT_EQ(pim4MsgFinish(&writer, type, &length), PIM4_MSG_OK);
    buffer.resize(length);
    return buffer;
}

// The body of a received message whose header passed.
std::vector<uint8_t> Body(const std::vector<uint8_t> &msg, uint32_t expectType)
{
    uint32_t type = 0;
    const uint8_t *body = nullptr;
    uint32_t bodyLength = 0;
    EXPECT_EQ(pim4HdrParse(msg.data(), static_cast<uint32_t>(msg.size()), &type, &body, &bodyLength), PIM4_MSG_OK);
    EXPECT_EQ(type, expectType);
    return body == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(body, body + bodyLength);
}

void SetChecksum(std::vector<uint8_t> *msg, uint32_t covered)
{
    (*msg)[2] = 0;
    (*msg)[3] = 0;
    const uint16_t sum = ipChecksum(msg->data(), covered);
    (*msg)[2] = static_cast<uint8_t>(sum >> 8);
    (*msg)[3] = static_cast<uint8_t>(sum);
}

pim4MsgStatusT HdrStatus(const std::vector<uint8_t> &msg)
{
    uint32_t type = 0;
    const uint8_t *body = nullptr;
    uint32_t bodyLength = 0;
    return pim4HdrParse(msg.data(), static_cast<uint32_t>(msg.size()), &type, &body, &bodyLength);
}

std::vector<uint8_t> NullRegister()
{
    return Build(PIM4_TYPE_REGISTER, [](pim4WriterT *w) { pim4NullRegisterBuild(w, 0, kSource, kGroup); });
}

TEST(Pim4MsgHeader, RegisterChecksumOverEightBytesOrWholeMessageAcceptedAnyOtherRefused)
{
    std::vector<uint8_t> msg = NullRegister();
    ASSERT_EQ(msg.size(), 4u + 24u);
    EXPECT_EQ(HdrStatus(msg), PIM4_MSG_OK) << "as sent: over the first 8 bytes";
    SetChecksum(&msg, static_cast<uint32_t>(msg.size()));
    EXPECT_EQ(HdrStatus(msg), PIM4_MSG_OK) << "over the whole message";
    SetChecksum(&msg, 12);
    EXPECT_EQ(HdrStatus(msg), PIM4_MSG_BAD_CHECKSUM) << "over some other length";
    SetChecksum(&msg, 8);
    msg[3] ^= 1;
    EXPECT_EQ(HdrStatus(msg), PIM4_MSG_BAD_CHECKSUM);

    // Any other type is checked over the whole message only.
    std::vector<uint8_t> stop = Build(PIM4_TYPE_REGISTER_STOP, [](pim4WriterT *w) {
        pim4RegisterStopBuild(w, kGroup, kSource);
    });
    EXPECT_EQ(HdrStatus(stop), PIM4_MSG_OK);
    SetChecksum(&stop, 8);
    EXPECT_EQ(HdrStatus(stop), PIM4_MSG_BAD_CHECKSUM);
}

TEST(Pim4MsgHeader, VersionTypeAndLengthChecked)
{
    std::vector<uint8_t> msg = NullRegister();
    msg[0] = 0x11;  // version 1
    SetChecksum(&msg, static_cast<uint32_t>(msg.size()));
    EXPECT_EQ(HdrStatus(msg), PIM4_MSG_BAD_VERSION);
    msg[0] = 0x2A;  // type 10
    SetChecksum(&msg, static_cast<uint32_t>(msg.size()));
    EXPECT_EQ(HdrStatus(msg), PIM4_MSG_BAD_TYPE);
    EXPECT_EQ(HdrStatus(std::vector<uint8_t>{0x20, 0, 0}), PIM4_MSG_SHORT);
    EXPECT_STREQ(pim4MsgTypeName(PIM4_TYPE_C_RP_ADV), "CRPAdv");
    EXPECT_STREQ(pim4MsgTypeName(10), "unknown");
    EXPECT_EQ(pim4MsgCounterIndex(PIM4_TYPE_C_RP_ADV), 9u);
    EXPECT_EQ(pim4MsgCounterIndex(PIM4_TYPE_STATE_REFRESH), 8u);
}

TEST(Pim4MsgHeader, WriterRefusesAMessageThatDoesNotFit)
{
    uint8_t buffer[12];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    pim4JPMsgStart(&writer, kUpstream, 210);
    uint32_t length = 0;
    EXPECT_EQ(pim4MsgFinish(&writer, PIM4_TYPE_JOIN_PRUNE, &length), PIM4_MSG_NO_ROOM);

    // The group count is one byte: 255 groups fit, a 256th does not.
    std::vector<uint8_t> big(PIM4_HDR_LEN + 10 + 256 * 12);
    pim4WriterInit(&writer, big.data(), static_cast<uint32_t>(big.size()));
    pim4JPMsgStart(&writer, kUpstream, 210);
    for (uint32_t g = 0; g < 255; ++g)
        pim4JPGroupAdd(&writer, kGroup + g, 32, 0);
    EXPECT_EQ(writer.noRoom, 0u);
    EXPECT_EQ(big[PIM4_HDR_LEN + 7], 255u);
    pim4JPGroupAdd(&writer, kGroup, 32, 0);
    EXPECT_EQ(pim4MsgFinish(&writer, PIM4_TYPE_JOIN_PRUNE, &length), PIM4_MSG_NO_ROOM);
}

// Records what a Join/Prune walk hands out.
struct JPSeen {
    std::vector<pim4EncGroupT> groups;
    std::vector<pim4JPFormT> forms;
    std::vector<uint32_t> joined;
};

const pim4JPWalkT *JPWalk(JPSeen *seen)
{
    static pim4JPWalkT walk{};
    walk.context = seen;
    walk.group = [](void *c, const pim4EncGroupT *g, uint32_t, uint32_t) -> uint32_t {
        static_cast<JPSeen *>(c)->groups.push_back(*g);
        return 0;
    };
    walk.source = [](void *c, const pim4EncGroupT *g, const pim4EncSourceT *s, uint32_t joined) -> uint32_t {
        static_cast<JPSeen *>(c)->forms.push_back(pim4JPEntryForm(g->maskLength, s->flags));
        static_cast<JPSeen *>(c)->joined.push_back(joined);
        return 0;
    };
    return &walk;
}

TEST(Pim4MsgJoinPrune, EntryFormsByMaskLengthAndFlags)
{
    constexpr uint32_t W = PIM4_SRC_FLAG_W, R = PIM4_SRC_FLAG_R, S = PIM4_SRC_FLAG_S;
    const struct {
        uint32_t maskLength, flags;
        pim4JPFormT form;
    } cases[] = {
        {4, S | W | R, PIM4_JP_FORM_STAR_STAR_RP}, {4, S | R, PIM4_JP_FORM_INVALID},
        {32, S | W | R, PIM4_JP_FORM_STAR_G},      {32, S | R, PIM4_JP_FORM_SG_RPT},
        {32, S, PIM4_JP_FORM_SG},                  {32, 0, PIM4_JP_FORM_SG},
        {32, S | W, PIM4_JP_FORM_INVALID},         {16, S | W | R, PIM4_JP_FORM_INVALID},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pim4JPEntryForm(c.maskLength, c.flags), c.form) << c.maskLength << " " << c.flags;
}

TEST(Pim4MsgJoinPrune, MaskLength4WithWAndRIsStarStarRpAndMask16StopsAfterEarlierGroups)
{
    std::vector<uint8_t> msg = Build(PIM4_TYPE_JOIN_PRUNE, [](pim4WriterT *w) {
        pim4JPMsgStart(w, kUpstream, pim4JPHoldtime(60));
        pim4JPGroupAdd(w, PIM4_ALL_GROUPS, 4, 1);
        pim4JPSourceAdd(w, kRp, 1, 1);
        pim4JPGroupAdd(w, kGroup, 32, 2);
        pim4JPSourceAdd(w, kRp, 1, 1);
        pim4JPSourceAdd(w, kSource, 0, 0);
        pim4JPGroupAdd(w, Ip(239, 3, 0, 0), 16, 1);
        pim4JPSourceAdd(w, kSource, 0, 0);
        pim4JPGroupAdd(w, Ip(239, 4, 4, 4), 32, 1);
        pim4JPSourceAdd(w, kSource, 0, 0);
    });
    const std::vector<uint8_t> body = Body(msg, PIM4_TYPE_JOIN_PRUNE);
    JPSeen seen;
    pim4JPHeaderT header{};
    EXPECT_EQ(pim4JoinPruneParse(body.data(), static_cast<uint32_t>(body.size()), &header, JPWalk(&seen)),
              PIM4_MSG_BAD_GROUP_MASK);
    EXPECT_EQ(header.upstream, kUpstream);
    EXPECT_EQ(header.groupCount, 4u);
    EXPECT_EQ(header.holdtime, 210u);
    ASSERT_EQ(seen.groups.size(), 2u) << "the groups before the /16 were handed out, none after";
    EXPECT_EQ(seen.groups[0].group, PIM4_ALL_GROUPS);
    EXPECT_EQ(seen.groups[0].maskLength, 4u);
    ASSERT_EQ(seen.forms.size(), 3u);
    EXPECT_EQ(seen.forms[0], PIM4_JP_FORM_STAR_STAR_RP);
    EXPECT_EQ(seen.forms[1], PIM4_JP_FORM_STAR_G);
    EXPECT_EQ(seen.forms[2], PIM4_JP_FORM_SG);
}

TEST(Pim4MsgJoinPrune, OneGroupOneSourceIsThirtyBytesAndPrunedSourcesWalked)
{
    uint8_t buffer[64];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    pim4JPMsgStart(&writer, kUpstream, 210);
    EXPECT_EQ(writer.bodyLength, 10u);
    pim4JPGroupAdd(&writer, kGroup, 32, 1);
    EXPECT_EQ(writer.bodyLength, 22u);
    pim4JPSourceAdd(&writer, kRp, 1, 1);
    EXPECT_EQ(writer.bodyLength, 30u);
    EXPECT_EQ(buffer[PIM4_HDR_LEN + 7], 1u) << "group count";
    EXPECT_EQ(buffer[PIM4_HDR_LEN + 22 + 2], PIM4_SRC_FLAG_S | PIM4_SRC_FLAG_W | PIM4_SRC_FLAG_R);

    // A pruned source (count written by hand) is handed out as pruned.
    std::vector<uint8_t> msg = Build(PIM4_TYPE_JOIN_PRUNE, [](pim4WriterT *w) {
        pim4JPMsgStart(w, kUpstream, 0);
        pim4JPGroupAdd(w, kGroup, 32, 0);
        w->msg[PIM4_HDR_LEN + 10 + 11] = 1;
        pim4JPSourceAdd(w, kSource, 0, 1);
    });
    const std::vector<uint8_t> body = Body(msg, PIM4_TYPE_JOIN_PRUNE);
    JPSeen seen;
    pim4JPHeaderT header{};
    EXPECT_EQ(pim4JoinPruneParse(body.data(), static_cast<uint32_t>(body.size()), &header, JPWalk(&seen)),
              PIM4_MSG_OK);
    EXPECT_EQ(header.holdtime, 1u) << "a holdtime of 0 is taken as 1";
    ASSERT_EQ(seen.joined.size(), 1u);
    EXPECT_EQ(seen.joined[0], 0u);
    EXPECT_EQ(seen.forms[0], PIM4_JP_FORM_SG_RPT);
}

TEST(Pim4MsgJoinPrune, SourceMaskAndEncodingChecked)
{
    std::vector<uint8_t> msg = Build(PIM4_TYPE_JOIN_PRUNE, [](pim4WriterT *w) {
        pim4JPMsgStart(w, kUpstream, 210);
        pim4JPGroupAdd(w, kGroup, 32, 1);
        pim4EncSourcePut(w, kSource, 0, 24);
    });
    std::vector<uint8_t> body = Body(msg, PIM4_TYPE_JOIN_PRUNE);
    JPSeen seen;
    pim4JPHeaderT header{};
    EXPECT_EQ(pim4JoinPruneParse(body.data(), static_cast<uint32_t>(body.size()), &header, JPWalk(&seen)),
              PIM4_MSG_BAD_SOURCE_MASK);
    body[0] = 2;  // upstream family IPv6
    EXPECT_EQ(pim4JoinPruneParse(body.data(), static_cast<uint32_t>(body.size()), &header, JPWalk(&seen)),
              PIM4_MSG_BAD_ENCODING);
}

TEST(Pim4MsgCRPAdv, PrefixCountZeroCoversAllMulticastGroups)
{
    const pim4CRPAdvT sent{0, 192, 150, kRp};
    std::vector<uint8_t> msg = Build(PIM4_TYPE_C_RP_ADV, [&](pim4WriterT *w) { pim4CRPAdvBuild(w, &sent); });
    const std::vector<uint8_t> body = Body(msg, PIM4_TYPE_C_RP_ADV);
    std::vector<pim4EncGroupT> prefixes;
    pim4CRPAdvT adv{};
    EXPECT_EQ(pim4CRPAdvParse(body.data(), static_cast<uint32_t>(body.size()), &adv, &prefixes,
                              [](void *c, const pim4EncGroupT *p) -> uint32_t {
                                  static_cast<std::vector<pim4EncGroupT> *>(c)->push_back(*p);
                                  return 0;
                              }),
              PIM4_MSG_OK);
    ASSERT_EQ(prefixes.size(), 1u);
    EXPECT_EQ(prefixes[0].group, Ip(224, 0, 0, 0));
    EXPECT_EQ(prefixes[0].maskLength, 4u);
    EXPECT_EQ(adv.rp, kRp);
    EXPECT_EQ(adv.priority, 192u);
    EXPECT_EQ(adv.holdtime, 150u);
}

TEST(Pim4MsgMask, LengthsAndMasks)
{
    const struct {
        uint32_t mask, length;
    } cases[] = {{0, 0}, {0xFFFFFFFF, 32}, {0xF0000000, 4}, {0xFFFFFF00, 24}, {0x80000000, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(pim4MaskLength(c.mask), c.length) << std::hex << c.mask;
        EXPECT_EQ(pim4MaskFromLength(c.length), c.mask) << c.length;
    }
}

TEST(Pim4MsgHello, OptionsRoundTripAndOddOptionsSkipped)
{
    const pim4HelloT sent{1, 105, 1, 7, 1, 0x12345678, 1, 60};
    std::vector<uint8_t> msg = Build(PIM4_TYPE_HELLO, [&](pim4WriterT *w) { pim4HelloBuild(w, &sent); });
    std::vector<uint8_t> body = Body(msg, PIM4_TYPE_HELLO);
    pim4HelloT got{};
    EXPECT_EQ(pim4HelloParse(body.data(), static_cast<uint32_t>(body.size()), &got), PIM4_MSG_OK);
    EXPECT_EQ(std::memcmp(&got, &sent, sizeof got), 0);

    // An unknown option, a DR Priority of length 2 and a holdtime of 0.
    const std::vector<uint8_t> odd = {0, 99, 0, 3, 1, 2, 3,      // unknown, skipped
                                      0, 19, 0, 2, 0, 9,         // DR priority, wrong length
                                      0, 1, 0, 2, 0, 0,          // holdtime 0
                                      0, 20, 0, 9, 1};           // runs past the end
    EXPECT_EQ(pim4HelloParse(odd.data(), static_cast<uint32_t>(odd.size()), &got), PIM4_MSG_OK);
    EXPECT_EQ(got.holdtime, 1u);
    EXPECT_EQ(got.hasDrPriority, 0u);
    EXPECT_EQ(got.hasGenerationId, 0u);
    EXPECT_EQ(pim4HelloParse(odd.data(), 13, &got), PIM4_MSG_NO_HOLDTIME);
    EXPECT_EQ(got.holdtime, 1u);
}

// Every type built, parsed back and compared; then every truncation of the
// body parsed from its own exact-size heap copy, so AddressSanitizer sees
// any read past the end.
using ParseFn = pim4MsgStatusT (*)(const uint8_t *body, uint32_t length);

struct RoundTrip {
    const char *name;
    uint32_t type;
    std::vector<uint8_t> msg;
    ParseFn parse;  // PIM4_MSG_OK when the body reads back as built
};

uint32_t NoStop(void *, const pim4EncGroupT *) { return 0; }

std::vector<RoundTrip> Table()
{
    std::vector<RoundTrip> table;
    static const pim4AssertT assertSent{{kGroup, 32}, kSource, 1, 0x7FFFFFFF, 0xFFFFFFFF};
    static const pim4StateRefreshT refreshSent{{kGroup, 32}, kSource, kRp, 0, 110, 20, 32, 15, PIM4_SR_FLAG_P, 60};
    static const pim4BsmHeaderT bsmSent{0xBEEF, 30, 64, kRp};
    static const uint8_t data[28] = {0x45, 0, 0, 28, 0, 0, 0, 0, 64, 17, 0, 0, 198, 18, 10, 5, 239, 2, 2, 2};

    table.push_back({"Hello", PIM4_TYPE_HELLO,
                     Build(PIM4_TYPE_HELLO, [](pim4WriterT *w) {
                         const pim4HelloT h{1, 105, 0, 0, 1, 99, 0, 0};
                         pim4HelloBuild(w, &h);
                     }),
                     [](const uint8_t *b, uint32_t l) {
                         pim4HelloT h{};
                         const pim4MsgStatusT s = pim4HelloParse(b, l, &h);
                         return s == PIM4_MSG_OK && h.holdtime == 105 && h.generationId == 99 ? s : PIM4_MSG_SHORT;
                     }});
    table.push_back({"Register", PIM4_TYPE_REGISTER,
                     Build(PIM4_TYPE_REGISTER, [](pim4WriterT *w) { pim4RegisterBuild(w, 1, 0, data, sizeof data); }),
                     [](const uint8_t *b, uint32_t l) {
                         pim4RegisterT r{};
                         const pim4MsgStatusT s = pim4RegisterParse(b, l, &r);
                         if (s != PIM4_MSG_OK)
                             return s;
                         return r.border == 1 && r.null == 0 && r.source == kSource && r.group == kGroup &&
                                        r.innerLength == 28
                                    ? s
                                    : PIM4_MSG_BAD_TYPE;
                     }});
    table.push_back({"NullRegister", PIM4_TYPE_REGISTER, NullRegister(), [](const uint8_t *b, uint32_t l) {
                         pim4RegisterT r{};
                         const pim4MsgStatusT s = pim4RegisterParse(b, l, &r);
                         if (s != PIM4_MSG_OK)
                             return s;
                         return r.null == 1 && r.innerLength == 20 && ipChecksum(r.inner, 20) == 0 &&
                                        r.source == kSource && r.group == kGroup
                                    ? s
                                    : PIM4_MSG_BAD_TYPE;
                     }});
    table.push_back({"RegisterStop", PIM4_TYPE_REGISTER_STOP,
                     Build(PIM4_TYPE_REGISTER_STOP, [](pim4WriterT *w) { pim4RegisterStopBuild(w, kGroup, 0); }),
                     [](const uint8_t *b, uint32_t l) {
                         pim4RegisterStopT r{};
                         const pim4MsgStatusT s = pim4RegisterStopParse(b, l, &r);
                         if (s != PIM4_MSG_OK)
                             return s;
                         return r.group.group == kGroup && r.group.maskLength == 32 && r.source == 0
                                    ? s
                                    : PIM4_MSG_BAD_TYPE;
                     }});
    table.push_back({"JoinPrune", PIM4_TYPE_JOIN_PRUNE,
                     Build(PIM4_TYPE_JOIN_PRUNE, [](pim4WriterT *w) {
                         pim4JPMsgStart(w, kUpstream, 210);
                         pim4JPGroupAdd(w, kGroup, 32, 2);
                         pim4JPSourceAdd(w, kRp, 1, 1);
                         pim4JPSourceAdd(w, kSource, 0, 0);
                     }),
                     [](const uint8_t *b, uint32_t l) {
                         JPSeen seen;
                         pim4JPHeaderT h{};
                         const pim4MsgStatusT s = pim4JoinPruneParse(b, l, &h, JPWalk(&seen));
                         if (s != PIM4_MSG_OK)
                             return s;
                         return seen.forms.size() == 2 && seen.forms[1] == PIM4_JP_FORM_SG ? s : PIM4_MSG_BAD_TYPE;
                     }});
    table.push_back({"Bootstrap", PIM4_TYPE_BOOTSTRAP,
                     Build(PIM4_TYPE_BOOTSTRAP, [](pim4WriterT *w) {
                         pim4BsmHeaderBuild(w, &bsmSent);
                         pim4BsmGroupAdd(w, PIM4_ALL_GROUPS, 4, 2, 2);
                         pim4BsmRpAdd(w, kRp, 150, 192);
                         pim4BsmRpAdd(w, kUpstream, 0, 1);
                     }),
                     [](const uint8_t *b, uint32_t l) {
                         struct Seen {
                             uint32_t groups = 0;
                             std::vector<pim4BsmRpT> rps;
                         } seen;
                         pim4BsmWalkT walk{&seen,
                                           [](void *c, const pim4BsmGroupT *g) -> uint32_t {
                                               static_cast<Seen *>(c)->groups += g->rpCount == 2;
                                               return 0;
                                           },
                                           [](void *c, const pim4BsmGroupT *, const pim4BsmRpT *rp) -> uint32_t {
                                               static_cast<Seen *>(c)->rps.push_back(*rp);
                                               return 0;
                                           }};
                         pim4BsmHeaderT h{};
                         const pim4MsgStatusT s = pim4BootstrapParse(b, l, &h, &walk);
                         if (s != PIM4_MSG_OK)
                             return s;
                         return h.fragmentTag == 0xBEEF && h.hashMaskLength == 30 && h.bsr == kRp &&
                                        seen.groups == 1 && seen.rps.size() == 2 && seen.rps[1].holdtime == 1 &&
                                        seen.rps[0].priority == 192
                                    ? s
                                    : PIM4_MSG_BAD_TYPE;
                     }});
    table.push_back({"Assert", PIM4_TYPE_ASSERT,
                     Build(PIM4_TYPE_ASSERT, [](pim4WriterT *w) { pim4AssertBuild(w, &assertSent); }),
                     [](const uint8_t *b, uint32_t l) {
                         pim4AssertT a{};
                         const pim4MsgStatusT s = pim4AssertParse(b, l, &a);
                         if (s != PIM4_MSG_OK)
                             return s;
                         return std::memcmp(&a, &assertSent, sizeof a) == 0 ? s : PIM4_MSG_BAD_TYPE;
                     }});
    for (uint32_t type : {PIM4_TYPE_GRAFT, PIM4_TYPE_GRAFT_ACK}) {
        table.push_back({pim4MsgTypeName(type), type,
                         Build(type, [](pim4WriterT *w) { pim4GraftBuild(w, kUpstream, kGroup, kSource); }),
                         [](const uint8_t *b, uint32_t l) {
                             JPSeen seen;
                             pim4JPHeaderT h{};
                             const pim4MsgStatusT s = pim4GraftParse(b, l, &h, JPWalk(&seen));
                             if (s != PIM4_MSG_OK)
                                 return s;
                             return l == 30 && h.upstream == kUpstream && seen.forms.size() == 1 &&
                                            seen.forms[0] == PIM4_JP_FORM_SG
                                        ? s
                                        : PIM4_MSG_BAD_TYPE;
                         }});
    }
    table.push_back({"CRPAdv", PIM4_TYPE_C_RP_ADV,
                     Build(PIM4_TYPE_C_RP_ADV, [](pim4WriterT *w) {
                         const pim4CRPAdvT adv{0, 192, 150, kRp};
                         pim4CRPAdvBuild(w, &adv);
                         pim4CRPAdvPrefixAdd(w, Ip(239, 0, 0, 0), 8);
                         pim4CRPAdvPrefixAdd(w, Ip(232, 0, 0, 0), 8);
                     }),
                     [](const uint8_t *b, uint32_t l) {
                         pim4CRPAdvT adv{};
                         const pim4MsgStatusT s = pim4CRPAdvParse(b, l, &adv, nullptr, NoStop);
                         if (s != PIM4_MSG_OK)
                             return s;
                         return adv.prefixCount == 2 && adv.rp == kRp ? s : PIM4_MSG_BAD_TYPE;
                     }});
    table.push_back({"StateRefresh", PIM4_TYPE_STATE_REFRESH,
                     Build(PIM4_TYPE_STATE_REFRESH, [](pim4WriterT *w) { pim4StateRefreshBuild(w, &refreshSent); }),
                     [](const uint8_t *b, uint32_t l) {
                         pim4StateRefreshT r{};
                         const pim4MsgStatusT s = pim4StateRefreshParse(b, l, &r);
                         if (s != PIM4_MSG_OK)
                             return s;
                         return std::memcmp(&r, &refreshSent, sizeof r) == 0 ? s : PIM4_MSG_BAD_TYPE;
                     }});
    return table;
}

TEST(Pim4MsgRoundTrip, EveryTypeReadsBackAsBuiltAndEveryTruncationIsRefused)
{
    for (const RoundTrip &row : Table()) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> body = Body(row.msg, row.type);
        EXPECT_EQ(row.parse(body.data(), static_cast<uint32_t>(body.size())), PIM4_MSG_OK);
        // Hello has no minimum and reads only whole options; every other
        // type cut short anywhere is refused.
        for (uint32_t cut = 0; cut < body.size(); ++cut) {
            std::unique_ptr<uint8_t[]> copy(new uint8_t[cut == 0 ? 1 : cut]);
            std::memcpy(copy.get(), body.data(), cut);
            const pim4MsgStatusT status = row.parse(copy.get(), cut);
            if (row.type != PIM4_TYPE_HELLO)
                EXPECT_NE(status, PIM4_MSG_OK) << "cut at " << cut;
        }
    }
}

TEST(Pim4MsgRegister, BodyWithoutWholeInnerAddressesIsShort)
{
    const uint8_t body[23] = {0x40};
    pim4RegisterT reg{};
    EXPECT_EQ(pim4RegisterParse(body, sizeof body, &reg), PIM4_MSG_SHORT);
    EXPECT_EQ(pim4RegisterParse(body, 4, &reg), PIM4_MSG_SHORT);
}

}  // namespace

namespace {

// Every fragment a bootstrap build sends, as parsed back: its header and,
// per group entry, (group, RP count, fragment RP count, RPs read).
struct BsmFragment {
    pim4BsmHeaderT header;
    uint32_t bodyLength;
    std::vector<std::array<uint32_t, 4>> groups;
};

uint32_t CollectFragment(void *context, const uint8_t *msg, uint32_t length)
{
    std::vector<uint8_t> copy(msg, msg + length);
    const std::vector<uint8_t> body = Body(copy, PIM4_TYPE_BOOTSTRAP);
    BsmFragment fragment{};
    fragment.bodyLength = static_cast<uint32_t>(body.size());
    pim4BsmWalkT walk{&fragment,
                      [](void *c, const pim4BsmGroupT *g) -> uint32_t {
                          static_cast<BsmFragment *>(c)->groups.push_back(
                              {g->group.group, g->rpCount, g->fragmentRpCount, 0});
                          return 0;
                      },
                      [](void *c, const pim4BsmGroupT *, const pim4BsmRpT *) -> uint32_t {
                          ++static_cast<BsmFragment *>(c)->groups.back()[3];
                          return 0;
                      }};
    EXPECT_EQ(pim4BootstrapParse(body.data(), static_cast<uint32_t>(body.size()), &fragment.header, &walk),
              PIM4_MSG_OK);
    static_cast<std::vector<BsmFragment> *>(context)->push_back(fragment);
    return 0;
}

}  // namespace

TEST(Pim4MsgBootstrap, RpSetTooBigForOnePacketLeavesInFragmentsOfAtMost1456Bytes)
{
    // Three prefixes of 60 RPs: 10 + 3 x (12 + 600) bytes, more than one packet.
    std::vector<pim4BsmRpT> rps;
    for (uint32_t r = 0; r < 60; ++r)
        rps.push_back({Ip(198, 18, 1, 1) + r, 150, 192});
    const pim4BsmPrefixT prefixes[] = {{Ip(224, 0, 0, 0), 4, 60, rps.data()},
                                       {Ip(239, 0, 0, 0), 8, 60, rps.data()},
                                       {Ip(232, 0, 0, 0), 8, 60, rps.data()}};
    const pim4BsmHeaderT header{0x1234, 30, 64, kRp};
    std::vector<uint8_t> buffer(PIM4_HDR_LEN + PIM4_BSM_BODY_MAX);
    std::vector<BsmFragment> sent;
    ASSERT_EQ(pim4BsmFragmentsBuild(&header, prefixes, 3, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                    &sent, CollectFragment),
              PIM4_MSG_OK);
    ASSERT_EQ(sent.size(), 2u);
    std::vector<uint32_t> rpsPerGroup(3, 0);
    for (const BsmFragment &f : sent) {
        EXPECT_EQ(f.header.fragmentTag, 0x1234u);
        EXPECT_EQ(f.header.bsr, kRp);
        EXPECT_LE(f.bodyLength, PIM4_BSM_BODY_MAX);
        for (const auto &g : f.groups) {
            EXPECT_EQ(g[1], 60u) << "each fragment gives the prefix's whole RP count";
            EXPECT_EQ(g[2], g[3]) << "the fragment RP count is what the fragment carries";
            for (uint32_t p = 0; p < 3; ++p)
                rpsPerGroup[p] += g[0] == prefixes[p].group ? g[3] : 0;
        }
    }
    EXPECT_EQ(sent[0].groups.back()[0], sent[1].groups.front()[0]) << "the split prefix is in both";
    EXPECT_EQ(rpsPerGroup, (std::vector<uint32_t>{60, 60, 60}));

    // An empty RP set is one fragment of just the header.
    sent.clear();
    EXPECT_EQ(pim4BsmFragmentsBuild(&header, nullptr, 0, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                    &sent, CollectFragment),
              PIM4_MSG_OK);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bodyLength, 10u);
}
