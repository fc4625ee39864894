// The ENCO test's blocks: the built-in text, its padding to whole cipher
// blocks with the engine's check byte, and the check of a decoded block.
#include <algorithm>
#include <array>

#include "encostac.h"
#include "tmenco.h"

namespace {

constexpr uint32_t PAD_MIN = 2;   // the padding's length byte and the check byte
constexpr char TEXT_FIRST = '!';
constexpr char TEXT_LAST = '~';

// The printable characters from '!' to '~' over and over: no character is
// the same as the one before it, so a block shifted or cut shows.
constexpr std::array<char, TM_ENCO_TEXT_LENGTH> text_f = [] {
    std::array<char, TM_ENCO_TEXT_LENGTH> text{};
    constexpr uint32_t span = TEXT_LAST - TEXT_FIRST + 1;
    for (uint32_t i = 0; i < TM_ENCO_TEXT_LENGTH; ++i)
        text[i] = static_cast<char>(TEXT_FIRST + i % span);
    return text;
}();

}  // namespace

std::string_view tmEncoText()
{
    return {text_f.data(), text_f.size()};
}

uint32_t tmEncoPaddedLength(uint32_t textLength)
{
    uint32_t pad = TM_ENCO_BLOCK - textLength % TM_ENCO_BLOCK;
    if (pad < PAD_MIN)
        pad += TM_ENCO_BLOCK;
    return textLength + pad;
}

uint32_t tmEncoPad(std::span<uint8_t> block, uint32_t textLength)
{
    if (textLength > block.size())
        return 0;
    const uint32_t padded = tmEncoPaddedLength(textLength);
    if (padded > block.size())
        return 0;
    std::fill(block.begin() + textLength, block.begin() + padded - PAD_MIN, uint8_t{0});
    block[padded - 2] = static_cast<uint8_t>(padded - textLength);
    block[padded - 1] = encoStacXor8(block.data(), padded - 1);
    return padded;
}

uint32_t tmEncoBlockCheck(std::span<const uint8_t> block, std::string_view sent)
{
    const uint32_t length = static_cast<uint32_t>(block.size());
    if (length < PAD_MIN || length != tmEncoPaddedLength(static_cast<uint32_t>(sent.size())))
        return TM_RX_WRONG_CONTENTS;
    if (block[length - 1] != encoStacXor8(block.data(), length - 1))
        return TM_RX_WRONG_CONTENTS;
    const uint32_t pad = block[length - 2];
    if (pad != length - sent.size())
        return TM_RX_WRONG_CONTENTS;
    const auto text = block.first(sent.size());
    const auto zeros = block.subspan(sent.size(), pad - PAD_MIN);
    if (!std::all_of(zeros.begin(), zeros.end(), [](uint8_t byte) { return byte == 0; }))
        return TM_RX_WRONG_CONTENTS;
    return std::equal(text.begin(), text.end(), sent.begin(),
                      [](uint8_t byte, char expected) { return byte == static_cast<uint8_t>(expected); })
               ? TM_RX_GOOD
               : TM_RX_WRONG_CONTENTS;
}
