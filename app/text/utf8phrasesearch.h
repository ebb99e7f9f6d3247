#pragma once
// Whether a text kept as UTF-8 holds a phrase, ignoring case: what
// QString::fromUtf8(text).contains(phrase, Qt::CaseInsensitive) answers, mostly without
// decoding the text. A phrase of ASCII alone is looked for in the bytes themselves: ASCII
// bytes there are whole characters, and two ASCII letters are equal ignoring case exactly when
// their folded forms are. Only the Kelvin sign and the long s fold into ASCII from beyond it
// (to k and s): a text that holds either is read the long way when the phrase holds k or s.
// Any other phrase is looked for in the decoded text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ks::app {

class Utf8PhraseSearch
{
public:
    explicit Utf8PhraseSearch(const QString& phrase);

    bool isIn(QByteArrayView utf8) const;

private:
    bool isInAscii(QByteArrayView text) const;
    bool matchesAt(const char* at) const;

    QString phrase_;
    // The phrase lower-cased, when it is ASCII.
    QByteArray folded_;
    bool ascii_ = false;
    bool foldsFromBeyond_ = false;
};

} // namespace ks::app
