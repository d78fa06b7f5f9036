/*
 * Turns the export settings into a list of fields, a separator and a file name, hands them to the
 * data module and records the outcome in the protocol. Check and Run both go through MakeFileName,
 * so a run started without Check still gets no name for a bad prefix or an empty folder, and then
 * ends with the error line. The settings are public fields to be filled before either call;
 * neither call changes them. Run replaces the results of the previous run and borrows the data
 * module's progress handler while the export lasts.
 */
#include "passwords/export/PassExport.h"

#include "data/dm/DM.h"
#include "data/dm/DMPath.h"
#include "foundation/files/RUtils.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/dates/DayCount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>

const QString TPassExport::DefaultPrefix = QStringLiteral("EXPORT_");
const QString TPassExport::LogNameTemplate = QStringLiteral("EXPORT_<Дата/Время>");

namespace {

// Goes into the file name pattern as it stands; MakeUniqueFileName puts the date and time in its
// place.
const QString kDateTime = QStringLiteral("<Дата/Время>");
const QString kExtension = QStringLiteral(".txt");

// The folder as one spelling, so that two names of it compare equal.
QString cleanFolder(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

}

TPassExport::TListFields TPassExport::TableFields(const TTableEdit& exportView)
{
    TListFields fields;
    for (int i = 0; i < exportView.FieldCount(); ++i) {
        const TTableEditField* f = exportView.GetField(i);
        // A column without a caption has nothing to show the user, so it is not offered. The key
        // is matched in any letter case.
        if (f->Caption.isEmpty() || f->Name.compare(exportView.KeyField, Qt::CaseInsensitive) == 0)
            continue;
        fields.append({f->Name, f->Caption});
    }
    return fields;
}

const QStringList& TPassExport::SeparatorNames()
{
    // The position here is the SeparatorIndex, so the order has to match the array in
    // SeparatorChar: item 1 is the semicolon in both.
    static const QStringList names = {QStringLiteral("Пробелы [ ' ' ]"), QStringLiteral("Точка с запятой [ ; ]"),
        QStringLiteral("Вертикальная черта [ | ]"), QStringLiteral("Символ табуляции [Tab]")};
    return names;
}

QChar TPassExport::SeparatorChar(int index)
{
    static const QChar chars[] = {u' ', u';', u'|', u'\t'};
    // An index outside the list, such as -1 or 4, gives the blank, the character of item 0.
    return index >= 0 && index < int(std::size(chars)) ? chars[index] : chars[0];
}

QString TPassExport::FieldList(const TListFields& fields)
{
    QString list;
    for (const TListField& f : fields)
        list += f.Name + u';';
    return list;
}

QString TPassExport::ResolvedFolder() const
{
    QString folder = ExpandDatabasePath(ExportFolder);
    // Drops every closing slash but keeps a lone "/", which would otherwise become the empty
    // folder that stands for "not set".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

bool TPassExport::PrefixIsSafe() const
{
    // Also as expanded: a name template of the prefix may stand for a path.
    const auto safe = [](const QString& s) {
        // Two dots are refused anywhere, so "a..b" fails as well as "../a".
        return !s.contains(u'/') && !s.contains(u'\\') && !s.contains(QLatin1String(".."));
    };
    return safe(Prefix) && safe(ExpandFileNameTemplate(Prefix, vt::nowDayCount()));
}

TPassExport::TCheck TPassExport::Check(bool blankPrefixAccepted) const
{
    if (ExportFields.isEmpty())
        return {ckNoFields, QStringLiteral("Список экспортируемых полей пуст"),
            QStringLiteral("Для экспорта данных необходимо добавить в список хотя бы одно поле"), 0};
    if (AccountIDs.isEmpty())
        return {
            ckNoAccounts, QStringLiteral("Для экспорта необходимо выбрать хотя бы одну учетную запись"), QString(), 1};
    // A yes to this question only skips this test; the folder and the file name are still checked
    // below.
    if (Prefix.trimmed().isEmpty() && !blankPrefixAccepted)
        return {ckBlankPrefix, QStringLiteral("Префикс имени файла не установлен"),
            QStringLiteral("Продолжить экспорт?"), 2};
    if (!PrefixIsSafe())
        return {ckBadPrefix, QStringLiteral("Недопустимый префикс имени файла экспорта"),
            QStringLiteral("Префикс не может содержать символы \"/\" и \"\\\" и сочетание \"..\": файл экспорта "
                           "создается только в папке экспорта"),
            2};
    const QString folder = ResolvedFolder();
    if (folder.isEmpty())
        return {ckBadFolder, QStringLiteral("Папка экспорта не задана"),
            QStringLiteral("Укажите папку экспорта в настройках программы"), -1};
    // The folder has to be made first: isWritable is false for a path that does not exist. So
    // Check, though const, can leave a new folder on disk.
    if (!ForceDirectoryPath(folder) || !QFileInfo(folder).isWritable())
        return {ckBadFolder, QStringLiteral("Нет доступа к папке экспорта"),
            QStringLiteral("Папку \"") + QDir::toNativeSeparators(folder)
                + QStringLiteral("\" нельзя создать или в нее нельзя записать файл. Проверьте папку экспорта в "
                                 "настройках программы"),
            -1};
    // A trial name, thrown away: Run makes its own, since the time in it will have moved on.
    if (MakeFileName().isEmpty())
        return {ckBadPrefix, QStringLiteral("Недопустимый префикс имени файла экспорта"),
            QStringLiteral("С этим префиксом имя файла экспорта не помещается в папке экспорта"), 2};
    return {};
}

QString TPassExport::MakeFileName() const
{
    const QString folder = ResolvedFolder();
    if (folder.isEmpty() || !PrefixIsSafe())
        return {};
    // The extension is part of the pattern, so that a dot in the prefix is not taken for one.
    const QString name =
        MakeUniqueFileName(IncludeBackslash(folder) + Prefix + kDateTime + kExtension, QString(), kExtension);
    // Whatever the templates made of the name, the file lies in the folder itself.
    if (name.isEmpty() || cleanFolder(QFileInfo(name).path()) != cleanFolder(folder))
        return {};
    return name;
}

void TPassExport::Run(TProtocol& protocol, const TStopFlag&, TRunProgress& progress)
{
    // The export goes to its end: the stop flag is not read.
    FileName.clear();
    // Cleared before any work, so that a run that gets no name does not show the results of an
    // earlier one.
    Succeeded = false;
    Exported = 0;
    protocol.AddHead(QStringLiteral("Экспорт паролей"));
    protocol.Add(QString());
    QElapsedTimer elapsed;
    elapsed.start();

    FileName = MakeFileName();
    if (!FileName.isEmpty()) {
        // Puts the former handler back on leaving the block, even by an exception. The handler set
        // below holds a reference to progress and must not outlive this call.
        struct Restore {
            TDM& dm;
            std::function<void(int, const QString&)> saved;
            ~Restore() { dm.OnProgress = std::move(saved); }
        } restore{m_dm, m_dm.OnProgress};
        m_dm.OnProgress = [&progress](int percent, const QString&) { progress.SetProgress(QString(), percent); };
        // The data module adds its lines straight to the protocol's list, so Notify has to follow.
        Succeeded = m_dm.ExportPasswords(
            FieldList(ExportFields), AccountIDs, FileName, SeparatorChar(SeparatorIndex), protocol.List(), &Exported);
        protocol.Notify();
    }
    // With no file name the export was not tried and Succeeded is still false, so that case ends
    // in the error line too.
    protocol.Add(Succeeded ? QStringLiteral("Результирующий файл: '") + QDir::toNativeSeparators(FileName) + u'\''
                           : QStringLiteral("Ошибка экспорта данных"));
    protocol.Add(QString());
    protocol.Add(QStringLiteral("Всего экспортировано паролей: ") + QString::number(Exported) + QStringLiteral(" из ")
        + QString::number(AccountIDs.size()));
    protocol.AddElapsed(QStringLiteral("Время формирования: "), elapsed.elapsed());
    protocol.Add(TProtocol::ClosingLine());
}
