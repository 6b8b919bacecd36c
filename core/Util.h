#pragma once

#include <QObject>
#include <QString>

// Small helpers of the program, one instance created on first use and never
// deleted: the GUI's breathing during work on the GUI thread, and the
// access password's stored forms.
class Util : public QObject
{
    Q_OBJECT

public:
    static Util* instance();

    // Processes the GUI thread's pending events, so that a wipe run on the
    // GUI thread (the Cindral panel, a session-end run) keeps the window
    // painted. Does nothing when called on any other thread, or before the
    // application object exists.
    void processEvents();

    // The old reversible form of the password: each Latin-1 byte i is XORed
    // with (i * p + key[p]) mod 256 for every key position p, then written as
    // two lower-case hex digits. Only read now (old settings files); new
    // passwords are stored as hashes.
    static QString scramble(const QString& text, const QString& key);
    // The reverse; the bytes up to the first zero, as Latin-1 text.
    static QString unscramble(const QString& hex, const QString& key);
    // The key that earlier builds scrambled the stored password with (a build
    // setting: it must stay the same for every build reading old files).
    static QString scramblerKey();

    // The stored form of a new password:
    // "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>", PBKDF2-HMAC-SHA256
    // over its UTF-8 bytes with a fresh 16-byte random salt and a 32-byte key.
    static QString hashPassword(const QString& password);
    // Whether `entry` is the password a stored form was made from. A hashed
    // form is derived again with its own salt and count (a malformed one, or
    // a count outside 100,000..10,000,000, never verifies and costs nothing);
    // any other text is taken as the old scrambled form. Compared in constant
    // time.
    static bool verifyPassword(const QString& entry, const QString& stored);
    // Whether a stored form is a hash (else it is the old scrambled form).
    static bool isPasswordHash(const QString& stored);
    // Whether a stored form guards anything: a hash, or an old scrambled form
    // of a password that is not empty. An old form that hides nothing counts
    // as no password stored, as an empty value does.
    static bool isUsablePassword(const QString& stored);
    // How many key derivations ran in this process (tests).
    static quint64 keyDerivationCount();

private:
    Util();
};
