/*
 * Decodes raw DEFLATE data up to a size limit and returns whatever was produced when the data ends
 * or breaks. The run method reads block headers and passes each block on; the two compressed kinds
 * build their code tables and share one loop for symbols and copies. The methods advance a common
 * read position and append to a common output, so reads must happen in the order of the format.
 * Reading past the end yields zeros and sets a flag that stays set.
 */
#pragma once
// A deliberately plain DEFLATE decoder for the tests: bit by bit, tables rebuilt for every
// block, every lenient rule of the product's decoder spelled out one step at a time. The
// product's table-driven decoder must give the same bytes for any input, damaged or not.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace ks::test {

class ReferenceInflater
{
public:
    ReferenceInflater(const QByteArray& input, int maxOutput)
        : input_(input)
        , max_(maxOutput)
    {
    }

    // Good for one call, as neither the position nor the output is reset. Block type 3 matches no
    // branch, leaves ok false and ends the loop; bytes decoded before a failure are still
    // returned.
    QByteArray run()
    {
        while (!exhausted_ && out_.size() < max_) {
            const int last = bits(1);
            const int type = bits(2);
            bool ok = false;
            if (type == 0)
                ok = stored();
            else if (type == 1)
                ok = fixed();
            else if (type == 2)
                ok = dynamic();
            if (!ok || last == 1)
                break;
        }
        return out_;
    }

private:
    // A canonical code: counts says how many codes have each length, and symbols lists the coded
    // symbols by length, then by value.
    struct Table
    {
        std::array<int, 16> counts{};
        std::vector<int> symbols;
    };

    int bit()
    {
        if (byte_ >= input_.size()) {
            exhausted_ = true;
            return 0;
        }
        const int value = (static_cast<unsigned char>(input_[byte_]) >> bit_) & 1;
        if (++bit_ == 8) {
            bit_ = 0;
            ++byte_;
        }
        return value;
    }

    // The first bit read is the lowest, so the bits 1, 1, 0 give 3. A count of 0 reads nothing and
    // gives 0, which the codes without extra bits rely on.
    int bits(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i)
            value |= bit() << i;
        return value;
    }

    // Lengths {2, 1, 2} give one code of length 1 and two of length 2. The offsets for these
    // lengths are 0 and 1, so symbols becomes {1, 0, 2}. Symbols of length 0 have no code and are
    // skipped.
    static Table build(const std::vector<int>& lengths)
    {
        Table table;
        for (int length : lengths) {
            if (length >= 1 && length <= 15)
                ++table.counts[length];
        }
        std::array<int, 17> offsets{};
        for (int length = 1; length <= 15; ++length)
            offsets[length + 1] = offsets[length] + table.counts[length];
        table.symbols.assign(std::size_t(offsets[16]), 0);
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const int length = lengths[symbol];
            if (length >= 1 && length <= 15)
                table.symbols[std::size_t(offsets[length]++)] = int(symbol);
        }
        return table;
    }

    // Unlike plain numbers, codes arrive with the highest bit first. With the table {1, 0, 2}, the
    // bit 1 is no code of length 1, so index becomes 1 and first becomes 2; a following 0 makes
    // the code 2, slot 1, symbol 0.
    int decode(const Table& table)
    {
        long long code = 0, first = 0, index = 0;
        for (int length = 1; length <= 15; ++length) {
            code |= bit();
            const long long count = table.counts[length];
            if (code - first < count) {
                const long long slot = index + code - first;
                if (slot < 0 || slot >= (long long)table.symbols.size())
                    return -1;
                return table.symbols[std::size_t(slot)];
            }
            index += count;
            first = (first + count) * 2;
            code *= 2;
        }
        // Reached when fifteen bits match no code, as with an empty or incomplete table.
        return -1;
    }

    bool stored()
    {
        // A stored block starts on a byte boundary, so the rest of a partly read byte is dropped.
        if (bit_ != 0) {
            bit_ = 0;
            ++byte_;
        }
        const auto nextByte = [this]() {
            if (byte_ >= input_.size()) {
                exhausted_ = true;
                return 0;
            }
            return int(static_cast<unsigned char>(input_[byte_++]));
        };
        int length = nextByte();
        length |= nextByte() << 8;
        // These two bytes hold the complement of the length; they are read past and not compared.
        nextByte();
        nextByte();
        if (length == 0)
            return true;
        for (int i = 0; i < length; ++i) {
            // A full output counts as success and is checked before the input, so data cut off
            // beyond the limit makes no difference.
            if (out_.size() >= max_)
                return true;
            if (exhausted_ || byte_ >= input_.size())
                return false;
            out_.append(input_[byte_++]);
        }
        return true;
    }

    bool fixed()
    {
        std::vector<int> lengths(288);
        for (int i = 0; i < 288; ++i)
            lengths[std::size_t(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        // Five bits can form 32 values but just 30 have a symbol, so the last two make decode
        // return -1.
        return codes(build(lengths), build(std::vector<int>(30, 5)));
    }

    bool dynamic()
    {
        static const int order[19]
            = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        const int literalCount = bits(5) + 257;
        const int distanceCount = bits(5) + 1;
        const int codeLengthCount = bits(4) + 4;
        std::vector<int> codeLengths(19, 0);
        for (int i = 0; i < codeLengthCount; ++i)
            codeLengths[std::size_t(order[i])] = bits(3);
        const Table codeLengthTable = build(codeLengths);
        std::vector<int> lengths;
        // Both sets of lengths come as one sequence, so a repeat may run from the literals into
        // the distances.
        const std::size_t wanted = std::size_t(literalCount + distanceCount);
        while (lengths.size() < wanted && !exhausted_) {
            const int symbol = decode(codeLengthTable);
            if (symbol < 0)
                break;
            if (symbol < 16) {
                lengths.push_back(symbol);
            } else if (symbol == 16) {
                // A repeat with nothing before it gives zeros instead of an error.
                const int previous = lengths.empty() ? 0 : lengths.back();
                lengths.insert(lengths.end(), std::size_t(3 + bits(2)), previous);
            } else if (symbol == 17) {
                lengths.insert(lengths.end(), std::size_t(3 + bits(3)), 0);
            } else {
                lengths.insert(lengths.end(), std::size_t(11 + bits(7)), 0);
            }
        }
        // Too few lengths fail the block. A repeat that overshoots is accepted, and the surplus is
        // ignored by the slices below.
        if (lengths.size() < wanted)
            return false;
        return codes(build({lengths.begin(), lengths.begin() + literalCount}),
                     build({lengths.begin() + literalCount, lengths.begin() + literalCount
                                                                + distanceCount}));
    }

    bool codes(const Table& literals, const Table& distances)
    {
        static const int lengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195,
                                           227, 258};
        static const int lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int distanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97,
                                             129, 193, 257, 385, 513, 769, 1025, 1537, 2049,
                                             3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        if (out_.size() >= max_)
            return true;
        for (;;) {
            const int symbol = decode(literals);
            // A symbol completed with zeros from past the end is dropped, not written.
            if (symbol < 0 || exhausted_)
                return false;
            if (symbol < 256) {
                out_.append(char(symbol));
            } else if (symbol == 256) {
                return true;
            } else {
                if (symbol > 285)
                    return false;
                // Symbol 266 has index 9: base 13 and one extra bit, so a length of 13 or 14.
                const int length = lengthBase[symbol - 257] + bits(lengthExtra[symbol - 257]);
                const int distanceCode = decode(distances);
                if (distanceCode < 0 || distanceCode > 29)
                    return false;
                const int distance =
                    distanceBase[distanceCode] + bits(distanceExtra[distanceCode]);
                if (exhausted_ || distance > out_.size())
                    return false;
                const qsizetype start = out_.size() - distance;
                // Copying byte by byte lets a copy read what it has just written: "ab" with
                // distance 1 and length 3 becomes "abbbb".
                for (int i = 0; i < length && out_.size() < max_; ++i)
                    out_.append(out_.at(start + i));
            }
            if (out_.size() >= max_)
                return true;
        }
    }

    // Held by reference, so the input must outlive the decoder.
    const QByteArray& input_;
    qsizetype max_;
    QByteArray out_;
    qsizetype byte_ = 0;
    int bit_ = 0;
    bool exhausted_ = false;
};

inline QByteArray referenceInflate(const QByteArray& input, int maxOutput)
{
    return ReferenceInflater(input, maxOutput).run();
}

} // namespace ks::test
