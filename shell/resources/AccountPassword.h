#pragma once
// What the account record form shows of a password and what a set or generated password
// writes into the account, without widgets.
#include "foundation/core/RTypes.h"

#include <QString>

// Asterisks that hide a stored password and its length: 10 to 19 of them, drawn anew each
// time; none for an empty password.
QString MaskedPassword(const QString& stored);

// A password as a label shows it: "&" doubled so that it is drawn, not taken for a mnemonic.
QString PasswordLabelText(const QString& plain);

// The colour of a password character's cell (Windows colour value): Latin letters, Cyrillic
// letters, digits and special characters each have their own; anything else is white.
TColor PasswordCharColor(QChar c);
inline constexpr TColor kLatinColor = 0xA0FFA0;
inline constexpr TColor kKirilColor = 0xFFC88C;
inline constexpr TColor kDigitColor = 0x96C8FF;
inline constexpr TColor kSpecialColor = 0xD4D4D4;
inline constexpr TColor kNoClassColor = 0xFFFFFF;

// "ver. N" for a stored password of a known storage version, else empty.
QString PasswordVersionText(int passVersion, const QString& stored);

// The fields a new password sets in an account.
struct TAccountPasswordChange {
    QString Password; // stored form
    int PassVersion = 0;
    int ChangeNumber = 0;
    double BeginDate = 0;
    double EndDate = 0;
};
// rememberedChangeNumber: the account's number when the form was filled, so that several
// changes in one showing raise it by one.
TAccountPasswordChange AccountPasswordChange(
    const QString& plain, int rememberedChangeNumber, int periodTypeID, bool periodByEndMonth, double today);

// The description of the history row that an edit writes when it changed the state or the change
// number: a password change (its pending text) wins over a state change.
QString AccountHistoryDescription(bool stateAssigned, bool changeNumberAssigned, const QString& pendingText);
