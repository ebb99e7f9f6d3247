#pragma once
// Words of a constructed language built from its sounds and syllable patterns, from a seed.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ks::app {

// Sounds and patterns are lists separated by single spaces (a sound may have several
// letters). In a pattern "C" stands for a consonant, "V" for a vowel; every other
// character, lower-case c and v included, is copied as it is.
struct Phonology
{
    QString consonants;
    QString vowels;
    QString patterns; // "CV" when none is given
    int minSyllables = 1; // held to 1..64
    int maxSyllables = 3; // held to minSyllables..64
};

// Empty when there are neither consonants nor vowels. Nothing is capitalised.
QString generateConlangWord(const Phonology& phonology, std::uint64_t seed);
// Word i is generateConlangWord(phonology, seed + i) (wrapping); empty for a count below 1.
QStringList generateConlangWords(const Phonology& phonology, int count, std::uint64_t seed);

} // namespace ks::app
