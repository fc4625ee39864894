// The module table's orders: application start calls exactly the filled
// initialisers in the init order, and the configuration order holds the
// modules that write twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "module_init_order.h"
#include "sysmod.h"

namespace {

std::vector<uint32_t> called_g;
std::vector<uint32_t> observed_g;

template <uint32_t id>
void Record()
{
    called_g.push_back(id);
}

// A table whose every slot has a recorder of its own id.
template <size_t... ids>
std::array<moduleEntryT, MODULE_COUNT> RecorderTable(std::index_sequence<ids...>)
{
    return {moduleEntryT{Record<ids>, nullptr, nullptr, nullptr, nullptr, nullptr}...};
}

// The modules that have an initialiser.
constexpr uint32_t withInitialiser[] = {5,  18, 22, 23, 33, 34, 35, 36, 39, 40, 43,  45,  47,  48,
                                        50, 51, 53, 54, 56, 57, 58, 59, 66, 69, 70,  73,  75,  76,
                                        78, 83, 84, 86, 87, 88, 89, 91, 92, 93, 95,  96,  97,  98,
                                        99, 100, 103, 105, 108, 111, 112, 117, 118, 120, 122, 124, 136};

TEST(ModuleOrder, ApplicationStartCallsTheFilledInitialisersInTheInitOrder)
{
    std::array<moduleEntryT, MODULE_COUNT> table =
        RecorderTable(std::make_index_sequence<MODULE_COUNT>());
    for (uint32_t id = 0; id < MODULE_COUNT; ++id)
        if (std::find(std::begin(withInitialiser), std::end(withInitialiser), id) ==
            std::end(withInitialiser))
            table[id].initialiser = nullptr;
    called_g.clear();
    observed_g.clear();
    // The observer hears of each module after its initialiser ran.
    moduleInitialisersRun(table.data(), [](uint32_t module) {
        EXPECT_EQ(called_g.size(), observed_g.size() + 1);
        observed_g.push_back(module);
    });
    EXPECT_EQ(observed_g, called_g);
    EXPECT_EQ(called_g, std::vector<uint32_t>(std::begin(MODULES_INITIALISED_IN_ORDER),
                                              std::end(MODULES_INITIALISED_IN_ORDER)));
}

TEST(ModuleOrder, ListsEndInZeroAndNameEveryIdOnceOrAsTheirPassesSay)
{
    EXPECT_EQ(moduleInitOrder_g[MODULE_INIT_ORDER_LENGTH], 0u);
    EXPECT_EQ(moduleConfigOrder_g[MODULE_CONFIG_ORDER_LENGTH], 0u);
    EXPECT_EQ(std::count(moduleInitOrder_g, moduleInitOrder_g + MODULE_INIT_ORDER_LENGTH, 0u), 0);
    std::vector<uint32_t> twice;
    for (uint32_t id = 1; id < MODULE_COUNT; ++id) {
        EXPECT_LE(std::count(moduleInitOrder_g, moduleInitOrder_g + MODULE_INIT_ORDER_LENGTH, id),
                  1)
            << id;
        if (std::count(moduleConfigOrder_g, moduleConfigOrder_g + MODULE_CONFIG_ORDER_LENGTH, id) ==
            2)
            twice.push_back(id);
    }
    EXPECT_EQ(twice, (std::vector<uint32_t>{3, 70, 87, 89, 91, 92, 102}));
    const char *name = "unchanged";
    EXPECT_FALSE(moduleShortNameGet(&name, MODULE_COUNT));
    EXPECT_EQ(name, nullptr);
}

}  // namespace
