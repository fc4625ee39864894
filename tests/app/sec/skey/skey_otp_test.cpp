// The one-time password calculator: the published verification vectors of
// RFC 2289 (MD4 and MD5), the seed lowered in place, 7-bit characters, and
// every input it refuses with an empty out text and the seed untouched.
#include <gtest/gtest.h>

#include <string>

#include "skey.h"
#include "skeyint.h"

namespace {

std::string Compute(uint32_t sequence, std::string seed, const std::string &passPhrase, uint32_t md5)
{
    char out[SKEY_OTP_TEXT_SIZE];
    std::fill(std::begin(out), std::end(out), 'x');
    const std::string given = seed;
    const char *answer = skeyOtpCompute(out, sequence, seed.data(), passPhrase.c_str(), md5);
    if (answer == nullptr) {
        EXPECT_EQ(out[0], '\0');
        EXPECT_EQ(seed, given) << "a refused seed is left as given";
        return "(none)";
    }
    EXPECT_EQ(answer, out);
    return out;
}

TEST(SkeyOtp, Rfc2289VerificationVectors)
{
    const struct {
        const char *passPhrase;
        const char *seed;
        uint32_t sequence;
        uint32_t md5;
        const char *words;
    } cases[] = {
        {"This is a test.", "TeSt", 0, 0, "ROME MUG FRED SCAN LIVE LACE"},
        {"This is a test.", "TeSt", 1, 0, "CARD SAD MINI RYE COL KIN"},
        {"This is a test.", "TeSt", 99, 0, "NOTE OUT IBIS SINK NAVE MODE"},
        {"AbCdEfGhIjK", "alpha1", 0, 0, "AWAY SEN ROOK SALT LICE MAP"},
        {"AbCdEfGhIjK", "alpha1", 1, 0, "CHEW GRIM WU HANG BUCK SAID"},
        {"AbCdEfGhIjK", "alpha1", 99, 0, "ROIL FREE COG HUNK WAIT COCA"},
        {"OTP's are good", "correct", 0, 0, "FOOL STEM DONE TOOL BECK NILE"},
        {"OTP's are good", "correct", 1, 0, "GIST AMOS MOOT AIDS FOOD SEEM"},
        {"OTP's are good", "correct", 99, 0, "TAG SLOW NOV MIN WOOL KENO"},
        {"This is a test.", "TeSt", 0, 1, "INCH SEA ANNE LONG AHEM TOUR"},
        {"This is a test.", "TeSt", 1, 1, "EASE OIL FUM CURE AWRY AVIS"},
        {"This is a test.", "TeSt", 99, 1, "BAIL TUFT BITS GANG CHEF THY"},
        {"AbCdEfGhIjK", "alpha1", 0, 1, "FULL PEW DOWN ONCE MORT ARC"},
        {"AbCdEfGhIjK", "alpha1", 1, 1, "FACT HOOF AT FIST SITE KENT"},
        {"AbCdEfGhIjK", "alpha1", 99, 1, "BODE HOP JAKE STOW JUT RAP"},
        {"OTP's are good", "correct", 0, 1, "ULAN NEW ARMY FUSE SUIT EYED"},
        {"OTP's are good", "correct", 1, 1, "SKIM CULT LOB SLAM POE HOWL"},
        {"OTP's are good", "correct", 99, 1, "LONG IVY JULY AJAR BOND LEE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Compute(c.sequence, c.seed, c.passPhrase, c.md5), c.words)
            << (c.md5 ? "md5 " : "md4 ") << c.sequence << ' ' << c.seed << " \"" << c.passPhrase << '"';
}

TEST(SkeyOtp, SeedIsLoweredInPlaceAndCharactersAreSevenBit)
{
    char seed[] = "TeSt";
    char out[SKEY_OTP_TEXT_SIZE];
    ASSERT_NE(skeyOtpCompute(out, 0, seed, "This is a test.", 1), nullptr);
    EXPECT_STREQ(seed, "test");
    // The top bit of every character is cleared before hashing.
    EXPECT_EQ(Compute(99, "alpha1", "AbCdEfGhIj\xCB", 1), "BODE HOP JAKE STOW JUT RAP");
}

// The bounds hold and everything beyond them is refused: never computed
// with a truncated or overlong value.
TEST(SkeyOtp, RefusedInputsGiveNone)
{
    const std::string phrase = "A_Valid_Pass_Phrase";
    const std::string longest(SKEY_PASS_PHRASE_LENGTH_MAX, 'p');
    EXPECT_NE(Compute(SKEY_SEQUENCE_MAX, "a", phrase, 1), "(none)");
    EXPECT_NE(Compute(1, std::string(SKEY_SEED_LENGTH_MAX, '9'), longest, 0), "(none)");
    EXPECT_NE(Compute(1, "seed", "", 1), "(none)");
    const struct {
        uint32_t sequence;
        std::string seed;
        std::string passPhrase;
    } refused[] = {
        {SKEY_SEQUENCE_MAX + 1, "seed", phrase},
        {0xFFFFFFFF, "seed", phrase},
        {1, "", phrase},
        {1, std::string(SKEY_SEED_LENGTH_MAX + 1, 'a'), phrase},
        {1, "ab-12", phrase},
        {1, "ab 12", phrase},
        {1, "seed\xE9", phrase},
        {1, "SEED", longest + "p"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(Compute(c.sequence, c.seed, c.passPhrase, 1), "(none)")
            << c.sequence << " \"" << c.seed << "\" of " << c.passPhrase.size();
    char out[SKEY_OTP_TEXT_SIZE];
    EXPECT_EQ(skeyOtpCompute(out, 1, nullptr, "pass phrase", 1), nullptr);
    char seed[] = "seed";
    EXPECT_EQ(skeyOtpCompute(out, 1, seed, nullptr, 1), nullptr);
    EXPECT_EQ(skeyOtpCompute(nullptr, 1, seed, "pass phrase", 1), nullptr);
}

}  // namespace
