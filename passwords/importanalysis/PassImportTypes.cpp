/*
 * Holds the table of import messages and turns stored code lists into what the wizard shows. Codes
 * are kept as hex text; ImportRowMessages decodes it, looks up each code and sorts the texts by
 * level into three lists, whose sizes feed the captions. ImportKinds uses the same decoding for
 * the fields of an import.
 */
#include "passwords/importanalysis/PassImportTypes.h"

namespace {

QString caption(const QString& name, int count)
{
    return count > 0 ? name + QStringLiteral(" [") + QString::number(count) + u']' : name;
}

}

const QList<TImportMessage>& ImportMessages()
{
    // Built once and kept for the life of the program, so the pointers that FindImportMessage
    // returns stay valid.
    static const QList<TImportMessage> list = {
        {20, imlInformation, QStringLiteral("Учетная запись будет создана")},
        {21, imlInformation, QStringLiteral("Уровень доступа будет создан")},
        {22, imlInformation, QStringLiteral("Уровень доступа будет изменен")},
        {40, imlWarning, QStringLiteral("Нет значения поля \"Ресурс\"")},
        {41, imlWarning, QStringLiteral("Уровень доступа не найден")},
        {42, imlWarning, QStringLiteral("Нет значения поля \"Уровень доступа\"")},
        {43, imlWarning, QStringLiteral("Нет значения поля \"Пароль\"")},
        {44, imlWarning, QStringLiteral("Нет значения поля \"Описание пароля\"")},
        {45, imlWarning, QStringLiteral("Нет значения поля \"Дата начала периода\"")},
        {46, imlWarning, QStringLiteral("Нет значения поля \"Дата конца периода\"")},
        {47, imlWarning, QStringLiteral("Дата конца периода не соответствует параметрам ресурса")},
        {48, imlWarning, QStringLiteral("Дата начала периода больше даты конца периода")},
        {49, imlWarning, QStringLiteral("Дата начала и конца периода равны")},
        {50, imlWarning, QStringLiteral("Дата начала периода отличается от текущей более чем на 30 дней")},
        {51, imlWarning, QStringLiteral("Пароль будет изменен")},
        {52, imlWarning, QStringLiteral("Учетная запись будет удалена")},
        {60, imlError, QStringLiteral("Ресурс не найден")},
        {61, imlError, QStringLiteral("Учетная запись не найдена")},
        {62, imlError, QStringLiteral("Нет значения поля \"Код пользователя\"")},
        {63, imlError, QStringLiteral("Поле \"Код пользователя\" не включено в импорт")},
        {64, imlError, QStringLiteral("Несовпадение уровня доступа")},
        {65, imlError, QStringLiteral("Уровень доступа не найден")},
    };
    return list;
}

const TImportMessage* FindImportMessage(int code)
{
    for (const TImportMessage& m : ImportMessages())
        if (m.Code == code)
            return &m;
    return nullptr;
}

// Tests the range, not the list: 53 counts as a warning here although FindImportMessage has no
// entry for it. A new message needs a code in the range that matches its level.
bool IsImportWarningCode(int code) { return code >= 40 && code <= 59; }
bool IsImportErrorCode(int code) { return code >= 60 && code <= 79; }

// Codes 20 and 43 become the bytes 14 and 2B, stored as 142B. A code must fit in one byte: the
// cast would turn 300 into 44.
QString ImportCodesToText(const QList<int>& codes)
{
    TByteValues bytes;
    for (int c : codes)
        bytes.append(char(quint8(c)));
    return BytesToHex(bytes);
}

QList<int> ImportCodesFromText(const QString& text)
{
    QList<int> codes;
    // Where char is signed, a byte of 200 would read as -56; the cast brings it back to 200.
    for (char b : HexToBytes(text))
        codes.append(quint8(b));
    return codes;
}

// As a set, the result loses order and repeats. The text 08090B gives 8, 9 and 11: user code,
// password and begin date.
QSet<int> ImportKinds(const QString& schemeParams)
{
    QSet<int> kinds;
    for (int c : ImportCodesFromText(schemeParams))
        kinds.insert(c);
    return kinds;
}

QString TImportRowMessages::ErrorsCaption() const { return caption(QStringLiteral("Ошибки"), Errors.size()); }
QString TImportRowMessages::WarningsCaption() const
{
    return caption(QStringLiteral("Предупреждения"), Warnings.size());
}
QString TImportRowMessages::InformationCaption() const
{
    return caption(QStringLiteral("Информация"), InformationCount);
}

// The level in the table, not the code's range, decides the list, and a level that is neither
// error nor warning falls to information. Codes without an entry are skipped and take no number.
TImportRowMessages ImportRowMessages(int stateID, const QString& msgCodes)
{
    TImportRowMessages m;
    for (int code : ImportCodesFromText(msgCodes)) {
        const TImportMessage* message = FindImportMessage(code);
        if (!message)
            continue;
        QStringList& list = message->Level == imlError ? m.Errors
            : message->Level == imlWarning             ? m.Warnings
                                                       : m.Information;
        // The number comes from the chosen list's size before adding, so levels count separately:
        // codes 20, 43 and 44 give information 1 and warnings 1 and 2.
        list.append(QString::number(list.size() + 1) + QStringLiteral(". ") + message->Text + QStringLiteral(" (код: ")
            + QString::number(code) + u')');
    }
    m.InformationCount = m.Information.size();
    // For these two states the notice replaces what information there was, and the zero count
    // keeps the caption bare. Errors and warnings stay as decoded, and the other final states keep
    // their information too.
    if (stateID == isImported || stateID == isImportedWarnings) {
        m.Information.clear();
        m.InformationCount = 0;
        m.Information.append(stateID == isImported
                ? QStringLiteral("Парольные данные импортированы")
                : QStringLiteral("Парольные данные импортированы с предупреждениями"));
    }
    return m;
}
