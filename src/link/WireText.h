#pragma once
// Text fields on the wire: a field of width w carries the text's
// single-byte characters, padded with 0x00 up to w bytes; a text of exactly
// w characters has no terminator and a longer one is cut. A received field
// ends at its first 0x00 byte or at the end of the field.
#include <QByteArray>
#include <QString>

namespace WireText {

// Whether every character of the text goes on the line as itself: one
// byte a character, so nothing beyond Latin-1 (it would become "?").
inline bool fits(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

inline QByteArray field(const QString &text, int width)
{
    QByteArray bytes = text.toLatin1().left(width);
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    return bytes;
}

inline QString read(const QByteArray &field)
{
    const qsizetype end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

} // namespace WireText
