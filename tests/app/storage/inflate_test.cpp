// DEFLATE decoding: zlib output at every level and strategy decodes to the original bytes,
// hand-made streams pin down the lenient rules, and damaged streams decode exactly as the
// plain reference decoder says.

#include "app/storage/inflate.h"

#include "referenceinflate.h"
#include "ziptestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using ks::app::inflate;

// Writes a DEFLATE stream: plain values least significant bit first, Huffman codes most
// significant bit first.
class BitWriter
{
public:
    BitWriter& bits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
        return *this;
    }
    BitWriter& code(std::uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1);
        return *this;
    }
    BitWriter& align()
    {
        while (used_ != 0)
            bit(0);
        return *this;
    }
    BitWriter& bytes(const QByteArray& data)
    {
        align();
        out_.append(data);
        return *this;
    }
    // A symbol of the fixed literal/length code.
    BitWriter& fixed(int symbol)
    {
        if (symbol < 144)
            return code(0x30 + symbol, 8);
        if (symbol < 256)
            return code(0x190 + symbol - 144, 9);
        if (symbol < 280)
            return code(symbol - 256, 7);
        return code(0xC0 + symbol - 280, 8);
    }
    BitWriter& literals(const char* text)
    {
        for (const char* p = text; *p; ++p)
            fixed(static_cast<unsigned char>(*p));
        return *this;
    }
    BitWriter& distance(int symbol) { return code(std::uint32_t(symbol), 5); }
    QByteArray data() const { return out_; }
    qsizetype bitCount() const { return (out_.size() - (used_ ? 1 : 0)) * 8 + used_; }

private:
    void bit(std::uint32_t value)
    {
        if (used_ == 0)
            out_.append('\0');
        out_.back() = char(out_.back() | (value << used_));
        used_ = (used_ + 1) % 8;
    }
    QByteArray out_;
    int used_ = 0;
};

BitWriter storedHeader(bool last, std::uint16_t length, std::uint16_t complement)
{
    BitWriter writer;
    writer.bits(last ? 1 : 0, 1).bits(0, 2).align().bits(length, 16).bits(complement, 16);
    return writer;
}

// "abcdef", then a match of length 227 (symbol 284, five extra bits 0) at distance 5
// (symbol 4, one extra bit 0), then the end of the block.
BitWriter longMatchStream()
{
    BitWriter writer;
    writer.bits(1, 1).bits(1, 2).literals("abcdef").fixed(284).bits(0, 5).distance(4).bits(0, 1);
    return writer;
}

QByteArray longMatchOutput()
{
    QByteArray out = "abcdef";
    for (int i = 0; i < 227; ++i)
        out.append(out.at(out.size() - 5));
    return out;
}

// A dynamic block whose code-length sequence opens with repeat code 16 (no previous length,
// so it repeats 0). Literal 'A' and end-of-block get one-bit codes; the data is "AAA".
QByteArray repeatFirstDynamicBlock()
{
    BitWriter w;
    w.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(14, 4);
    // Code-length code lengths in transmission order 16, 17, 18, 0, 8, ..., 1.
    const int order[18] = {2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    for (int length : order)
        w.bits(std::uint32_t(length), 3);
    // Codes: 18 -> 0, 1 -> 10, 16 -> 11.
    w.code(3, 2).bits(3, 2);   // 16: six times the previous length (none yet: 0)
    w.code(0, 1).bits(48, 7);  // 18: 59 zeros, up to symbol 64
    w.code(2, 2);              // 'A' (65) has length 1
    w.code(0, 1).bits(127, 7); // 18: 138 zeros
    w.code(0, 1).bits(41, 7);  // 18: 52 zeros, up to symbol 255
    w.code(2, 2);              // end of block has length 1
    w.code(2, 2);              // distance 0 has length 1
    w.code(0, 1).code(0, 1).code(0, 1).code(1, 1);
    return w.data();
}

struct HandMadeCase
{
    const char* label;
    std::function<QByteArray()> stream;
    int maxOutput;
    QByteArray expected;
};

class InflateHandMade : public testing::TestWithParam<HandMadeCase>
{
};

TEST_P(InflateHandMade, DecodesAsExpected)
{
    const HandMadeCase& row = GetParam();
    const QByteArray stream = row.stream();
    EXPECT_EQ(inflate(stream, row.maxOutput), row.expected);
    EXPECT_EQ(ks::test::referenceInflate(stream, row.maxOutput), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Inflate, InflateHandMade,
    testing::Values(
        HandMadeCase{"empty input", [] { return QByteArray(); }, 100, ""},
        HandMadeCase{"no room for output",
                     [] { return storedHeader(true, 5, 0xFFFA).bytes("hello").data(); }, 0, ""},
        HandMadeCase{"stored block",
                     [] { return storedHeader(true, 5, 0xFFFA).bytes("hello").data(); }, 100,
                     "hello"},
        HandMadeCase{"stored block whose NLEN is not the complement",
                     [] { return storedHeader(true, 5, 0x1234).bytes("hello").data(); }, 100,
                     "hello"},
        HandMadeCase{"stored block cut short keeps what arrived",
                     [] { return storedHeader(true, 10, 0xFFF5).bytes("hell").data(); }, 100,
                     "hell"},
        HandMadeCase{"stored block stopped by the output limit",
                     [] { return storedHeader(true, 11, 0xFFF4).bytes("hello world").data(); }, 5,
                     "hello"},
        HandMadeCase{"a stored block, then a fixed one",
                     [] {
                         BitWriter w = storedHeader(false, 2, 0xFFFD).bytes("hi");
                         return w.bits(1, 1).bits(1, 2).literals("x").fixed(256).data();
                     },
                     100, "hix"},
        HandMadeCase{"a reserved block type ends decoding",
                     [] {
                         BitWriter w = storedHeader(false, 2, 0xFFFD).bytes("hi");
                         return w.bits(1, 1).bits(3, 2).bits(0xFF, 8).data();
                     },
                     100, "hi"},
        HandMadeCase{"overlapping copy at distance 1",
                     [] {
                         BitWriter w;
                         return w.bits(1, 1).bits(1, 2).literals("a").fixed(259).distance(0)
                             .fixed(256).data();
                     },
                     100, "aaaaaa"},
        HandMadeCase{"overlapping copy at distance 2",
                     [] {
                         BitWriter w;
                         return w.bits(1, 1).bits(1, 2).literals("ab").fixed(260).distance(1)
                             .fixed(256).data();
                     },
                     100, "abababab"},
        HandMadeCase{"a match stopped by the output limit",
                     [] {
                         BitWriter w;
                         return w.bits(1, 1).bits(1, 2).literals("a").fixed(264).distance(0)
                             .fixed(256).data();
                     },
                     4, "aaaa"},
        HandMadeCase{"a distance beyond the output ends decoding",
                     [] {
                         BitWriter w;
                         return w.bits(1, 1).bits(1, 2).literals("ab").fixed(257).distance(2)
                             .literals("z").fixed(256).data();
                     },
                     100, "ab"},
        HandMadeCase{"the same pair with a distance inside the output",
                     [] {
                         BitWriter w;
                         return w.bits(1, 1).bits(1, 2).literals("ab").fixed(257).distance(1)
                             .literals("z").fixed(256).data();
                     },
                     100, "ababaz"},
        HandMadeCase{"a long match with extra bits",
                     [] { return longMatchStream().fixed(256).data(); }, 1000, longMatchOutput()},
        HandMadeCase{"a stream cut inside a pair's extra bits keeps the output before it",
                     [] {
                         const BitWriter w = longMatchStream();
                         // Drop the byte holding the pair's last extra bit.
                         return w.data().left((w.bitCount() - 1) / 8);
                     },
                     1000, "abcdef"},
        HandMadeCase{"a missing end-of-block keeps the literals",
                     [] {
                         BitWriter w;
                         return w.bits(1, 1).bits(1, 2).literals("xyz").data();
                     },
                     100, "xyz"},
        HandMadeCase{"repeat code 16 before any length repeats 0", repeatFirstDynamicBlock, 100,
                     "AAA"}),
    [](const testing::TestParamInfo<HandMadeCase>& info) {
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Inputs that between them produce stored, fixed and dynamic blocks, long and overlapping
// matches, far distances and Huffman codes longer than ten bits.
std::vector<std::pair<const char*, QByteArray>> sampleInputs()
{
    std::mt19937 random(20240607);
    std::vector<std::pair<const char*, QByteArray>> inputs;
    inputs.emplace_back("empty", QByteArray());
    inputs.emplace_back("one byte", QByteArray("x"));
    QByteArray noise(100000, Qt::Uninitialized);
    for (char& c : noise)
        c = char(random());
    inputs.emplace_back("random bytes", noise);
    inputs.emplace_back("zeros", QByteArray(1 << 18, '\0'));
    inputs.emplace_back("repeating pattern", QByteArray("abcabcabd").repeated(30000));
    static const char* words[] = {"the ", "river ", "Kestrel ", "walked ", "under ", "a ",
                                  "silver ", "moon, ", "and ", "said: ", "\"No.\"\n", "of "};
    QByteArray prose;
    while (prose.size() < 200000)
        prose.append(words[random() % 12]);
    inputs.emplace_back("prose", prose);
    // A skewed alphabet: symbol k is half as likely as k - 1, so codes reach 15 bits.
    QByteArray skewed(200000, Qt::Uninitialized);
    for (char& c : skewed) {
        int symbol = 0;
        while (symbol < 40 && (random() & 1))
            ++symbol;
        c = char('0' + symbol);
    }
    inputs.emplace_back("skewed alphabet", skewed);
    // The same random block twice, 30,000 bytes apart: matches near the 32 KiB window limit.
    QByteArray far = noise.left(2000);
    far.append(prose.left(30000));
    far.append(noise.left(2000));
    inputs.emplace_back("far repeat", far);
    return inputs;
}

TEST(InflateZlib, DecodesEveryLevelAndStrategy)
{
    const std::pair<const char*, int> strategies[] = {{"default", Z_DEFAULT_STRATEGY},
                                                      {"filtered", Z_FILTERED},
                                                      {"huffman only", Z_HUFFMAN_ONLY},
                                                      {"run length", Z_RLE},
                                                      {"fixed", Z_FIXED}};
    for (const auto& [inputName, input] : sampleInputs()) {
        for (int level = 0; level <= 9; ++level) {
            for (const auto& [strategyName, strategy] : strategies) {
                SCOPED_TRACE(testing::Message() << inputName << ", level " << level << ", "
                                                << strategyName);
                const QByteArray compressed = ks::test::zlibDeflate(input, level, strategy);
                ASSERT_FALSE(compressed.isEmpty());
                // One byte more room than needed: the decoder must stop at the real end.
                const QByteArray decoded = inflate(compressed, int(input.size()) + 1);
                ASSERT_EQ(decoded.size(), input.size());
                ASSERT_TRUE(decoded == input);
            }
        }
    }
}

TEST(InflateZlib, OutputLimitCutsAtExactlyTheLimit)
{
    const QByteArray input = sampleInputs()[5].second; // prose
    const QByteArray compressed = ks::test::zlibDeflate(input, 6);
    for (int limit : {1, 257, 4096, 99999, int(input.size())}) {
        SCOPED_TRACE(limit);
        EXPECT_TRUE(inflate(compressed, limit) == input.left(limit));
    }
}

// Random damage (flipped bits, cut tails, random bytes) must decode to the very bytes the
// plain decoder produces: the look-up tables, the end-of-input handling and the output limit
// may not change the result of any input.
TEST(InflateReference, DamagedStreamsDecodeLikeThePlainDecoder)
{
    std::mt19937 random(77);
    std::vector<QByteArray> seeds;
    for (const auto& [name, input] : sampleInputs()) {
        const QByteArray part = input.left(6000);
        seeds.push_back(ks::test::zlibDeflate(part, 6));
        seeds.push_back(ks::test::zlibDeflate(part, 9, Z_HUFFMAN_ONLY));
        seeds.push_back(ks::test::zlibDeflate(part, 1, Z_FIXED));
        seeds.push_back(ks::test::zlibDeflate(part, 0));
    }
    seeds.push_back(repeatFirstDynamicBlock());
    for (const QByteArray& seed : seeds) {
        for (int round = 0; round < 60; ++round) {
            QByteArray stream = seed;
            if (stream.isEmpty() || round % 10 == 9) {
                stream = QByteArray(int(random() % 48) + 1, Qt::Uninitialized);
                for (char& c : stream)
                    c = char(random());
            } else {
                const int flips = int(random() % 3) + 1;
                for (int i = 0; i < flips; ++i) {
                    const auto at = qsizetype(random() % std::uint32_t(stream.size()));
                    stream[at] = char(stream[at] ^ (1 << (random() % 8)));
                }
                if (random() % 2)
                    stream.truncate(qsizetype(random() % std::uint32_t(stream.size() + 1)));
            }
            const int limit = random() % 4 == 0 ? int(random() % 5000) : 1 << 20;
            ASSERT_TRUE(inflate(stream, limit) == ks::test::referenceInflate(stream, limit))
                << "seed " << &seed - seeds.data() << ", round " << round;
        }
    }
}

} // namespace
