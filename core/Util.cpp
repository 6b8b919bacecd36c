/*
 * Provides event processing that is limited to the GUI thread, the old reversible XOR scramble of
 * the password with its hex form, and PBKDF2-HMAC-SHA256 hashing and checking of new passwords
 * through OpenSSL. Buffers that held a password or a derived key are cleansed with OPENSSL_cleanse
 * before they are dropped, and secrets are compared with CRYPTO_memcmp. An atomic counter records
 * each derivation. The build must define QOR_SCRAMBLE_KEY, or compilation stops.
 */
#include "core/Util.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <iterator>

#ifndef QOR_SCRAMBLE_KEY
#error "QOR_SCRAMBLE_KEY must be defined by the build"
#endif

namespace {

Util* utilInstance = nullptr;
// Atomic, so the count stays exact even if derivations run on several threads at once.
std::atomic<quint64> g_derivations{0};

const QString kHashMark = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 100000;
// verifyPassword accepts counts only within these bounds, so a stored form cannot demand an
// unbounded amount of work. New hashes use the lower bound.
constexpr int kMinIterations = 100000;
constexpr int kMaxIterations = 10000000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

// Overwrites a buffer that held a password or a key before it is freed.
void scrub(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void scrub(QString& text)
{
    if (!text.isEmpty())
        OPENSSL_cleanse(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations)
{
    ++g_derivations;
    QByteArray key(kKeyBytes, '\0');
    // PKCS5_PBKDF2_HMAC returns 1 on success. On any other result the key is cleansed and left
    // empty, which verifyPassword's size check then refuses.
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kKeyBytes, reinterpret_cast<unsigned char*>(key.data()))
        != 1) {
        scrub(key);
    }
    return key;
}

// Lower-case hex of exactly `bytes` bytes, else empty.
QByteArray strictHex(const QString& text, int bytes)
{
    // Example: for 16 bytes the text must be exactly 32 characters of 0-9 and a-f. Upper-case
    // digits or any other character give an empty result.
    if (text.size() != bytes * 2)
        return QByteArray();
    for (QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return QByteArray();
    }
    return QByteArray::fromHex(text.toLatin1());
}

// The old scramble, its own inverse: byte i XOR (i * p + key[p]) mod 256 for
// every key position p, all on 8 bits.
void applyScrambleKey(QByteArray& bytes, const QString& key)
{
    const QByteArray keyBytes = key.toLatin1();
    // The mask for byte i depends only on i and the key, so applying it twice restores the input.
    // Example: with key bytes 0x10 and 0x20, byte 0 is XORed with 0x10^0x20 = 0x30, and byte 1
    // with 0x10^0x21 = 0x31.
    for (int i = 0; i < bytes.size(); ++i) {
        quint8 b = quint8(bytes[i]);
        for (int p = 0; p < keyBytes.size(); ++p)
            b ^= quint8(quint8(i * p) + quint8(keyBytes[p]));
        bytes[i] = char(b);
    }
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Sizes are compared first because CRYPTO_memcmp needs equal lengths. Two empty arrays count
    // as equal without calling it.
    return a.isEmpty() || CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace

Util* Util::instance()
{
    if (!utilInstance)
        utilInstance = new Util;
    return utilInstance;
}

Util::Util() = default;

void Util::processEvents()
{
    QCoreApplication* app = QCoreApplication::instance();
    // QCoreApplication::processEvents serves the calling thread's events, so a call from a worker
    // is skipped rather than run there.
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

QString Util::scramble(const QString& text, const QString& key)
{
    QByteArray bytes = text.toLatin1();
    applyScrambleKey(bytes, key);
    const QString hex = QString::fromLatin1(bytes.toHex());
    scrub(bytes);
    return hex;
}

QString Util::unscramble(const QString& hex, const QString& key)
{
    QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    applyScrambleKey(bytes, key);
    // fromHex skips characters that are not hex digits, so text in another form yields few or no
    // bytes. Cutting at the first zero byte drops any zero padding. isUsablePassword and
    // verifyPassword treat an empty result as no password.
    const int end = bytes.indexOf('\0');
    const QString text = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
    scrub(bytes);
    return text;
}

QString Util::scramblerKey()
{
    return QStringLiteral(QOR_SCRAMBLE_KEY);
}

QString Util::hashPassword(const QString& password)
{
    quint32 words[kSaltBytes / 4];
    // Four 32-bit words from the system generator make up the 16 salt bytes.
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
    QByteArray bytes = password.toUtf8();
    QByteArray key = derive(bytes, salt, kIterations);
    scrub(bytes);
    // Example: "pbkdf2-sha256$100000$", then 32 hex digits of salt, "$", and 64 hex digits of key.
    const QString stored = QStringLiteral("%1$%2$%3$%4")
                               .arg(kHashMark, QString::number(kIterations), QString::fromLatin1(salt.toHex()),
                                    QString::fromLatin1(key.toHex()));
    scrub(key);
    return stored;
}

bool Util::isUsablePassword(const QString& stored)
{
    if (isPasswordHash(stored))
        return true;
    QString old = unscramble(stored, scramblerKey());
    const bool usable = !old.isEmpty();
    scrub(old);
    return usable;
}

bool Util::isPasswordHash(const QString& stored)
{
    return stored.startsWith(kHashMark + QLatin1Char('$'));
}

bool Util::verifyPassword(const QString& entry, const QString& stored)
{
    if (isPasswordHash(stored)) {
        const QStringList fields = stored.split(QLatin1Char('$'));
        if (fields.size() != 4)
            return false;
        bool ok = false;
        const qlonglong iterations = fields[1].toLongLong(&ok);
        // A count written as 0100000 parses but differs from its own number text, so it is refused
        // and each accepted form has one spelling. These checks run before any derivation, so a
        // rejected form costs no PBKDF2 work.
        if (!ok || fields[1] != QString::number(iterations) || iterations < kMinIterations
            || iterations > kMaxIterations)
            return false;
        const QByteArray salt = strictHex(fields[2], kSaltBytes);
        const QByteArray expected = strictHex(fields[3], kKeyBytes);
        if (salt.isEmpty() || expected.isEmpty())
            return false;
        QByteArray bytes = entry.toUtf8();
        QByteArray key = derive(bytes, salt, int(iterations));
        scrub(bytes);
        // The size check also rejects a failed derivation, which returns an empty key.
        const bool same = key.size() == kKeyBytes && sameBytes(key, expected);
        scrub(key);
        return same;
    }
    // The old form: never an empty password (text that is not that form's
    // hex would unscramble to nothing), and compared as digests, so the time
    // taken tells nothing of its length either.
    QString old = unscramble(stored, scramblerKey());
    if (old.isEmpty())
        return false;
    QByteArray oldBytes = old.toUtf8();
    QByteArray entryBytes = entry.toUtf8();
    const bool same = sameBytes(QCryptographicHash::hash(oldBytes, QCryptographicHash::Sha256),
                                QCryptographicHash::hash(entryBytes, QCryptographicHash::Sha256));
    scrub(old);
    scrub(oldBytes);
    scrub(entryBytes);
    return same;
}

quint64 Util::keyDerivationCount()
{
    return g_derivations.load();
}
