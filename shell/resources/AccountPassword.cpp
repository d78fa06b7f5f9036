/*
 * Turns an account's password into what a form displays (mask, label text, cell colours, version)
 * and into the field values that a new password brings. The functions keep no state between calls
 * and touch no widget or table: callers pass the values in and store or show the result
 * themselves.
 */
#include "shell/resources/AccountPassword.h"

#include "data/constants/PassEndDate.h"
#include "data/passgen/PassCharSets.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/core/RRandom.h"
#include "platform/text/Cp1251.h"

QString MaskedPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    return QString(10 + int(RandomInt(10)), u'*');
}

QString PasswordLabelText(const QString& plain)
{
    QString s = plain;
    return s.replace(u'&', QStringLiteral("&&"));
}

TColor PasswordCharColor(QChar c)
{
    // The sets are looked up by Windows-1251 byte, so a character outside that code page has no
    // class and stays white.
    if (!vt::hasCp1251Char(c))
        return kNoClassColor;
    // Cyrillic letters lie above 127 in this code page; without the cast they would be negative
    // where char is signed.
    const auto b = static_cast<unsigned char>(vt::toCp1251Char(c));
    const TPassCharSets& sets = PassCharSets();
    // Tested in this order, the last class that holds the character wins.
    TColor color = kNoClassColor;
    if (sets.LatinLetters.contains(b))
        color = kLatinColor;
    if (sets.KirilLetters.contains(b))
        color = kKirilColor;
    if (sets.Digits.contains(b))
        color = kDigitColor;
    if (sets.Special.contains(b))
        color = kSpecialColor;
    return color;
}

QString PasswordVersionText(int passVersion, const QString& stored)
{
    return passVersion > 0 && !stored.isEmpty() ? QStringLiteral("ver. ") + QString::number(passVersion) : QString();
}

TAccountPasswordChange AccountPasswordChange(
    const QString& plain, int rememberedChangeNumber, int periodTypeID, bool periodByEndMonth, double today)
{
    TAccountPasswordChange c;
    c.Password = EncodePassword(plain);
    c.PassVersion = CurrentPassVersion;
    c.ChangeNumber = rememberedChangeNumber + 1;
    c.BeginDate = today;
    c.EndDate = CalcPassEndDate(periodTypeID, periodByEndMonth, today);
    return c;
}

QString AccountHistoryDescription(bool stateAssigned, bool changeNumberAssigned, const QString& pendingText)
{
    // When both flags are set the pending text is returned as it stands, even if it is empty.
    if (changeNumberAssigned)
        return pendingText;
    if (stateAssigned)
        return QStringLiteral("Изменение состояния");
    return QString();
}
