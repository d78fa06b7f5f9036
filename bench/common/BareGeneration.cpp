#include "bench/common/BareGeneration.h"

#include "data/passgen/PassGenerator.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/sql/RSql.h"

#include <cmath>

namespace vt::bench {

QList<QByteArray> bareGenerationStatements(const QVector<int>& accountIDs, double now)
{
    TPassData generator;
    generator.PassGeneratorTypeID = 20;
    generator.PasswordLengthFrom = generator.PasswordLengthTo = 8;
    generator.RandomLetters = 100;
    generator.RandomLatin = 100;
    const double day = std::floor(now);
    QList<QByteArray> statements;
    statements.reserve(accountIDs.size());
    for (int id : accountIDs)
        statements << (QStringLiteral("UPDATE [tAccount] SET [Password]=")
            + QuotedSQL(EncodePassword(GeneratePassword(generator))) + QStringLiteral(", [PassVersion]=1, [BeginDate]=")
            + FloatToSQL(day) + QStringLiteral(", [EndDate]=") + FloatToSQL(day + 90)
            + QStringLiteral(", [ChangeNumber]=ChangeNumber+1, [_UserCode]='', [_UserDateTime]=") + FloatToSQL(now)
            + QStringLiteral(" WHERE [AccountID]=") + IntToSQL(id) + QStringLiteral(";"))
                          .toUtf8();
    return statements;
}

}
