/*
 * Loads small password files into a fresh copy of the sample database and checks what ends up in
 * tImport, in tImportPass and in the protocol. A scheme is stored as a table row with encoded
 * columns, so a test exercises decoding the scheme, reading the file and writing the rows in one
 * go. The usual path is: init() builds the database and a four-value scheme, the test writes its
 * file into the same temporary folder, calls Load with params() and queries by the returned
 * ImportID. The sample database already holds an import, so the checks go by that ID or compare
 * counts taken before and after.
 */
#include "ImportFiles.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "passwords/importreader/PassImportLoader.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace importfiles;

namespace {

// Must exist in the sample database: the Name of the import row is expected to end with this
// resource's name.
constexpr int kResource = 101; // "Автоматизированная система" of the sample database
constexpr int kLevel = 102;

// A scheme row as the scheme directory stores it; values keyed by their column.
int insertScheme(vt::Database& db, const QString& name, const TImportSchemePass& pass,
    const QList<std::pair<QString, TImportSchemePassValue>>& values, const QString& dateFormat = "дд.мм.гггг",
    bool bySequence = true)
{
    // The row is written through the encoders, so the loader has to decode real column texts and
    // not a ready-made structure.
    const TImportSchemePassTexts texts = EncodeImportSchemePass(pass);
    db.exec(QStringLiteral("INSERT INTO tImportSchemePass (Name, DataBeginValue, AccountValue, DateFormat, "
                           "ValueOrderBySequence) VALUES (?, ?, ?, ?, ?)"),
        {name, texts.DataBeginValue, texts.AccountValue, dateFormat, bySequence ? 1 : 0});
    // Holds for this connection's latest insert, so it is read before anything else is inserted.
    const int id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    // A column name cannot be bound as a parameter, so it is put into the SQL text, while the
    // encoded value is bound. Columns not listed keep what the insert left in them.
    for (const auto& [column, value] : values)
        db.exec(QStringLiteral("UPDATE tImportSchemePass SET [%1]=? WHERE ImportSchemePassID=?").arg(column),
            {EncodeImportSchemePassValue(value), id});
    return id;
}

// Works on a copy, so it can wrap a freshly built value, as in at(byOffset(8, 0), 2). The position
// decides when the value is cut from the record; with a search by sequence that also decides which
// text it gets.
TImportSchemePassValue at(TImportSchemePassValue v, quint8 position)
{
    v.Position = position;
    return v;
}

// The other fields keep their defaults, with which the files here are read from their first line.
TImportSchemePass oneLinePerRecord()
{
    TImportSchemePass p;
    p.AccountRowCount = 1;
    return p;
}

// An SQL NULL comes back as 0, for instance MAX(Number) over no rows.
int count(vt::Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so a scheme
// damaged or an import added by one row is gone for the next.
class TestPassImportLoader : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsRowsWithEncodedPasswords();
    void valuesInPositionOrder_data();
    void valuesInPositionOrder();
    void checksBeforeLoading_data();
    void checksBeforeLoading();
    void nothingWrittenForBadSchemeOrFile_data();
    void nothingWrittenForBadSchemeOrFile();
    void emptyFileMakesEmptyImport();
    void protocolSaysWhereLoadingStopped();
    void tooLongValuesAreLeftOut();
    void progressCanStopLoading();

private:
    QString file(const QString& name, const QString& text);
    // Resource, level and operator are fixed, and the checks of the stored rows expect exactly
    // these; a test that needs another resource changes the returned structure.
    TPassImportLoadParams params(int schemeID, const QString& fileName) const
    {
        return {kResource, kLevel, schemeID, fileName, QStringLiteral("Оператор")};
    }

    // Declared before the database, so that it is destroyed after it: the database file lies in
    // this folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<vt::Database> m_db;
    int m_scheme = 0; // user code; password; description; end date, by ";"
};

void TestPassImportLoader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("sample.db"));
    vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
    m_db = vt::Database::openFile(path);
    // All four values have offset 0 and end at ";". Since each is searched behind the previous
    // one, positions 1 to 4 simply take the fields of a line from left to right.
    m_scheme = insertScheme(*m_db, QStringLiteral("Точка с запятой"), oneLinePerRecord(),
        {{"UserCodeValue", at(byOffset(8, 0), 1)}, {"PasswordValue", at(byOffset(9, 0), 2)},
            {"PassDescriptionValue", at(byOffset(10, 0), 3)}, {"EndDateValue", at(byOffset(12, 0), 4)}});
}

void TestPassImportLoader::cleanup()
{
    // The database is closed first, because a file still open can keep the folder from being
    // removed.
    m_db.reset();
    m_dir.reset();
}

QString TestPassImportLoader::file(const QString& name, const QString& text)
{
    const QString path = m_dir->filePath(name);
    writeCp1251(path, text);
    return path;
}

void TestPassImportLoader::loadsRowsWithEncodedPasswords()
{
    // The second line has an empty description and date. The third has a blank user code, but
    // other text on the line keeps it from counting as an empty record, so it is loaded and
    // reading goes on.
    const QString path = file(QStringLiteral("три.txt"),
        QStringLiteral("ivanov;Qw7rty;основной;31.12.2011\r\npetrov;Пароль1;;\r\n   ;безкода;x;01.01.2012\r\n"));
    // Taken before loading, so it is a lower bound for _UserDateTime; its whole part is the
    // expected Date, a day without a time.
    const double before = vt::nowDayCount();
    TPassImportLoader loader;
    const TPassImportLoadResult r = loader.Load(*m_db, params(m_scheme, path));
    QCOMPARE(r.TotalCount, 3);
    QVERIFY(r.Error.isEmpty());
    QCOMPARE(r.Protocol.last(), QStringLiteral("Загружено учетных записей: 3"));

    // The sample database holds import 1 of type 10 already.
    const vt::Rows imp =
        m_db->query(QStringLiteral("SELECT ImportTypeID, SchemeParams, Number, Date, Name, DataFilePath, "
                                   "TotalCount, ImportCount, _UserCode, _UserDateTime FROM tImport "
                                   "WHERE ImportID=?"),
            {r.ImportID});
    QCOMPARE(imp.rowCount(), 1);
    // SchemeParams lists the kinds in position order, two hexadecimal digits each: 8, 9, 10, 12
    // give 08 09 0A 0C. The number is 2 because it continues from the import already there.
    QCOMPARE(imp.row(0).mid(0, 3), (QVariantList{10, "08090A0C", 2}));
    QCOMPARE(imp.value(0, "Date").toDouble(), std::floor(before));
    QCOMPARE(imp.value(0, "Name").toString(), QStringLiteral("Импорт паролей по ресурсу Автоматизированная система"));
    QCOMPARE(imp.value(0, "DataFilePath").toString(), path);
    QCOMPARE(imp.value(0, "TotalCount").toInt(), 3);
    // Loading sets TotalCount to the number of rows and leaves ImportCount at 0.
    QCOMPARE(imp.value(0, "ImportCount").toInt(), 0);
    QCOMPARE(imp.value(0, "_UserCode").toString(), QStringLiteral("Оператор"));
    QVERIFY(imp.value(0, "_UserDateTime").toDouble() >= before);

    const vt::Rows rows =
        m_db->query(QStringLiteral("SELECT Number, ImportStateID, ResourceID, AccessLevelID, UserCode, "
                                   "Password, PassDescription, BeginDate, EndDate, _UserCode "
                                   "FROM tImportPass WHERE ImportID=? ORDER BY ImportPassID"),
            {r.ImportID});
    QCOMPARE(rows.rowCount(), 3);
    // The expected lists run parallel by row index; an invalid date stands for a NULL EndDate.
    const QStringList users = {"ivanov", "petrov", ""};
    const QStringList passwords = {"Qw7rty", "Пароль1", "безкода"};
    const QStringList descriptions = {"основной", "", "x"};
    const QList<QDate> ends = {QDate(2011, 12, 31), QDate(), QDate(2012, 1, 1)};
    for (int i = 0; i < 3; ++i) {
        // The scheme has no value for resource or level, so both IDs come from the load
        // parameters. Numbers start at 1 and follow the file.
        QCOMPARE(rows.row(i).mid(0, 4), (QVariantList{i + 1, 100, kResource, kLevel}));
        QCOMPARE(rows.value(i, "UserCode").toString(), users[i]);
        const QString stored = rows.value(i, "Password").toString();
        // Comparing with the plain text as well makes sure the password was really changed, and
        // decoding it below shows that nothing was lost.
        QVERIFY2(IsEncodedPassword(stored) && stored != passwords[i], qPrintable(stored));
        QCOMPARE(DecodePassword(stored), passwords[i]);
        QCOMPARE(rows.value(i, "PassDescription").toString(), descriptions[i]);
        // The scheme defines no begin date, so the column stays NULL in each row.
        QVERIFY(rows.value(i, "BeginDate").isNull());
        QCOMPARE(rows.value(i, "EndDate").isNull(), !ends[i].isValid());
        if (ends[i].isValid())
            QCOMPARE(vt::dateFromDayCount(rows.value(i, "EndDate").toDouble()), ends[i]);
        QCOMPARE(rows.value(i, "_UserCode").toString(), QStringLiteral("Оператор"));
    }

    // A second loading is the next import of the type.
    const TPassImportLoadResult again = loader.Load(*m_db, params(m_scheme, path));
    // The sample import has number 1 and the first loading took 2, so this one gets 3, even though
    // file and scheme are the same.
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT Number FROM tImport WHERE ImportID=%1").arg(again.ImportID)).toInt(), 3);
}

// Each row reads the line "a;b;c" by sequence, so the field a letter lands in shows the order in
// which the values were cut.
void TestPassImportLoader::valuesInPositionOrder_data()
{
    QTest::addColumn<int>("userPosition");
    QTest::addColumn<int>("passwordPosition");
    QTest::addColumn<int>("dropPosition"); // "Значение №1", read and dropped; 0: not imported
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("userCode");
    QTest::addColumn<QString>("password");

    // Only the order of positions counts: 2 comes before 5, so the user code takes "a" and the
    // password "b", with nothing skipped for positions 3 and 4.
    QTest::newRow("gaps keep the order") << 2 << 5 << 0 << "0809"
                                         << "a"
                                         << "b";
    // The password at position 2 is cut first and takes "a"; SchemeParams turns round to 0908 as
    // well.
    QTest::newRow("password first") << 5 << 2 << 0 << "0908"
                                    << "b"
                                    << "a";
    // The dropped value still uses up "b", so the password gets "c", and its kind 01 is listed
    // between the other two.
    QTest::newRow("dropped value between") << 1 << 3 << 2 << "080109"
                                           << "a"
                                           << "c";
    // Kind 1 and kind 8 both claim position 1. The lower kind keeps it and takes "a", the user
    // code is left out of the scheme and stays empty, and the password goes on with "b".
    QTest::newRow("same position: kind order wins") << 1 << 2 << 1 << "0109"
                                                    << ""
                                                    << "b";
}

void TestPassImportLoader::valuesInPositionOrder()
{
    QFETCH(int, userPosition);
    QFETCH(int, passwordPosition);
    QFETCH(int, dropPosition);
    QFETCH(QString, params);
    QFETCH(QString, userCode);
    QFETCH(QString, password);
    QList<std::pair<QString, TImportSchemePassValue>> values = {
        {"UserCodeValue", at(byOffset(8, 0), quint8(userPosition))},
        {"PasswordValue", at(byOffset(9, 0), quint8(passwordPosition))}};
    if (dropPosition > 0)
        values.append({"Empty1Value", at(byOffset(1, 0), quint8(dropPosition))});
    const int scheme = insertScheme(*m_db, QStringLiteral("Порядок"), oneLinePerRecord(), values);
    // The order is checked on the decoded scheme first and again in the stored import, so a
    // failure shows which of the two steps broke it.
    const TPassImportScheme decoded = LoadPassImportScheme(*m_db, scheme);
    QCOMPARE(PassImportSchemeParams(decoded), params);

    TPassImportLoader loader;
    // The fetched variable params hides the member function of that name, hence this->.
    const TPassImportLoadResult r = loader.Load(*m_db, this->params(scheme, file("order.txt", "a;b;c\r\n")));
    const vt::Rows rows =
        m_db->query(QStringLiteral("SELECT UserCode, Password, (SELECT SchemeParams FROM tImport WHERE ImportID=?) "
                                   "FROM tImportPass WHERE ImportID=?"),
            {r.ImportID, r.ImportID});
    QCOMPARE(rows.value(0, 0).toString(), userCode);
    QCOMPARE(DecodePassword(rows.value(0, 1).toString()), password);
    QCOMPARE(rows.value(0, 2).toString(), params);
}

// Each row except the last breaks one condition, so the table does not fix which message wins when
// several apply. The check gets no database, so scheme 1 only has to be a number other than 0.
void TestPassImportLoader::checksBeforeLoading_data()
{
    QTest::addColumn<int>("resource");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("fileName"); // "@" stands for an existing file
    QTest::addColumn<QString>("message"); // %1: the file name

    QTest::newRow("no resource") << 0 << 1 << "@"
                                 << "Необходимо выбрать ресурс";
    QTest::newRow("no scheme") << kResource << 0 << "@"
                               << "Необходимо выбрать схему импорта паролей";
    // A name of blanks alone counts as not given.
    QTest::newRow("no file name") << kResource << 1 << "  "
                                  << "Необходимо задать имя файла";
    QTest::newRow("missing file") << kResource << 1 << "/nonexistent/нет.txt"
                                  << "Файл %1 не найден";
    QTest::newRow("all given") << kResource << 1 << "@"
                               << "";
}

void TestPassImportLoader::checksBeforeLoading()
{
    QFETCH(int, resource);
    QFETCH(int, scheme);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    // The data function runs before init() has made the folder, so a real path can be put in only
    // here.
    if (fileName == QLatin1String("@"))
        fileName = file(QStringLiteral("есть.txt"), QStringLiteral("a;b\r\n"));
    TPassImportLoadParams p = params(scheme, fileName);
    p.ResourceID = resource;
    // QString::arg warns when the text has no place marker, so the name is filled in only where
    // "%1" occurs. An empty message means that loading may start.
    QCOMPARE(PassImportLoadCheck(p), message.contains(QLatin1String("%1")) ? message.arg(fileName) : message);
}

// The first three rows damage one scheme column each and use a readable file; the last two leave
// the scheme intact and break the file.
void TestPassImportLoader::nothingWrittenForBadSchemeOrFile_data()
{
    QTest::addColumn<QString>("column"); // damaged with "ZZ" unless empty
    QTest::addColumn<QByteArray>("bytes"); // the file's bytes; null: no file
    QTest::addColumn<QString>("message");

    const QByteArray good("ivanov;secret\r\n");
    QTest::newRow("damaged data begin") << "DataBeginValue" << good << "Ошибка загрузки схемы импорта паролей";
    QTest::newRow("damaged account split") << "AccountValue" << good << "Ошибка загрузки схемы импорта паролей";
    QTest::newRow("damaged value") << "PasswordValue" << good << "Ошибка загрузки схемы импорта паролей";
    // A null array, unlike an empty one, means that no file is written at all.
    QTest::newRow("missing file") << "" << QByteArray() << "Файл %1 не найден";
    QTest::newRow("UTF-8 file") << "" << QStringLiteral("иванов;пароль\r\n").toUtf8()
                                << "Файл %1 записан не в кодировке Windows-1251 (похоже, в кодировке UTF-8): "
                                   "загрузка невозможна";
}

// A scheme error arrives as EPassImportLoad with the column in its detail, a file error as
// EPassImportFile with the path in its message. Either way both tables must stay as they were.
void TestPassImportLoader::nothingWrittenForBadSchemeOrFile()
{
    QFETCH(QString, column);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    if (!column.isEmpty())
        m_db->exec(QStringLiteral("UPDATE tImportSchemePass SET [%1]='0109ZZ' WHERE ImportSchemePassID=?").arg(column),
            {m_scheme});
    // The bytes are written directly, since the helper would turn the text into Windows-1251 and
    // the UTF-8 row would lose its point.
    const QString path = m_dir->filePath(QStringLiteral("bad.txt"));
    if (!bytes.isNull()) {
        // Leaving this block closes the file, so the loader sees all of its bytes.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Counted beforehand because the sample database already has imports of its own.
    const int imports = count(*m_db, QStringLiteral("SELECT COUNT(*) FROM tImport"));
    const int rows = count(*m_db, QStringLiteral("SELECT COUNT(*) FROM tImportPass"));
    TPassImportLoader loader;
    try {
        loader.Load(*m_db, params(m_scheme, path));
        QFAIL("loaded");
    } catch (const EPassImportLoad& e) {
        QCOMPARE(e.Message(), message);
        // The detail names the damaged column.
        QVERIFY2(e.Detail().contains(u'"' + column + u'"'), qPrintable(e.Detail()));
    } catch (const EPassImportFile& e) {
        QCOMPARE(e.Message(), message.arg(path));
    }
    // An import row without account rows would show here if the loader wrote it before the scheme
    // or the file had failed.
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM tImport")), imports);
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM tImportPass")), rows);
}

// A readable file without records is no error: the import row is written with a total of 0, unlike
// for the bad files above.
void TestPassImportLoader::emptyFileMakesEmptyImport()
{
    TPassImportLoader loader;
    const TPassImportLoadResult r = loader.Load(*m_db, params(m_scheme, file("пусто.txt", "")));
    QCOMPARE(r.TotalCount, 0);
    QCOMPARE(count(*m_db, QStringLiteral("SELECT TotalCount FROM tImport WHERE ImportID=%1").arg(r.ImportID)), 0);
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM tImportPass WHERE ImportID=%1").arg(r.ImportID)), 0);
}

void TestPassImportLoader::protocolSaysWhereLoadingStopped()
{
    // The third line is blank while text follows it, so the records "c" and "d" are not loaded.
    // With one line a record and no header, record number and file line are both 3.
    const QString path = file("пропуск.txt", "a;1\r\nb;2\r\n\r\nc;3\r\nd;4\r\n");
    TPassImportLoader loader;
    const TPassImportLoadResult r = loader.Load(*m_db, params(m_scheme, path));
    QCOMPARE(r.TotalCount, 2);
    QVERIFY2(r.Protocol.contains(QStringLiteral("Загрузка остановлена на пустой учетной записи №3 (строка 3 файла): "
                                                "дальнейший текст файла не загружен")),
        qPrintable(r.Protocol.join('\n')));
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM tImportPass WHERE ImportID=%1").arg(r.ImportID)), 2);

    // Blank lines at the very end stop nothing.
    const TPassImportLoadResult tail = loader.Load(*m_db, params(m_scheme, file("хвост.txt", "a;1\r\n\r\n\r\n")));
    QCOMPARE(tail.TotalCount, 1);
    QCOMPARE(tail.Protocol.filter(QStringLiteral("остановлена")), QStringList());
}

void TestPassImportLoader::tooLongValuesAreLeftOut()
{
    // One character over the limit of 40, so the limit itself is tested and not just some very
    // long text.
    const QString longCode = QString(41, QLatin1Char('u'));
    // Each record pairs one value that is too long with one that fits, to show that only the long
    // value is lost and the record still counts.
    const QString path = file("длинные.txt", longCode + ";ok\r\nshort;" + QString(200, QLatin1Char('p')) + "\r\n");
    TPassImportLoader loader;
    const TPassImportLoadResult r = loader.Load(*m_db, params(m_scheme, path));
    QCOMPARE(r.TotalCount, 2);
    QVERIFY2(
        r.Protocol.contains(QStringLiteral(
            "Учетная запись №1 (строка 1 файла): значение \"Код пользователя\" длиннее 40 символов и не загружено")),
        qPrintable(r.Protocol.join('\n')));
    QVERIFY2(r.Protocol.contains(QStringLiteral(
                 "Учетная запись №2 (строка 2 файла): значение \"Пароль\" длиннее 120 символов и не загружено")),
        qPrintable(r.Protocol.join('\n')));
    const vt::Rows rows = m_db->query(
        QStringLiteral("SELECT UserCode, Password FROM tImportPass WHERE ImportID=? ORDER BY Number"), {r.ImportID});
    // The value is dropped as a whole, not cut to 40 characters. The comparison accepts both NULL
    // and an empty text.
    QCOMPARE(rows.value(0, 0).toString(), QString());
    QCOMPARE(DecodePassword(rows.value(0, 1).toString()), QStringLiteral("ok"));
    QCOMPARE(rows.value(1, 0).toString(), QStringLiteral("short"));
    QCOMPARE(rows.value(1, 1).toString(), QString());
}

void TestPassImportLoader::progressCanStopLoading()
{
    QString text;
    for (int i = 1; i <= 10; ++i)
        text += QStringLiteral("u%1;p%1\r\n").arg(i);
    const QString path = file("десять.txt", text);
    QList<int> seen;
    TPassImportLoader loader;
    // The callback returns false to stop. It gets the rows loaded so far, so the call with 4 is
    // the last, and row 4 is kept. A read position beyond the file size would stop it sooner and
    // upset the list below.
    loader.OnProgress = [&](int rows, qint64 read, qint64 size) {
        seen.append(rows);
        return read <= size && rows < 4;
    };
    const TPassImportLoadResult r = loader.Load(*m_db, params(m_scheme, path));
    QVERIFY(r.Cancelled);
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(r.TotalCount, 4);
    // The stored total is the four rows loaded, not the ten in the file, so a cancelled import
    // stays consistent with its rows.
    QCOMPARE(count(*m_db, QStringLiteral("SELECT TotalCount FROM tImport WHERE ImportID=%1").arg(r.ImportID)), 4);
    QCOMPARE(count(*m_db, QStringLiteral("SELECT MAX(Number) FROM tImportPass WHERE ImportID=%1").arg(r.ImportID)), 4);
    QVERIFY(r.Protocol.contains(QStringLiteral("Загрузка прервана пользователем после учетной записи №4")));
}

QTEST_GUILESS_MAIN(TestPassImportLoader)
#include "test_passimportloader.moc"
