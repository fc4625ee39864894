// SHOW PIM ROUTE over the sparse-mode tree a downstream router's Join
// makes: the (*,G) toward the static RP with its RPF neighbour, interface
// and the joined interface, the (S,G) of the joined source and its
// (S,G,rpt).
#include <string>

#include "pim4cmd.h"
#include "pim_tree_fixture.h"

namespace {

constexpr utlPrintHandleT OUT = 0x1F30;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class pimTibShowTest : public pimTreeTest {};

TEST_F(pimTibShowTest, StarGAndSGEntriesWithTheirRpfAndOutputInterfaces)
{
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(OUT);
    const uint32_t downstream = Peer(down_, 3);
    ASSERT_NE(Neighbour(down_, downstream, Forever()), nullptr);
    JoinPrune(down_, downstream, down_->address, {{TREE_GROUP, 32, {{TREE_RP, WR}, {Source(5), 0}}, {}}});
    ASSERT_NE(pim4SGListFindByIP(Source(5), TREE_GROUP), nullptr);

    pim4ShowTib(OUT);
    const std::string tib = utlPrintCaptureTake(OUT);
    utlPrintCaptureSet(false);
    EXPECT_TRUE(Has(tib, "Group ............................ 239.2.2.2\r\n"
                         "  Type ........................... (*,G)\r\n"
                         "    RP Address ................... 198.18.99.1\r\n"
                         "    RPF Neighbour to RP .......... 198.18.10.2\r\n"
                         "    RPF Interface to RP .......... vlan10\r\n"))
        << tib;
    EXPECT_TRUE(Has(tib, "    Immediate output interfaces .. vlan20\r\n  Type ........................... (S,G)\r\n"))
        << tib;
    EXPECT_TRUE(Has(tib, "  Type ........................... (S,G)\r\n"
                         "    Source ....................... 198.18.50.5\r\n"
                         "    RPF Neighbour to Src ......... 198.18.10.2\r\n"
                         "    RPF Interface to Src ......... vlan10\r\n"))
        << tib;
    EXPECT_TRUE(Has(tib, "    Inherited output interfaces .. vlan20\r\n"
                         "    Immediate output interfaces .. vlan20\r\n"
                         "  Type ........................... (S,G,rpt)\r\n"
                         "    Source ....................... 198.18.50.5\r\n"
                         "    RP Address ................... 198.18.99.1\r\n"
                         "    RPF Neighbour to RP .......... 198.18.10.2\r\n"
                         "    RPF Interface to RP .......... vlan10\r\n"))
        << tib;
    EXPECT_FALSE(Has(tib, "PIM4 Sparse Mode Tree Information Base\r\n" + std::string(79, '-') + "\r\n\r\nInfo")) << tib;
}

}  // namespace
