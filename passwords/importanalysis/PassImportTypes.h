#pragma once
// What the password import knows of its loaded rows: the kinds of imported values, the row
// states, the message codes with their levels and texts, the options of a run, and the three
// message lists that the wizard shows for a row.
#include "foundation/core/RTypes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Kinds of imported values, as the import's SchemeParams lists them.
enum TImportValueKind : quint8 {
    ivkResource = 6,
    ivkAccessLevel = 7,
    ivkUserCode = 8,
    ivkPassword = 9,
    ivkPassDescription = 10,
    ivkBeginDate = 11,
    ivkEndDate = 12,
};

// Row states (rows of tImportState); 200 and above are final.
enum TImportState : int {
    isLoaded = 100,
    isReadyImport = 110,
    isErrors = 120,
    isReadySync = 130,
    isReadySyncNew = 140,
    isToDelete = 150,
    isImported = 200,
    isImportedWarnings = 210,
    isSynchronized = 230,
    isSynchronizedNew = 240,
    isDeleted = 250,
};
constexpr int FirstFinalImportState = 200;
// The type of an import of passwords by resource.
constexpr int PassImportTypeID = 10;

enum TImportMessageLevel : int { imlInformation = 0, imlError = 1, imlWarning = 2 };

struct TImportMessage {
    int Code = 0;
    int Level = imlInformation;
    QString Text;
};

// Every message code in code order.
const QList<TImportMessage>& ImportMessages();
// nullptr for a code that is not in the list.
const TImportMessage* FindImportMessage(int code);
bool IsImportWarningCode(int code); // 40 to 59
bool IsImportErrorCode(int code); // 60 to 79

// The stored list of codes: uppercase hex text of one byte per code, in the order raised.
QString ImportCodesToText(const QList<int>& codes);
QList<int> ImportCodesFromText(const QString& text);

// The kind codes of an import's SchemeParams.
QSet<int> ImportKinds(const QString& schemeParams);

// The options of the analysis (step 2) and of the application (step 3).
struct TPassImportOptions {
    bool CreateAccessLevels = false; // "Создавать уровни доступа"
    bool CreateAccounts = false; // "Создавать учетные записи"
    bool ChangeAccessLevels = false; // "Менять уровни доступа учетных записей"
    bool DeleteAccounts = false; // "Удалять учетные записи"
    bool Synchronize = false; // mode "Синхронизация"; off: "Импорт данных"
};

// The messages of one loaded row as the three panels show them.
struct TImportRowMessages {
    QStringList Errors;
    QStringList Warnings;
    QStringList Information;
    // The counted messages of the information panel (0 beside the notice of an imported row).
    int InformationCount = 0;

    // "Ошибки [n]" with a count above 0, else "Ошибки"; the same for the other two.
    QString ErrorsCaption() const;
    QString WarningsCaption() const;
    QString InformationCaption() const;
};

// The lines of each level: "<number within the level>. <text> (код: <code>)". A row imported
// (state 200 or 210) shows only its import notice in the information panel.
TImportRowMessages ImportRowMessages(int stateID, const QString& msgCodes);
