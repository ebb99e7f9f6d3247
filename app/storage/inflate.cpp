#include "app/storage/inflate.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace ks::app {

namespace {

constexpr int kMaxCodeLength = 15;
// Codes up to this many bits are decoded with one table look-up; longer ones, which are
// rare, walk the canonical code bit by bit.
constexpr int kFastBits = 10;
constexpr int kFastSize = 1 << kFastBits;
constexpr int kLengthShift = 12;
constexpr std::uint16_t kSymbolMask = (1 << kLengthShift) - 1;

// Bits come from the least significant end of each byte. Reading past the end of the input
// yields zero bits; the reader is exhausted once a bit beyond the end has been consumed.
struct BitReader
{
    const unsigned char* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0; // in bits

    bool exhausted() const { return position > size * 8; }

    // The next 57 bits or more, zeros beyond the end of the input.
    std::uint64_t peek() const
    {
        const std::uint64_t byte = position >> 3;
        std::uint64_t value = 0;
        if (byte + 8 <= size) {
            value = qFromLittleEndian<quint64>(data + byte);
        } else {
            for (std::uint64_t i = 0; i < 8 && byte + i < size; ++i)
                value |= std::uint64_t(data[byte + i]) << (8 * i);
        }
        return value >> (position & 7);
    }

    std::uint32_t bits(int count)
    {
        if (count <= 0)
            return 0;
        const auto value = std::uint32_t(peek() & ((std::uint64_t(1) << count) - 1));
        position += std::uint64_t(count);
        return value;
    }
};

// A canonical Huffman code: counts per code length and the symbols ordered by length, then
// by value. Nothing checks that the code is complete or not over-subscribed; decoding follows
// the canonical walk whatever the lengths are, and the look-up table is built by running that
// same walk over every bit pattern, so both paths agree even on malformed codes.
struct HuffmanTable
{
    std::array<std::uint16_t, kMaxCodeLength + 1> counts{};
    std::array<std::uint16_t, 320> symbols{};
    // Per pattern of the next kFastBits bits: code length << kLengthShift | symbol, or 0
    // when the code is longer (or absent) and the slow walk decides.
    std::array<std::uint16_t, kFastSize> fast{};

    void build(const std::uint8_t* lengths, int count)
    {
        counts.fill(0);
        for (int symbol = 0; symbol < count; ++symbol) {
            if (lengths[symbol] >= 1 && lengths[symbol] <= kMaxCodeLength)
                ++counts[lengths[symbol]];
        }
        std::array<int, kMaxCodeLength + 2> next{};
        for (int length = 1; length <= kMaxCodeLength; ++length)
            next[length + 1] = next[length] + counts[length];
        for (int symbol = 0; symbol < count; ++symbol) {
            if (lengths[symbol] >= 1 && lengths[symbol] <= kMaxCodeLength)
                symbols[next[lengths[symbol]]++] = std::uint16_t(symbol);
        }
        fast.fill(0);
        fillFast(1, 0, 0, 0, 0);
    }

    // One step of the canonical walk for both values of the bit at `length`, filling every
    // table pattern that starts with the bits walked so far.
    void fillFast(int length, std::uint32_t pattern, std::int64_t code, std::int64_t first,
                  std::int64_t index)
    {
        const std::int64_t count = counts[length];
        for (std::uint32_t bit = 0; bit < 2; ++bit) {
            const std::int64_t c = code | bit;
            const std::uint32_t p = pattern | (bit << (length - 1));
            if (c - first < count) {
                const auto entry = std::uint16_t(length << kLengthShift
                                                 | symbols[std::size_t(index + c - first)]);
                for (std::uint32_t i = p; i < kFastSize; i += 1u << length)
                    fast[i] = entry;
            } else if (length < kFastBits) {
                fillFast(length + 1, p, c << 1, (first + count) << 1, index + count);
            }
        }
    }

    // The symbol at the reader's position, or -1 when no code matches within 15 bits.
    int decode(BitReader& reader) const
    {
        const std::uint64_t bits = reader.peek();
        const std::uint16_t entry = fast[bits & (kFastSize - 1)];
        if (entry != 0) {
            reader.position += entry >> kLengthShift;
            return entry & kSymbolMask;
        }
        std::int64_t code = 0;
        std::int64_t first = 0;
        std::int64_t index = 0;
        for (int length = 1; length <= kMaxCodeLength; ++length) {
            code |= std::int64_t((bits >> (length - 1)) & 1);
            const std::int64_t count = counts[length];
            if (code - first < count) {
                reader.position += std::uint64_t(length);
                return symbols[std::size_t(index + code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }
};

constexpr std::array<std::uint16_t, 29> kLengthBase = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12,
    13, 13};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The growing output. Room for a whole match plus a few bytes of slack is kept ahead of the
// end, so copies can move eight bytes at a time without checking each byte.
class Output
{
public:
    Output(qsizetype limit, qsizetype inputSize)
        : limit_(limit)
    {
        capacity_ = std::min<qsizetype>(limit_, std::max<qsizetype>(inputSize * 4, 1 << 16));
        buffer_.resize(capacity_ + kSlack);
        data_ = buffer_.data();
    }

    bool full() const { return length_ >= limit_; }
    qsizetype length() const { return length_; }
    qsizetype room() const { return limit_ - length_; }

    // Makes room for one literal or one match.
    void reserve()
    {
        if (capacity_ - length_ >= kMaxMatch || capacity_ == limit_)
            return;
        capacity_ = std::min<qsizetype>(limit_, std::max(capacity_ * 2, length_ + kMaxMatch));
        buffer_.resize(capacity_ + kSlack);
        data_ = buffer_.data();
    }

    void put(char byte) { data_[length_++] = byte; }

    void append(const unsigned char* bytes, qsizetype count)
    {
        if (count > capacity_ - length_) {
            capacity_ = std::min<qsizetype>(limit_, std::max(capacity_ * 2, length_ + count));
            buffer_.resize(capacity_ + kSlack);
            data_ = buffer_.data();
        }
        std::memcpy(data_ + length_, bytes, std::size_t(count));
        length_ += count;
    }

    // Copies `count` bytes from `distance` back; an overlapping copy repeats what it has
    // just written. The caller has checked the distance and called reserve().
    void copy(qsizetype distance, qsizetype count)
    {
        count = std::min(count, limit_ - length_);
        char* to = data_ + length_;
        const char* from = to - distance;
        if (distance >= 8) {
            for (qsizetype i = 0; i < count; i += 8)
                std::memcpy(to + i, from + i, 8);
        } else if (distance == 1) {
            std::memset(to, *from, std::size_t(count));
        } else {
            for (qsizetype i = 0; i < count; ++i)
                to[i] = from[i];
        }
        length_ += count;
    }

    QByteArray take()
    {
        buffer_.truncate(length_);
        return std::move(buffer_);
    }

private:
    static constexpr qsizetype kMaxMatch = 258;
    static constexpr qsizetype kSlack = 16;
    QByteArray buffer_;
    char* data_ = nullptr;
    qsizetype length_ = 0;
    qsizetype capacity_ = 0;
    qsizetype limit_ = 0;
};

bool decodeStored(BitReader& reader, Output& out)
{
    if (reader.position & 7)
        reader.position = (reader.position | 7) + 1;
    const std::uint32_t length = reader.bits(16);
    reader.bits(16); // NLEN is not compared with the complement of LEN
    if (length == 0)
        return true;
    if (reader.exhausted())
        return false;
    const std::uint64_t byte = reader.position >> 3;
    const auto available = qsizetype(reader.size - byte);
    const qsizetype count = std::min({qsizetype(length), available, out.room()});
    out.append(reader.data + byte, count);
    reader.position += std::uint64_t(count) * 8;
    // Stopping at the output limit is a success; running out of input is not.
    return count == qsizetype(length) || out.full();
}

bool decodeCodes(BitReader& reader, Output& out, const HuffmanTable& literals,
                 const HuffmanTable& distances)
{
    if (out.full())
        return true;
    for (;;) {
        out.reserve();
        const int symbol = literals.decode(reader);
        if (symbol < 0 || reader.exhausted())
            return false;
        if (symbol < 256) {
            out.put(char(symbol));
            if (out.full())
                return true;
            continue;
        }
        if (symbol == 256)
            return true;
        const int lengthCode = symbol - 257;
        if (lengthCode >= 29)
            return false;
        const qsizetype length =
            kLengthBase[lengthCode] + qsizetype(reader.bits(kLengthExtra[lengthCode]));
        const int distanceCode = distances.decode(reader);
        if (distanceCode < 0 || distanceCode > 29)
            return false;
        const qsizetype distance = kDistanceBase[distanceCode]
                                   + qsizetype(reader.bits(kDistanceExtra[distanceCode]));
        if (reader.exhausted() || distance > out.length())
            return false;
        out.copy(distance, length);
        if (out.full())
            return true;
    }
}

struct FixedTables
{
    HuffmanTable literals;
    HuffmanTable distances;

    FixedTables()
    {
        std::array<std::uint8_t, 288> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.end(), 8);
        literals.build(lengths.data(), 288);
        std::array<std::uint8_t, 30> distanceLengths{};
        distanceLengths.fill(5);
        distances.build(distanceLengths.data(), 30);
    }
};

bool decodeFixed(BitReader& reader, Output& out)
{
    static const FixedTables tables;
    return decodeCodes(reader, out, tables.literals, tables.distances);
}

bool decodeDynamic(BitReader& reader, Output& out)
{
    const int literalCount = int(reader.bits(5)) + 257;
    const int distanceCount = int(reader.bits(5)) + 1;
    const int codeLengthCount = int(reader.bits(4)) + 4;
    std::array<std::uint8_t, 19> codeLengthLengths{};
    for (int i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = std::uint8_t(reader.bits(3));
    HuffmanTable codeLengths;
    codeLengths.build(codeLengthLengths.data(), 19);

    // A repeat may run past the end; the surplus is never used. 288 + 32 + 138 fits.
    std::array<std::uint8_t, 512> lengths{};
    const int wanted = literalCount + distanceCount;
    int have = 0;
    while (have < wanted && !reader.exhausted()) {
        const int symbol = codeLengths.decode(reader);
        if (symbol < 0)
            break;
        if (symbol < 16) {
            lengths[have++] = std::uint8_t(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == 16) {
            value = have > 0 ? lengths[have - 1] : 0;
            repeat = 3 + int(reader.bits(2));
        } else if (symbol == 17) {
            repeat = 3 + int(reader.bits(3));
        } else {
            repeat = 11 + int(reader.bits(7));
        }
        std::fill_n(lengths.begin() + have, repeat, value);
        have += repeat;
    }
    if (have < wanted)
        return false;

    HuffmanTable literals;
    literals.build(lengths.data(), literalCount);
    HuffmanTable distances;
    distances.build(lengths.data() + literalCount, distanceCount);
    return decodeCodes(reader, out, literals, distances);
}

} // namespace

QByteArray inflate(QByteArrayView data, int maxOutput)
{
    if (maxOutput <= 0)
        return {};
    Output out(maxOutput, data.size());
    BitReader reader;
    reader.data = reinterpret_cast<const unsigned char*>(data.data());
    reader.size = std::uint64_t(data.size());
    while (!reader.exhausted() && !out.full()) {
        const bool last = reader.bits(1) == 1;
        bool ok = false;
        switch (reader.bits(2)) {
        case 0:
            ok = decodeStored(reader, out);
            break;
        case 1:
            ok = decodeFixed(reader, out);
            break;
        case 2:
            ok = decodeDynamic(reader, out);
            break;
        default:
            break;
        }
        if (!ok || last)
            break;
    }
    return out.take();
}

} // namespace ks::app
