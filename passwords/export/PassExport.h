#pragma once
// The password export run: the fields offered and chosen, the separator, the checks made before
// a run, and the run itself, which names the file after the prefix, has the data module write
// the chosen accounts into it and keeps the protocol. Without widgets: the export wizard drives
// it, tests run it headless.
//
//   TPassExport run(*DM);
//   run.ExportFields = {{"UserCode", "Код пользователя"}, {"Password", "Пароль"}};
//   run.SeparatorIndex = 1;                      // ";"
//   run.AccountIDs = checkedIDs;
//   run.Prefix = "EXPORT_";
//   run.ExportFolder = Param.Common.PathExport;
//   if (run.Check().Kind == TPassExport::ckNone) wizard.Execute(run, ...);  // log: LogNameTemplate
//   run.FileName, run.Exported
#include "foundation/core/RTypes.h"
#include "foundation/protocol/WizardRun.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDM;
class TTableEdit;

class TPassExport : public TWizardRun {
public:
    // One item of the two field lists: the export view's column and its caption. Kept inside the
    // class: the import scheme editor has a TListField of its own, and both live in one program.
    struct TListField {
        QString Name;
        QString Caption;
        bool operator==(const TListField&) const = default;
    };
    using TListFields = QList<TListField>;

    explicit TPassExport(TDM& dm) : m_dm(dm) { }

    // The columns of the export view that have a caption, the key left out, in column order.
    static TListFields TableFields(const TTableEdit& exportView);
    // The items of "Разделитель" and the character of each.
    static const QStringList& SeparatorNames();
    static QChar SeparatorChar(int index);
    // The names in list order, each followed by ";".
    static QString FieldList(const TListFields& fields);

    static const QString DefaultPrefix; // "EXPORT_"
    static const QString LogNameTemplate; // "EXPORT_<Дата/Время>"

    TListFields ExportFields;
    int SeparatorIndex = 0;
    TIntValues AccountIDs; // the checked accounts in grid order
    QString Prefix = DefaultPrefix;
    QString ExportFolder; // the folder setting, name templates allowed

    // What stops a run before it starts, in the order the user meets it. ckBlankPrefix is a
    // question: the run may go on when the user says so.
    enum TCheckKind { ckNone, ckNoFields, ckNoAccounts, ckBlankPrefix, ckBadPrefix, ckBadFolder };
    struct TCheck {
        TCheckKind Kind = ckNone;
        QString Message;
        QString Detail;
        int Page = -1; // the wizard's page to show (0 first), -1 the current one
    };
    // blankPrefixAccepted: the user said yes to the blank prefix; the checks after it are made.
    TCheck Check(bool blankPrefixAccepted = false) const;
    // The export folder as a path; empty when the setting names none.
    QString ResolvedFolder() const;

    void Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress) override;

    // ---- results of the last run
    QString FileName; // empty when no name could be made
    bool Succeeded = false;
    int Exported = 0; // the lines the file holds

private:
    bool PrefixIsSafe() const;
    // Folder + prefix + date and time + ".txt", unique; empty when it would not lie in the folder.
    QString MakeFileName() const;

    TDM& m_dm;
};
