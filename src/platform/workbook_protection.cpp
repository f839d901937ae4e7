// The protection of a workbook's sheets: the password a sheet is protected with, and its check
// against the hash that this layer or another spreadsheet program recorded for it (the short
// legacy hash, or a salted hash repeated many times).

#include "platform/workbook.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace workbook {

namespace {

QCryptographicHash::Algorithm algorithmNamed(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("SHA-512"))
        return QCryptographicHash::Sha512;
    if (n == QLatin1String("SHA-384"))
        return QCryptographicHash::Sha384;
    if (n == QLatin1String("SHA-256"))
        return QCryptographicHash::Sha256;
    if (n == QLatin1String("SHA-1"))
        return QCryptographicHash::Sha1;
    throw WorkbookError(QStringLiteral("The sheet is protected with a method this program does not know (%1).").arg(name));
}

QByteArray utf16le(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        out.append(static_cast<char>(c.unicode() & 0xff));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// The salted hash repeated spinCount times, each round hashing the previous one with the
// round's number as four little-endian bytes.
QByteArray spunHash(const QString& password, const QByteArray& salt, int spinCount, QCryptographicHash::Algorithm a)
{
    QByteArray hash = QCryptographicHash::hash(salt + utf16le(password), a);
    for (int i = 0; i < spinCount; ++i) {
        QByteArray round = hash;
        for (int b = 0; b < 4; ++b)
            round.append(static_cast<char>((static_cast<quint32>(i) >> (8 * b)) & 0xff));
        hash = QCryptographicHash::hash(round, a);
    }
    return hash;
}

const QString kWrongPassword =
    QStringLiteral("The password for the protected sheet is not correct.");

}  // namespace

QString LegacyPasswordHash(const QString& password)
{
    const QByteArray bytes = password.toLatin1();
    quint16 hash = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        quint32 letter = static_cast<quint32>(static_cast<unsigned char>(bytes[i])) << (i + 1);
        const quint32 low = letter & 0x7fff;
        const quint32 high = (letter & (0x7fffu << 15)) >> 15;
        letter = low | high;
        hash ^= static_cast<quint16>(letter);
    }
    hash ^= static_cast<quint16>(bytes.size());
    hash ^= 0xCE4B;
    return QString::number(hash, 16).toUpper();
}

void Workbook::protect(int sheet, const QString& password)
{
    Sheet& s = sheetAt(sheet);
    s.isProtected = true;
    s.password = password;
    s.legacyHash = LegacyPasswordHash(password);
    s.algorithm.clear();
}

void Workbook::unprotect(int sheet, const QString& password)
{
    Sheet& s = sheetAt(sheet);
    if (!s.isProtected)
        return;
    bool right = true;
    if (!s.algorithm.isEmpty()) {
        const QByteArray hash = spunHash(password, QByteArray::fromBase64(s.saltValue.toLatin1()), s.spinCount,
                                         algorithmNamed(s.algorithm));
        right = hash.toBase64() == s.hashValue.toLatin1();
    } else if (!s.legacyHash.isEmpty()) {
        right = s.legacyHash.toUInt(nullptr, 16) == LegacyPasswordHash(password).toUInt(nullptr, 16);
    }
    if (!right)
        throw WorkbookError(kWrongPassword);
    s.isProtected = false;
    s.password.clear();
    s.legacyHash.clear();
    s.algorithm.clear();
}

bool Workbook::isProtected(int sheet) const
{
    return sheetAt(sheet).isProtected;
}

}  // namespace workbook
