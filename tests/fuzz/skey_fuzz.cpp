// The one-time password calculator fed what SHOW SKEY and an EAP OTP request
// can hand it: byte 0 bit 0 chooses MD5 (else MD4), bytes 1-2 the sequence
// number (big-endian, so beyond 9999 too), and the rest is the seed and the
// pass phrase, split at the first NUL byte, each of any bytes and length in
// an allocation of exactly its size. skeyOtpCompute may read neither past its
// NUL nor write past the 30 bytes of its out text, and:
// - it answers exactly when the sequence number is at most 9999, the seed 1
//   to 16 letters and digits and the pass phrase at most 301 characters;
// - a refusal leaves out empty and the seed as it was;
// - an answer is six dictionary words of one to four upper-case letters
//   joined by single spaces, the seed lowered in place, and the same inputs
//   with the seed already lowered give the same words.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "skey.h"
#include "skeyint.h"

namespace {

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

std::unique_ptr<char[]> copy_f(const uint8_t *data, size_t length)
{
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';
    return text;
}

bool inDictionary_f(const std::string &word)
{
    for (const skeyWordT &cell : skeyDictionary_g)
        if (word == std::string(cell.data(), strnlen(cell.data(), cell.size())))
            return true;
    return false;
}

void wordsCheck_f(const char *out)
{
    const std::string text = out;
    require_f(text.size() < SKEY_OTP_TEXT_SIZE);
    size_t words = 0;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        require_f(!word.empty() && word.size() <= SKEY_WORD_LENGTH_MAX && inDictionary_f(word));
        ++words;
        at = end + 1;
    }
    require_f(words == SKEY_WORDS_PER_KEY);
}

bool acceptable_f(uint32_t sequence, const std::string &seed, size_t passLength)
{
    if (sequence > SKEY_SEQUENCE_MAX || seed.empty() || seed.size() > SKEY_SEED_LENGTH_MAX ||
        passLength > SKEY_PASS_PHRASE_LENGTH_MAX)
        return false;
    for (const char c : seed)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint32_t md5 = data[0] & 1;
    const uint32_t sequence = static_cast<uint32_t>(data[1]) << 8 | data[2];
    const uint8_t *rest = data + 3;
    const size_t restSize = size - 3;
    const auto *split = static_cast<const uint8_t *>(std::memchr(rest, 0, restSize));
    const size_t seedLength = split != nullptr ? static_cast<size_t>(split - rest) : restSize;
    const size_t passOffset = split != nullptr ? seedLength + 1 : restSize;
    std::unique_ptr<char[]> seed = copy_f(rest, seedLength);
    std::unique_ptr<char[]> passPhrase = copy_f(rest + passOffset, restSize - passOffset);
    const size_t passLength = std::strlen(passPhrase.get());
    const std::string typed = seed.get();

    std::unique_ptr<char[]> out(new char[SKEY_OTP_TEXT_SIZE]);
    std::memset(out.get(), 'x', SKEY_OTP_TEXT_SIZE);
    const char *answer = skeyOtpCompute(out.get(), sequence, seed.get(), passPhrase.get(), md5);
    require_f((answer != nullptr) == acceptable_f(sequence, typed, passLength));
    if (answer == nullptr) {
        require_f(out[0] == '\0' && typed == seed.get());
        return 0;
    }
    require_f(answer == out.get());
    wordsCheck_f(out.get());
    for (size_t index = 0; index < typed.size(); ++index)
        require_f(seed[index] == std::tolower(static_cast<unsigned char>(typed[index])));
    char again[SKEY_OTP_TEXT_SIZE];
    require_f(skeyOtpCompute(again, sequence, seed.get(), passPhrase.get(), md5) != nullptr);
    require_f(std::strcmp(again, out.get()) == 0);
    return 0;
}
