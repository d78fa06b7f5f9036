#include "TPassGenerationRun.h"

#include "data/constants/Constants.h"
#include "data/dm/DM.h"
#include "data/dm/DMPath.h"
#include "data/params/Params.h"
#include "data/passgen/PassGenerator.h"
#include "documents/generator/DocBuild.h"
#include "foundation/core/RRandom.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "platform/desktop/DesktopOpen.h"
#include "platform/spreadsheet/ExcelAutomation.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QString lineOf80 = QString(80, u'=');

QString banner(const QString& title)
{
    QString text = QStringLiteral("===== ") + title + u' ';
    while (text.size() < 80)
        text += u'=';
    return text;
}

QString seconds(qint64 ms) { return QString::asprintf("%0.2f с", double(ms) / 1000.0); }

QString errorText(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("неизвестная ошибка");
    }
}

vt::Database& connection()
{
    if (!DM || !DM->IsConnected())
        throw vt::DatabaseError(QStringLiteral("Нет соединения с базой данных"));
    return *DM->Connection();
}

// The distinct employees of the accounts, in the order of their first account.
TIntValues employersOf(const TIntValues& accountIDs)
{
    QHash<int, int> employerOf;
    for (const TIntValues& batch : SplitIDBatches(accountIDs)) {
        const vt::Rows rows = connection().query(QStringLiteral("SELECT AccountID, EmployerID FROM tAccount WHERE ")
            + IDListCondition(1, QStringLiteral("AccountID"), batch));
        for (int r = 0; r < rows.rowCount(); ++r)
            employerOf.insert(rows.at(r, 0).toInt(), rows.at(r, 1).toInt());
    }
    TIntValues out;
    QSet<int> seen;
    for (int id : accountIDs) {
        const int employer = employerOf.value(id, 0);
        if (employer > 0 && !seen.contains(employer)) {
            seen.insert(employer);
            out.append(employer);
        }
    }
    return out;
}

}

void TPassGenerationRun::Line(const QString& line)
{
    Protocol.append(line);
    if (OnLine)
        OnLine(line);
}

void TPassGenerationRun::Head(const QString& title)
{
    Line(banner(title));
    Line(QString());
    Line(QStringLiteral("Пользователь: ") + CurrentUserText);
    const QDateTime now = QDateTime::currentDateTime();
    Line(QStringLiteral("Дата: ") + now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  Время: ")
        + now.toString(QStringLiteral("hh:mm:ss")));
    Line(QString());
}

bool TPassGenerationRun::Check()
{
    const auto stop = [this](TPassRunStop where) {
        Stop = where;
        return false;
    };
    if (AccountIDs.isEmpty()) {
        ShowMessageBox(QStringLiteral("Для генерации необходимо выбрать хотя бы одну учетную запись"), mkError, mbsOK);
        return stop(TPassRunStop::Accounts);
    }
    const QString badDate = QStringLiteral("Некорректный ввод даты");
    if (BuildDocs && !IsValidDate(DocDate)) {
        ShowMessageBox(badDate, mkError, mbsOK);
        return stop(TPassRunStop::DocDate);
    }
    if (!IsValidDate(BeginDate)) {
        ShowMessageBox(badDate, mkError, mbsOK);
        return stop(TPassRunStop::BeginDate);
    }
    if (UseEndDate) {
        if (!IsValidDate(EndDate)) {
            ShowMessageBox(badDate, mkError, mbsOK);
            return stop(TPassRunStop::EndDate);
        }
        // Both edits hold dates; a time of day carried along does not make them differ.
        const double end = std::floor(EndDate), begin = std::floor(BeginDate);
        if (end < begin) {
            ShowMessageBox(
                QStringLiteral("Дата окончания периода действия пароля не должна быть меньше даты генерации"), mkError,
                mbsOK);
            return stop(TPassRunStop::EndDate);
        }
        if (end == begin
            && ShowMessageBox(QStringLiteral("Дата окончания периода действия пароля и даты генерации совпадают.\n"
                                             "Продолжить?"),
                   mkConfirmation, mbsYesNo)
                != mrYes)
            return stop(TPassRunStop::EndDate);
    }
    if (Mode == TPassGenerationMode::Set) {
        if (!ResourceFilter || ResourceID <= 0) {
            ShowMessageBox(
                QStringLiteral("Для установки паролей необходимо задать фильтр \"Ресурс\""), mkInformation, mbsOK);
            return stop(TPassRunStop::ResourceFilter);
        }
        if (IsBlank(PassTemplate)
            && ShowMessageEx(QStringLiteral("Внимание! Задан пустой пароль."),
                   QStringLiteral("Продолжить установку паролей?"), mkConfirmation, mbsYesNo)
                != mrYes)
            return stop(TPassRunStop::Template);
    }
    return true;
}

bool TPassGenerationRun::MakeBackup(QStringList& lines)
{
    const vt::Database& db = connection();
    // A data source has no file of the program's own to copy: never reported as a backup made.
    const bool dataSource = db.kind() == vt::Database::Kind::Odbc;
    const QString file =
        Param.MSAccess.DatabasePath.isEmpty() ? db.target() : ExpandDatabasePath(Param.MSAccess.DatabasePath);
    if (dataSource || !BackupDatabaseFile(file, IncludeBackslash(Param.Common.PathDatabase) + BackupFileMask)) {
        const QString reason = dataSource ? QStringLiteral("База данных подключена через источник данных ODBC, "
                                                           "файла базы данных для резервного копирования нет")
                                          : LastBackupError;
        if (ShowMessageEx(QStringLiteral("Резервная копия базы данных не создана"),
                reason + QStringLiteral(".\n\nПродолжить генерацию паролей без создания резервной копии?"), mkWarning,
                mbsYesNo)
            != mrYes)
            return false;
        lines << QStringLiteral("Резервная копия базы данных не создана.");
        return true;
    }
    lines << QStringLiteral("Создана резервная копия базы данных.");
    if (!Param.Common.CompressDataAfterArchive)
        lines << QStringLiteral("Имя файла копии: ") + LastBackupFileName;
    else if (CompressFile(LastBackupFileName, true))
        lines << QStringLiteral("Сжатие резервной копии базы данных выполнено.")
              << QStringLiteral("Имя файла копии: ") + LastCompressedFileName;
    else
        lines << QStringLiteral("Сжатие резервной копии базы данных не выполнено: ") + LastCompressError;
    return true;
}

bool TPassGenerationRun::GeneratePasswords()
{
    Randomize();
    Stop = TPassRunStop::None;
    if (!Check())
        return false;
    const TIntValues employerIDs = employersOf(AccountIDs);
    QStringList backupLines;
    if (Backup && !MakeBackup(backupLines)) {
        Stop = TPassRunStop::Backup;
        return false;
    }

    Protocol.clear();
    Count = 0;
    Unchanged.clear();
    m_unchangedLines.clear();
    LogFileName.clear();
    FirstDoc = LastDoc = 0;
    const bool generate = Mode == TPassGenerationMode::Generate;
    Head(QStringLiteral("Генерация паролей"));
    Line(generate ? QStringLiteral("Выбран режим генерации: генерация пароля")
                  : QStringLiteral("Выбран режим генерации: установка пароля"));
    Line(QString());
    if (Backup) {
        for (const QString& line : backupLines)
            Line(line);
        Line(QString());
    }

    Caption(QStringLiteral("Генерация паролей"));
    QElapsedTimer timer;
    timer.start();
    const int total = int(AccountIDs.size());
    const double end = UseEndDate ? EndDate : 0;
    int n = 0;
    for (; n < total && !Stopped(); ++n) {
        const int id = AccountIDs[n];
        QString line;
        const bool written = generate ? DM->GenerateAccountPassword(id, BeginDate, end, line)
                                      : DM->ModifyAccountPassword(id, PassTemplate, BeginDate, end, line);
        if (written) {
            ++Count;
        } else {
            Unchanged.append(id);
            m_unchangedLines.append(line);
        }
        Line(line);
        Show((n + 1) * 100 / total,
            QStringLiteral("Генерация паролей. Обработано ") + QString::number(n + 1) + QStringLiteral(" из ")
                + QString::number(total));
    }
    for (int i = n; i < total; ++i) {
        Unchanged.append(AccountIDs[i]);
        m_unchangedLines.append(QStringLiteral("ID: ") + QString::number(AccountIDs[i])
            + QStringLiteral(" - Не обработана: генерация остановлена пользователем"));
    }
    Line(QString());
    Line((generate ? QStringLiteral("Всего сгенерировано паролей: ") : QStringLiteral("Всего установлено паролей: "))
        + QString::number(Count) + QStringLiteral(" из ") + QString::number(total));
    Line(QStringLiteral("Время генерации: ") + seconds(timer.elapsed()));
    Line(QString());
    Line(lineOf80);
    Show(100, QString());

    if (BuildDocs && !Templates.isEmpty())
        RunDocuments(employerIDs, true);
    SaveLog(PassGenLogMask);
    if (BuildDocs && OpenDocs && FirstDoc > 0 && LastDoc > 0)
        OpenDocumentFiles(NewDocuments());
    return true;
}

bool TPassGenerationRun::BuildDocuments()
{
    Stop = TPassRunStop::None;
    if (AccountIDs.isEmpty()) {
        ShowMessageBox(QStringLiteral("Для формирования документов необходимо выбрать хотя бы одну учетную запись"),
            mkError, mbsOK);
        Stop = TPassRunStop::Accounts;
        return false;
    }
    if (!IsValidDate(DocDate)) {
        ShowMessageBox(QStringLiteral("Некорректный ввод даты"), mkError, mbsOK);
        Stop = TPassRunStop::DocDate;
        return false;
    }
    LogFileName.clear();
    FirstDoc = LastDoc = 0;
    m_unchangedLines.clear();
    RunDocuments(employersOf(AccountIDs), false);
    SaveLog(DocLogMask);
    if (OpenDocs && FirstDoc > 0 && LastDoc > 0)
        OpenDocumentFiles(NewDocuments());
    return true;
}

void TPassGenerationRun::RunDocuments(const TIntValues& employerIDs, bool afterGeneration)
{
    Line(QString());
    Line(QString());
    Head(QStringLiteral("Формирование документов"));
    const auto builds = [](const TDocTemplate& t) { return t.MainDataType == 40 || t.MainDataType == 80; };
    // Documents also go to accounts whose password this run did not change: say which, so that
    // no card with an old password is handed out unnoticed.
    if (afterGeneration && !m_unchangedLines.isEmpty() && std::any_of(Templates.begin(), Templates.end(), builds)) {
        Line(QStringLiteral(">>> Предупреждение: пароль не изменен у ") + QString::number(m_unchangedLines.size())
            + QStringLiteral(" из ") + QString::number(AccountIDs.size())
            + QStringLiteral(" учетных записей; документы формируются и для них:"));
        for (const QString& line : m_unchangedLines)
            Line(QStringLiteral("    ") + line);
        Line(QString());
    }

    QElapsedTimer timer;
    timer.start();
    Show(0, QStringLiteral("Инициализация модуля MS Excel"));
    std::function<void(int, const QString&)> previous = DocumentProgress();
    DocumentProgress() = [this](int position, const QString& text) { Show(position, text); };
    QStringList docLines;
    std::exception_ptr failure;
    try {
        StartExcel();
        const int count = int(Templates.size());
        for (int i = 0; i < count; ++i) {
            const TDocTemplate& t = Templates[i];
            if (!builds(t))
                continue;
            Caption(QStringLiteral("Документ ") + QString::number(i + 1) + QStringLiteral(" из ")
                + QString::number(count) + QStringLiteral(": ")
                + (t.Name.trimmed() + u' ' + t.NameDescription.trimmed()).trimmed());
            docLines.clear();
            ::BuildDocuments(t, t.MainDataType == 40 ? employerIDs : AccountIDs, &docLines, DocDate);
            for (const QString& line : docLines)
                Line(line);
            // A skipped first template registers nothing: the first document any template made
            // is the lower bound.
            if (FirstDoc <= 0 && FirstDocID > 0)
                FirstDoc = FirstDocID;
            if (LastDocID > 0)
                LastDoc = LastDocID;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    QuitExcel();
    DocumentProgress() = previous;
    if (failure) {
        // The passwords are written already: the protocol keeps what happened to them.
        for (const QString& line : docLines)
            Line(line);
        Line(QStringLiteral(">>> Ошибка формирования документов: ") + errorText(failure));
    }
    Line(QStringLiteral("Время формирования: ") + seconds(timer.elapsed()));
    Line(QString());
    Line(lineOf80);
    if (failure)
        ShowMessageEx(QStringLiteral("Ошибка формирования документов"), errorText(failure), mkError, mbsOK);
}

void TPassGenerationRun::SaveLog(const QString& mask)
{
    Show(100, QStringLiteral("Создание лог-файла"));
    const QString name =
        MakeUniqueFileName(IncludeBackslash(Param.Common.PathLog) + mask, QString(), QStringLiteral(".log"));
    QSaveFile file(name);
    // The protocol names accounts and their owners: only its owner reads it, from the first byte.
    if (name.isEmpty() || !file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        ShowMessageBox(QStringLiteral("Ошибка создания лог-файла"), mkError, mbsOK);
        return;
    }
    file.write((Protocol.join(u'\n') + u'\n').toUtf8());
    if (!file.commit()) {
        ShowMessageBox(QStringLiteral("Ошибка создания лог-файла"), mkError, mbsOK);
        return;
    }
    LogFileName = name;
}

TIntValues TPassGenerationRun::NewDocuments() const
{
    TIntValues ids;
    if (FirstDoc <= 0 || LastDoc <= 0)
        return ids;
    const vt::Rows rows =
        connection().query(QStringLiteral("SELECT DocID FROM tDoc WHERE (DocID>=") + IntToSQL(FirstDoc)
            + QStringLiteral(") AND (DocID<=") + IntToSQL(LastDoc) + QStringLiteral(") ORDER BY DocID"));
    for (int r = 0; r < rows.rowCount(); ++r)
        ids.append(rows.at(r, 0).toInt());
    return ids;
}

void TPassGenerationRun::OpenDocumentFiles(const TIntValues& docIDs)
{
    if (docIDs.isEmpty()) {
        ShowMessageBox(QStringLiteral("Нет выбранных/сформированных документов"), mkInformation, mbsOK);
        return;
    }
    Show(0, QStringLiteral("Формирование списка файлов"));
    QStringList files;
    QSet<QString> seen;
    for (int i = 0; i < docIDs.size() && !Stopped(); ++i) {
        const QString name = connection()
                                 .scalar(QStringLiteral("SELECT FileName FROM tDoc WHERE DocID=") + IntToSQL(docIDs[i]))
                                 .toString();
        if (name.trimmed().isEmpty())
            continue;
        Show(int((i + 1) * 100 / docIDs.size()), name);
        const QString key = UpperCase1251(name);
        if (!seen.contains(key)) {
            seen.insert(key);
            files.append(name);
        }
    }
    if (files.size() > Param.Common.MaxDocViewCount) {
        ShowMessageEx(QStringLiteral("Для выбранных документов необходимо открыть количество файлов, превышающее "
                                     "максимально допустимое количество одновременно открываемых файлов"),
            QStringLiteral("Количество файлов для открытия: ") + QString::number(files.size())
                + QStringLiteral("\nМаксимально допустимое количество: ")
                + QString::number(Param.Common.MaxDocViewCount),
            mkWarning, mbsOK);
        return;
    }
    QString folder = ReplaceText(Param.Common.PathDoc, ProgramDirTemplate, ProgramDir(), 1);
    folder = IncludeBackslash(folder);
    for (const QString& name : files) {
        const QString path =
            ResolveProgramPath(NormalizePath(ExpandFileNameTemplate(folder + name, vt::nowDayCount())));
        if (!QFileInfo(path).isFile()) {
            if (ShowMessageEx(QStringLiteral("Файл не найден"), path, mkWarning, mbsOK | (1u << mbCancel)) == mrCancel)
                return;
            continue;
        }
        OpenWithDesktop(path);
    }
}

QString TPassGenerationRun::EscapePassTemplate(const QString& password)
{
    QString out = password;
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

QString TPassGenerationRun::CalcPassTemplate(bool resourceFilter, int resourceID)
{
    if (!resourceFilter || resourceID <= 0) {
        ShowMessageBox(
            QStringLiteral("Для генерации пароля необходимо задать фильтр \"Ресурс\""), mkInformation, mbsOK);
        return {};
    }
    const int generatorID =
        connection()
            .scalar(QStringLiteral("SELECT PassGeneratorID FROM tResource WHERE ResourceID=") + IntToSQL(resourceID))
            .toInt();
    const QString password = GeneratePassword(DM->LoadPassGenerator(generatorID));
    if (password.isEmpty()) {
        ShowMessageEx(QStringLiteral("Пароль не был сгенерирован. Ошибка данных."),
            QStringLiteral("Проверьте правильность задания параметров генерации пароля."), mkInformation, mbsOK);
        return {};
    }
    return EscapePassTemplate(password);
}
