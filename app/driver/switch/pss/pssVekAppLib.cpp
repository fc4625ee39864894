// The library initialisation: the kit's feature libraries, switched on one
// by one in a fixed order as the library record's flags ask.
#include <cstring>
#include <span>

#include "pssVekAppInt.h"

namespace {

using L = kitLibraryT;

// Device groups of the policy-rule library, by the first device's id.
constexpr std::array<uint16_t, 15> GROUP_1{0xEF,  0xE7,  0xF7,  0xE1,  0xF1,  0xD7,  0xD1, 0x1D7,
                                           0x1D1, 0x121, 0x111, 0x151, 0x125, 0x115, 0x155};
constexpr std::array<uint16_t, 6> GROUP_2{0x1A0, 0x180, 0x1D0, 0xA0, 0x90, 0xD0};
constexpr std::array<uint16_t, 11> GROUP_3{0xD814, 0xD80C, 0xD804, 0xD810, 0xD808, 0xD800,
                                           0xD84E, 0xD84C, 0xD854, 0xD806, 0xD813};
constexpr std::array<uint16_t, 6> GROUP_4{0x121, 0x111, 0x151, 0x125, 0x115, 0x155};
constexpr uint32_t BRIDGE_THIRD_ARG = 10;

class libInitT {
  public:
    explicit libInitT(const vekAppLibParamsT &params) : w_(params.words) {}

    // A flag counts only when it is exactly 1.
    bool on(uint32_t word) const { return w_[word] == 1; }
    uint32_t word(uint32_t index) const { return w_[index]; }
    uint32_t firstHalf(uint32_t index) const
    {
        uint16_t half = 0;
        std::memcpy(&half, &w_[index], sizeof(half));
        return half;
    }
    // Initialises the library when its flag is on; the first failure sticks.
    void run(uint32_t flagWord, L library, std::span<const uint32_t> args)
    {
        if (status_ == GT_OK && on(flagWord))
            status_ = coreLibraryInit(library, args);
    }
    void run(uint32_t flagWord, L library) { run(flagWord, library, {}); }
    void run(uint32_t flagWord, L library, std::initializer_list<uint32_t> args)
    {
        run(flagWord, library, std::span<const uint32_t>(args.begin(), args.size()));
    }
    std::span<const uint32_t> words(uint32_t first, uint32_t count) const { return {&w_[first], count}; }
    GT_STATUS status() const { return status_; }
    void fail(GT_STATUS status) { status_ = status; }

  private:
    const std::array<uint32_t, 45> &w_;
    GT_STATUS status_ = GT_OK;
};

void bridge_f(libInitT &init)
{
    if (init.status() != GT_OK || !init.on(2))
        return;
    const uint32_t first = init.word(5);
    coreLibraryInit(L::Bridge, {&first, 1});
    const std::array<uint32_t, 2> second{init.word(3), init.word(4)};
    const GT_STATUS status = coreLibraryInit(L::Bridge, second);
    if (status != GT_OK) {
        init.fail(status);
        return;
    }
    const uint32_t third = BRIDGE_THIRD_ARG;
    coreLibraryInit(L::Bridge, {&third, 1});
}

void policyRule_f(libInitT &init, uint16_t id)
{
    const bool group3 = vekAppIdInGroup(GROUP_3, id);
    const bool grouped = vekAppIdInGroup(GROUP_1, id) || vekAppIdInGroup(GROUP_2, id) || group3 || vekAppIdInGroup(GROUP_4, id);
    if (!grouped || init.status() != GT_OK || !init.on(28))
        return;
    if (group3) {
        std::array<uint32_t, 11> args{};
        const std::span<const uint32_t> head = init.words(29, 7);
        const std::span<const uint32_t> tail = init.words(38, 4);
        std::copy(head.begin(), head.end(), args.begin());
        std::copy(tail.begin(), tail.end(), args.begin() + head.size());
        init.fail(coreLibraryInit(L::PolicyRule, args));
    } else {
        init.fail(coreLibraryInit(L::PolicyRule, init.words(31, 11)));
    }
}

}  // namespace

GT_STATUS vekAppLibInit(const vekAppLibParamsT *params)
{
    if (params == nullptr)
        return GT_FAIL;
    libInitT init(*params);
    coreLibraryInit(L::Api, {});
    init.run(27, L::Trunk);
    init.run(25, L::Lib9);
    bridge_f(init);
    init.run(7, L::Lib3);
    init.run(8, L::Lib4);
    init.run(22, L::Lib8, init.words(23, 2));
    const std::array<uint32_t, 3> lif{init.word(15), init.word(16), init.word(17)};
    init.run(14, L::LogicalInterface, lif);
    init.run(10, L::Ipv4Interface);
    init.run(11, L::Lib5);
    init.run(0, L::Lib1, {init.firstHalf(1)});
    const uint16_t id = vekAppFirstDeviceId();
    init.run(6, L::Lib2);
    policyRule_f(init, id);
    init.run(42, L::PolicyEngineAction, init.words(43, 1));
    init.run(26, L::TrafficConditioner);
    init.run(12, L::Lib6);
    init.run(13, L::Lib7);
    init.run(18, L::Mirroring);
    init.run(44, L::Lib10, {0, 1, 0});
    if (init.status() == GT_OK && vekAppIdInGroup(GROUP_2, id))
        init.fail(coreLibraryInit(L::PolicyGroupB, {}));
    return init.status();
}
