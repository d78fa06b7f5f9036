#pragma once
// Login passwords of program users: a salted Argon2id hash instead of the
// reversible stored form. Older stored forms (plain, version 1, empty) still verify.

#include "data/passgen/StoredPassword.h"

#include <QString>

// The hash form that IsUserPasswordHash (StoredPassword.h) knows. The password is hashed as
// typed (the login compares it so); an empty one gives the empty text.
QString MakeUserPasswordHash(const QString& plain);

// True when typed is the password of the stored value, whatever its form. The typed
// text is compared as typed: case-sensitive, not trimmed; empty matches empty.
bool VerifyUserPassword(const QString& stored, const QString& typed);

// True when the stored value should be rewritten in the current hash form.
bool UserPasswordNeedsRehash(const QString& stored);
