// Power cuts in a long run: the system test's rounds (boot in package mode,
// save files at the console, start more writes, cut the power at a random
// moment, boot once, check the powered-off image) over and over on one
// board, the kinds of cut taken in turn: SIGKILL of the launcher, SIGKILL
// of the kernel, "boardctl power-off". Reports the cuts survived (a clean
// `fsck.fat -n` and every saved file read back as saved), the files lost,
// how often a cut left a block rewrite to complete and what the boots'
// volume checks mended. Exit status 1 when any cut was not survived.
//
//   power_cut_bench [--cuts N] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "system_power_cut.h"

namespace {

constexpr uint32_t CUTS_DEFAULT = 120;
constexpr uint32_t CUTS_MAX = 10000;

struct totalsT {
    uint32_t cuts = 0;
    uint32_t survived = 0;
    uint32_t lostFiles = 0;
    uint32_t filesChecked = 0;
    uint32_t fsckUnclean = 0;
    uint32_t pending = 0;
    uint32_t completedByHost = 0;
    uint32_t completedByBoot = 0;
    uint32_t mended = 0;
};

bool Arguments(int argc, char **argv, uint32_t *cuts, uint32_t *seed)
{
    for (int index = 1; index + 1 < argc; index += 2) {
        const unsigned long value = std::strtoul(argv[index + 1], nullptr, 10);
        if (std::strcmp(argv[index], "--cuts") == 0 && value > 0 && value <= CUTS_MAX)
            *cuts = static_cast<uint32_t>(value);
        else if (std::strcmp(argv[index], "--seed") == 0)
            *seed = static_cast<uint32_t>(value);
        else
            return false;
    }
    return argc % 2 == 1;
}

void Count(const powerCutRoundT &found, totalsT *totals)
{
    ++totals->cuts;
    totals->survived += found.problems.empty() ? 1 : 0;
    totals->lostFiles += static_cast<uint32_t>(found.lostFiles.size());
    totals->filesChecked += found.filesChecked;
    totals->fsckUnclean += found.fsckClean ? 0 : 1;
    totals->pending += found.pending ? 1 : 0;
    totals->completedByHost += found.completedByHost ? 1 : 0;
    totals->completedByBoot += found.completedByBoot ? 1 : 0;
    totals->mended += found.mended.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    uint32_t cuts = CUTS_DEFAULT;
    uint32_t seed = std::random_device{}();
    if (!Arguments(argc, argv, &cuts, &seed)) {
        std::fprintf(stderr, "usage: power_cut_bench [--cuts N] [--seed S]\n");
        return 2;
    }
    std::string pattern = std::filesystem::temp_directory_path().string() + "/power-cut-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("power_cut_bench: mkdtemp");
        return 2;
    }
    powerCutBoardT board;
    board.directory = pattern;
    board.unitId = SystemUnitIdMake();
    std::mt19937 random(seed);
    constexpr powerCutT kinds[] = {powerCutT::LauncherKilled, powerCutT::KernelKilled,
                                   powerCutT::PowerOff};
    totalsT totals;
    std::printf("power_cut_bench: %u cuts, seed %u\n", cuts, seed);
    for (uint32_t round = 0; round < cuts; ++round) {
        const powerCutT kind = kinds[round % std::size(kinds)];
        const powerCutRoundT found = PowerCutRound(board, kind, random);
        Count(found, &totals);
        std::printf("cut %3u (%s): %s%s%s%s\n", round + 1, PowerCutName(kind),
                    found.problems.empty() ? "survived" : "NOT SURVIVED",
                    found.pending ? ", a rewrite was pending" : "",
                    found.mended.empty() ? "" : "; boot: ", found.mended.c_str());
        for (const std::string &problem : found.problems)
            std::printf("    %s\n", problem.c_str());
        std::fflush(stdout);
    }
    SystemUnitKill(board.unitId);
    std::filesystem::remove_all(board.directory);
    std::printf("\ncuts survived: %u of %u (%.1f %%)\n", totals.survived, totals.cuts,
                100.0 * totals.survived / totals.cuts);
    std::printf("files lost: %u of %u read back\n", totals.lostFiles, totals.filesChecked);
    std::printf("fsck.fat -n unclean after the recovery boot: %u\n", totals.fsckUnclean);
    std::printf("rewrites pending after the cut: %u (completed by quillon-files %u, by the "
                "boot %u)\n",
                totals.pending, totals.completedByHost, totals.completedByBoot);
    std::printf("boots whose volume check mended faults: %u\n", totals.mended);
    return totals.survived == totals.cuts ? 0 : 1;
}
