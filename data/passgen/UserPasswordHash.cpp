/*
 * Makes and checks login passwords as Argon2id hashes, and still accepts values in the older
 * stored forms. VerifyUserPassword picks the comparison by the form of the stored value.
 * UserPasswordNeedsRehash tells the caller whether that value should be replaced by a new result
 * of MakeUserPasswordHash.
 */
#include "data/passgen/UserPasswordHash.h"

#include "data/passgen/StoredPassword.h"

#include <sodium.h>

#include <stdexcept>
#include <string_view>

namespace {

// If the two prefixes differed, IsUserPasswordHash would not recognise freshly made hashes and
// they would be compared as plain text.
static_assert(std::string_view(UserPasswordHashPrefix) == crypto_pwhash_argon2id_STRPREFIX,
    "the stored form's test knows the hash by libsodium's prefix");

void ensureSodium()
{
    // A static local runs sodium_init once, on the first call; a failed result is kept, so later
    // calls throw as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// Drops the one-character marker, leaving the text that libsodium itself produced.
QByteArray hashText(const QString& stored) { return stored.mid(1).toLatin1(); }

} // namespace

QString MakeUserPasswordHash(const QString& plain)
{
    // Hashed as typed, as the login compares it: blanks around it belong to the password.
    if (plain.isEmpty())
        return {};
    ensureSodium();
    QByteArray secret = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_argon2id_str(out, secret.constData(), static_cast<unsigned long long>(secret.size()),
        crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE);
    // The UTF-8 copy is wiped before the result is tested, so the failing path clears it too.
    sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
    if (rc != 0)
        throw std::runtime_error("Недостаточно памяти для вычисления хэша пароля");
    return UserPasswordHashMarker + QString::fromLatin1(out);
}

bool VerifyUserPassword(const QString& stored, const QString& typed)
{
    if (IsUserPasswordHash(stored)) {
        ensureSodium();
        const QByteArray hash = hashText(stored);
        QByteArray secret = typed.toUtf8();
        const bool ok = crypto_pwhash_argon2id_str_verify(
                            hash.constData(), secret.constData(), static_cast<unsigned long long>(secret.size()))
            == 0;
        sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
        return ok;
    }
    const QString plain = DecodePassword(stored);
    // sodium_memcmp reads the same number of bytes from both buffers, so the lengths must match
    // first.
    if (plain.size() != typed.size())
        return false;
    return plain.isEmpty()
        || sodium_memcmp(plain.constData(), typed.constData(), static_cast<size_t>(plain.size()) * sizeof(QChar)) == 0;
}

bool UserPasswordNeedsRehash(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    // A non-empty plain or reversibly encoded value is due for hashing whatever its content.
    if (!IsUserPasswordHash(stored))
        return true;
    ensureSodium();
    // A non-zero result covers both a hash made with other limits and a text libsodium cannot
    // parse.
    return crypto_pwhash_argon2id_str_needs_rehash(hashText(stored).constData(),
               crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE)
        != 0;
}
