/*
 * Drives the password import scheme form through its own controls and compares what the user sees
 * with what lands in tImportSchemePass. A typical test gets the form from prepare, works the
 * widgets with pick, include and setText, calls Execute, and then reads the reported messages or
 * the raw row through schemeRow. Other tests start from stored text put in by insertScheme, or let
 * fixture handlers operate the windows a command opens. The tests share m_fixture, which supplies
 * the database, the captured messages and the dialog handlers and must exist before a form is
 * prepared.
 */
#include "testsupport/DirectoryFixture.h"

#include "shell/directory/Commands.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/directory/TfDirectoryFind.h"
#include "passwords/importschemes/ImportSchemeDirectory.h"
#include "passwords/importschemes/TfImportSchemePassEditRec.h"
#include "ui_TfImportSchemePassEditRec.h"

#include "platform/text/Cp1251.h"

#include <QFileDialog>
#include <QTextBlock>
#include <QtTest>

using dirtest::child;
using dirtest::Fixture;
using Edit = std::function<void(Ui::TfImportSchemePassEditRec&)>;
// QTest keeps data columns in QVariant, so the function type has to be a known metatype before
// addColumn and QFETCH can carry an edit step.
Q_DECLARE_METATYPE(Edit)

namespace {

// Runs parallel to kAllCaptions: the same index gives a value's column and its caption, so an
// entry added or moved here must be added or moved there too. Index 2, for example, pairs
// UserCodeValue with "Код пользователя".
const QStringList kValueColumns = {"ResourceValue", "AccessLevelValue", "UserCodeValue", "PasswordValue",
    "PassDescriptionValue", "BeginDateValue", "EndDateValue", "Empty1Value", "Empty2Value", "Empty3Value"};
// This is also the order in which the offered list must show the values, since several tests
// compare the whole list with it.
const QStringList kAllCaptions = {"Ресурс", "Уровень доступа", "Код пользователя", "Пароль", "Описание пароля",
    "Дата начала периода", "Дата конца периода", "Значение №1", "Значение №2", "Значение №3"};

// Reads the captions from top to bottom, so a comparison checks order as well as content.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Selects by exact caption. A caption that is not in the list records a failure and returns before
// first() is called on an empty result.
void pick(QListWidget* list, const QString& caption)
{
    const auto found = list->findItems(caption, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(caption));
    list->setCurrentItem(found.first());
}

// Moves a value from the offered list into the import list as the user would. The caption must
// still be among the offered ones, so the same value cannot be included twice in a row.
void include(Ui::TfImportSchemePassEditRec& u, const QString& caption)
{
    pick(u.lbxFields, caption);
    u.btnIncludeValue->click();
}

void setText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    // QLineEdit::setText does not emit editingFinished, so it is sent by hand to let a form that
    // listens for the end of editing take the text over.
    emit edit->editingFinished();
}

// The whole row of a scheme, as plain SQL reads it.
QVariantMap schemeRow(vt::Database& db, const QString& name)
{
    const vt::Rows rows = db.query(QStringLiteral("SELECT * FROM tImportSchemePass WHERE Name=?"), {name});
    // The map stays empty unless exactly one row has the name. Two schemes with the same name
    // therefore look like none, and callers check isEmpty or a field of the result.
    QVariantMap out;
    if (rows.rowCount() == 1)
        for (int c = 0; c < rows.columnCount(); ++c)
            out.insert(rows.columns[c], rows.value(0, c));
    return out;
}

} // namespace

// The slots without a _data suffix are the tests; a slot with that suffix fills the table for the
// test of the same name. init and cleanup run around each data row, so no row sees the fixture of
// another.
class TestImportSchemeForm : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_fixture = std::make_unique<Fixture>();
        RegisterImportSchemeDirectory();
    }
    void cleanup() { m_fixture.reset(); }

    void newSchemeShowsDefaultsAndRefusesEmptySettings()
    {
        // Id 0 asks prepare for a new record, so everything compared below is a default of the
        // form and not stored data.
        TfImportSchemePassEditRec& form = prepare(0);
        auto& u = form.ui();
        QVERIFY(u.rbtnDataBeginRowNumber->isChecked());
        QCOMPARE(u.seDataBeginRowNumber->value(), 0);
        QVERIFY(u.rbtnAccountRowCount->isChecked());
        QCOMPARE(u.seAccountRowCount->value(), 0);
        QCOMPARE(texts(u.lbxImportFields), QStringList());
        QCOMPARE(texts(u.lbxFields), kAllCaptions);
        QVERIFY(u.rbtnOrderBySequence->isChecked());
        // With no value selected there are no parameters to show, so neither button of the find
        // pair nor of the end pair may be checked.
        QVERIFY(!u.rbtnFindSubStr->isChecked() && !u.rbtnFindOffset->isChecked());
        QVERIFY(!u.rbtnFixedSep->isChecked() && !u.rbtnFixedSize->isChecked());
        QCOMPARE(u.lbFileName->text(), QStringLiteral("<нет>"));

        setText(u.edtName, QStringLiteral("Новая"));
        // The name is filled in and data start at row 0, which is accepted, so the first thing
        // refused is the account row count of 0.
        form.Execute();
        QCOMPARE(m_fixture->messages.last().detailText, QStringLiteral("Количество строк должно быть больше нуля"));
        // Correcting the count on the same form lets the next Execute get as far as the empty
        // import list.
        u.seAccountRowCount->setValue(1);
        form.Execute();
        QCOMPARE(m_fixture->messages.last().mainText, QStringLiteral("Список импортируемых значений пуст"));
        QCOMPARE(m_fixture->count("tImportSchemePass", "Name='Новая'"), 0);
    }

    // Each row breaks one setting and names the warning, the control that must get the focus and,
    // where a value is at fault, the value that must be selected.
    void checksRefuseSaving_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("selected"); // the import value shown; empty: not checked

        // Satisfies the row count check, which would otherwise stop the form before the check
        // under test is reached.
        const auto rows1 = [](Ui::TfImportSchemePassEditRec& u) { u.seAccountRowCount->setValue(1); };
        // Builds a scheme with one complete value, so that an error reported afterwards can only
        // come from the second value a row adds.
        const auto password = [rows1](Ui::TfImportSchemePassEditRec& u) {
            rows1(u);
            include(u, "Пароль");
            setText(u.eFindSubStr, "p=");
        };
        // The row count is made valid first, which leaves the empty start substring as the cause
        // of the refusal.
        QTest::newRow("empty begin substring") << Edit([](auto& u) {
            u.seAccountRowCount->setValue(1);
            u.rbtnDataBeginSubStr->click();
        }) << "Ошибка ввода в поле \"Начало блока данных\""
                                               << "Поле \"Подстрока\" не должно быть пустым"
                                               << "eDataBeginSubStr"
                                               << "";
        // An untouched form has both a zero row count and an empty import list. Only the row count
        // is expected, which pins the order of the checks.
        QTest::newRow("no row count") << Edit([](auto&) {}) << "Ошибка ввода в поле \"Разделение учетных записей\""
                                      << "Количество строк должно быть больше нуля"
                                      << "seAccountRowCount"
                                      << "";
        QTest::newRow("empty account separator")
            << Edit([](auto& u) { u.rbtnAccountSep->click(); }) << "Ошибка ввода в поле \"Разделение учетных записей\""
            << "Поле \"По подстроке\" не должно быть пустым"
            << "eAccountSep"
            << "";
        QTest::newRow("empty import list") << Edit(rows1) << "Список импортируемых значений пуст"
                                           << "Необходимо добавить хотя бы одно значение в список"
                                           << "lbxFields"
                                           << "";
        // The sound value is selected last, so the form has to move the selection to the faulty
        // "Ресурс" by itself before it can show the field to correct.
        QTest::newRow("value without its substring") << Edit([password](auto& u) {
            password(u);
            include(u, "Ресурс");
            pick(u.lbxImportFields, "Пароль");
        }) << "Ошибка параметров значения \"Ресурс\""
                                                     << "Поле \"По подстроке\" не должно быть пустым"
                                                     << "eFindSubStr"
                                                     << "Ресурс";
        // Finding by offset needs no substring, and the size is left at 0 after the size mode is
        // chosen, so the size is the one missing parameter.
        QTest::newRow("value without its size") << Edit([password](auto& u) {
            password(u);
            include(u, "Дата начала периода");
            u.rbtnFindOffset->click();
            u.rbtnFixedSize->click();
            pick(u.lbxImportFields, "Пароль");
        }) << "Ошибка параметров значения \"Дата начала периода\""
                                                << "Поле \"По размеру\" не должно быть пустым"
                                                << "seFixedSize"
                                                << "Дата начала периода";
    }
    void checksRefuseSaving()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, mainText);
        QFETCH(QString, detail);
        QFETCH(QString, focused);
        QFETCH(QString, selected);
        TfImportSchemePassEditRec& form = prepare(0);
        form.show();
        // A widget gets the keyboard focus only in a window that is really shown, so the focus
        // check below needs the form exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto& u = form.ui();
        setText(u.edtName, QStringLiteral("Проверка"));
        edit(u);
        // Drops whatever the preparation and the edit step reported, so that the count below
        // covers Execute alone.
        m_fixture->messages.clear();
        form.Execute();
        // Exactly one warning may appear, even when a row leaves several settings incomplete.
        QCOMPARE(m_fixture->messages.count(), 1);
        QCOMPARE(m_fixture->messages.last().kind, int(mkWarning));
        QCOMPARE(m_fixture->messages.last().mainText, mainText);
        QCOMPARE(m_fixture->messages.last().detailText, detail);
        // The focus may arrive only after events have been processed, so the comparison is retried
        // for up to 10 seconds. A form without a focus widget compares as an empty name.
        QTRY_COMPARE_WITH_TIMEOUT(form.focusWidget() ? form.focusWidget()->objectName() : QString(), focused, 10000);
        if (!selected.isEmpty())
            QCOMPARE(u.lbxImportFields->currentItem()->text(), selected);
        // A refused form must not leave a half-filled row behind.
        QCOMPARE(m_fixture->count("tImportSchemePass", "Name='Проверка'"), 0);
        form.hide();
    }

    // Pairs edits with the exact hex text expected in the columns. Texts are stored as a length
    // byte followed by their bytes, and two-byte numbers have the low byte first. A changed
    // expectation here means that schemes already stored would be read differently.
    void storedTextOfEveryColumn_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("dataBegin");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("values"); // "Column=hex" for the columns that are not empty
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<int>("bySequence");

        // The password is included first, but moving the user code up swaps them: the user code
        // starts with position 01 and the password with 02. Offset 5 becomes 0500, ";" becomes
        // 013B and "p=" becomes 02703D.
        QTest::newRow("password, then user code moved up")
            << Edit([](auto& u) {
                   u.seAccountRowCount->setValue(1);
                   include(u, "Пароль");
                   setText(u.eFindSubStr, "p=");
                   include(u, "Код пользователя");
                   u.rbtnFindOffset->click();
                   u.seFindOffset->setValue(5);
                   setText(u.eFixedSep, ";");
                   u.btnMoveUp->click();
                   u.edtDateFormat->setCurrentIndex(3);
               })
            << "000000000000"
            << "000100" << QStringList{"UserCodeValue=01080100050000013B00", "PasswordValue=02090002703D0000000000"}
            << "гггг-мм-дд" << 1;
        // "Я" is the single byte DF in code page 1251, so the start text holds 01DF. The separator
        // "--" gives 022D2D, offset 3 gives 0300 and size 10 gives 0A.
        QTest::newRow("substring begin, separator split, from the start")
            << Edit([](auto& u) {
                   u.rbtnDataBeginSubStr->click();
                   setText(u.eDataBeginSubStr, "Я");
                   u.rbtnAccountSep->click();
                   setText(u.eAccountSep, "--");
                   include(u, "Дата конца периода");
                   u.rbtnFindOffset->click();
                   u.seFindOffset->setValue(3);
                   u.rbtnFixedSize->click();
                   u.seFixedSize->setValue(10);
                   u.rbtnOrderFromStart->click();
               })
            << "01000001DF0000"
            << "0100022D2D" << QStringList{"EndDateValue=010C0100030001000A"} << "" << 0;
        // 300 is 012C in hex and is written low byte first, so the start text ends in 2C01. The
        // number exceeds one byte and so proves that both bytes are kept.
        QTest::newRow("byte offset begin, dropped value") << Edit([](auto& u) {
            u.rbtnDataBeginOffset->click();
            u.seDataBeginOffset->setValue(300);
            u.seAccountRowCount->setValue(2);
            include(u, "Значение №1");
            setText(u.eFindSubStr, "x");
            u.edtDateFormat->setEditText("ДД-ММ-ГГ");
        }) << "020000002C01"
                                                          << "000200" << QStringList{"Empty1Value=01010001780000000000"}
                                                          << "ДД-ММ-ГГ" << 1;
        QTest::newRow("date format typed past its column")
            << Edit([](auto& u) {
                   u.seAccountRowCount->setValue(1);
                   include(u, "Дата начала периода");
                   setText(u.eFindSubStr, "d=");
                   // Empties the box first, so that the typed characters are its whole content.
                   u.edtDateFormat->setEditText(QString());
                   // Real key presses are used so that the input limit of the box applies. The
                   // typed text has 22 characters and 20 are kept, which cuts off the final "zz".
                   QTest::keyClicks(u.edtDateFormat->lineEdit(), QStringLiteral("dd.mm.yyyy-hh.nn.ss.zz"));
            // The box takes no more than the column keeps.
            QCOMPARE(u.edtDateFormat->currentText(), QStringLiteral("dd.mm.yyyy-hh.nn.ss."));
               })
            << "000000000000"
            << "000100" << QStringList{"BeginDateValue=010B0002643D0000000000"} << "dd.mm.yyyy-hh.nn.ss." << 1;
    }
    // Saves a new scheme, compares its row column by column, then opens and saves it again to show
    // that reading and writing are exact opposites.
    void storedTextOfEveryColumn()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, dataBegin);
        QFETCH(QString, account);
        QFETCH(QStringList, values);
        QFETCH(QString, dateFormat);
        QFETCH(int, bySequence);
        TfImportSchemePassEditRec& form = prepare(0);
        auto& u = form.ui();
        setText(u.edtName, QStringLiteral("Сохраненная"));
        edit(u);
        form.Execute();
        // The form saves without a word. Comparing the last message with an empty string prints
        // its text on failure, and the count guards last() against an empty list.
        QCOMPARE(m_fixture->messages.count() ? m_fixture->messages.last().text : QString(), QString());
        const QVariantMap row = schemeRow(m_fixture->db(), QStringLiteral("Сохраненная"));
        QVERIFY(!row.isEmpty());
        QCOMPARE(row.value("DataBeginValue").toString(), dataBegin);
        QCOMPARE(row.value("AccountValue").toString(), account);
        // Goes through all ten value columns, so a value that was not included is checked to be
        // empty too.
        for (const QString& column : kValueColumns) {
            // The pattern is anchored and ends in "=", so it matches a whole column name. section
            // then returns everything after the first "=".
            const QStringList given = values.filter(QRegularExpression("^" + column + "="));
            QCOMPARE(row.value(column).toString(), given.isEmpty() ? QString() : given.first().section('=', 1));
        }
        QCOMPARE(row.value("DateFormat").toString(), dateFormat);
        QCOMPARE(row.value("ValueOrderBySequence").toInt(), bySequence);

        // Opened again, the form shows what was saved; saved unchanged, the row stays as it is.
        TfImportSchemePassEditRec& again = prepare(row.value("ImportSchemePassID").toInt());
        // The values are listed in position order, and each column name is turned into its caption
        // through the shared index, which gives the list the reopened form must show.
        QStringList expectedCaptions;
        for (const QString& v : values)
            expectedCaptions.append(kAllCaptions[kValueColumns.indexOf(v.section('=', 0, 0))]);
        QCOMPARE(texts(again.ui().lbxImportFields), expectedCaptions);
        again.Execute();
        // The whole row is compared, so the second save may not alter a column the test does not
        // know about either.
        QCOMPARE(schemeRow(m_fixture->db(), QStringLiteral("Сохраненная")), row);
    }

    // The order comes from the stored positions and not from the column order: the password at 2
    // must stand before the user code at 5, although its column comes later and the numbers have
    // gaps.
    void storedPositionsGiveTheOrder()
    {
        TImportSchemePassValue user;
        user.Position = 5;
        user.Kind = 8;
        user.FindMode = 1;
        user.FindOffset = 7;
        user.FixedSep = ";";
        TImportSchemePassValue password;
        password.Position = 2;
        password.Kind = 9;
        password.FindSubStr = "pw:";
        password.FixedMode = 1;
        password.FixedSize = 12;
        // The values go in already encoded and bypass the form, because the form itself would
        // number them without gaps.
        const int id = insertScheme("AccountValue='000100', UserCodeValue='" + EncodeImportSchemePassValue(user)
            + "', PasswordValue='" + EncodeImportSchemePassValue(password) + "', ValueOrderBySequence=0");
        TfImportSchemePassEditRec& form = prepare(id);
        auto& u = form.ui();
        QCOMPARE(texts(u.lbxImportFields), (QStringList{"Пароль", "Код пользователя"}));
        // Opening a scheme selects its first value, so the parameters checked next are those of
        // the password.
        QCOMPARE(u.lbxImportFields->currentRow(), 0);
        QVERIFY(u.rbtnFindSubStr->isChecked());
        QCOMPARE(u.eFindSubStr->text(), QStringLiteral("pw:"));
        QVERIFY(u.rbtnFixedSize->isChecked());
        QCOMPARE(u.seFixedSize->value(), 12);
        // Changing the row must replace all parameters shown. The two values use opposite modes
        // for finding and for ending, so leftovers of the first would be noticed.
        u.lbxImportFields->setCurrentRow(1);
        QVERIFY(u.rbtnFindOffset->isChecked());
        QCOMPARE(u.seFindOffset->value(), 7);
        QVERIFY(u.rbtnFixedSep->isChecked());
        QCOMPARE(u.eFixedSep->text(), QStringLiteral(";"));
        // Ten values exist and two are imported, which leaves eight on offer.
        QCOMPARE(texts(u.lbxFields).size(), 8);
        QCOMPARE(u.lbxFields->currentRow(), -1);
        QVERIFY(u.rbtnOrderFromStart->isChecked());

        // Moved and saved, the positions close up.
        u.btnMoveUp->click();
        QCOMPARE(texts(u.lbxImportFields), (QStringList{"Код пользователя", "Пароль"}));
        form.Execute();
        QCOMPARE(m_fixture->messages.count() ? m_fixture->messages.last().text : QString(), QString());
        // The first two hex digits are the position. After the move the password is second and
        // reads 02, while the user code goes from 05 to 01.
        QCOMPARE(m_fixture
                     ->scalar(QStringLiteral("SELECT PasswordValue FROM tImportSchemePass WHERE "
                                             "ImportSchemePassID=%1")
                                  .arg(id))
                     .toString()
                     .left(2),
            QStringLiteral("02"));
        QCOMPARE(m_fixture
                     ->scalar(QStringLiteral("SELECT UserCodeValue FROM tImportSchemePass WHERE "
                                             "ImportSchemePassID=%1")
                                  .arg(id))
                     .toString()
                     .left(2),
            QStringLiteral("01"));
    }

    // Each row stores text that cannot be decoded. Broken scheme parameters and a broken value are
    // reported by different messages and reset different parts of the form.
    void damagedStoredSettingsAreReported_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detail");
        // "ZZ" is not hex. The account text beside it is sound, so the start of the data is what
        // makes the load fail.
        QTest::newRow("data begin") << "DataBeginValue='01ZZ', AccountValue='000100'"
                                    << "Ошибка загрузки параметров схемы"
                                    << "Параметры будут обнулены";
        // The text ends after its second byte, where a full one such as 000100 still has a
        // separator length.
        QTest::newRow("account split") << "AccountValue='0105'"
                                       << "Ошибка загрузки параметров схемы"
                                       << "Параметры будут обнулены";
        // Only the password is cut short; the user code is sound and the row count is 3. This
        // shows that one bad value clears the whole list but leaves the scheme parameters alone.
        QTest::newRow("a value") << "AccountValue='000300', PasswordValue='0109', UserCodeValue='01080100050000013B00'"
                                 << "Ошибка списка импортируемых значений"
                                 << "Список будет очищен";
    }
    void damagedStoredSettingsAreReported()
    {
        QFETCH(QString, set);
        QFETCH(QString, mainText);
        QFETCH(QString, detail);
        const int id = insertScheme(set);
        // The report is made while the form is being prepared, so the list is cleared just before
        // that.
        m_fixture->messages.clear();
        TfImportSchemePassEditRec& form = prepare(id);
        auto& u = form.ui();
        QCOMPARE(m_fixture->messages.count(), 1);
        QCOMPARE(m_fixture->messages.last().kind, int(mkError));
        QCOMPARE(m_fixture->messages.last().mainText, mainText);
        QCOMPARE(m_fixture->messages.last().detailText, detail);
        // After broken parameters the form falls back to row counting with 0 rows, so a valid
        // count has to be entered before it can be saved.
        if (mainText.contains("параметров схемы")) {
            QVERIFY(u.rbtnDataBeginRowNumber->isChecked());
            QVERIFY(u.rbtnAccountRowCount->isChecked());
            QCOMPARE(u.seAccountRowCount->value(), 0);
            u.seAccountRowCount->setValue(4);
            include(u, "Пароль");
            setText(u.eFindSubStr, "p");
        } else {
            // The sound user code is gone from the import list as well, and all ten values are on
            // offer again.
            QCOMPARE(texts(u.lbxImportFields), QStringList());
            QCOMPARE(texts(u.lbxFields), kAllCaptions);
            QCOMPARE(u.seAccountRowCount->value(), 3);
            include(u, "Пароль");
            setText(u.eFindSubStr, "p");
        }
        // Corrected and saved, the row holds sound settings again.
        m_fixture->messages.clear();
        form.Execute();
        QCOMPARE(m_fixture->messages.count(), 0);
        const QVariantMap row = schemeRow(m_fixture->db(), "Испорченная");
        QVERIFY(row.value("AccountValue").toString().startsWith("00"));
        QCOMPARE(row.value("PasswordValue").toString(), QStringLiteral("01090001700000000000"));
        // In the row with a bad value this column held sound text before. Saving must blank it
        // although the user never touched that value, because it is no longer in the list.
        QCOMPARE(row.value("UserCodeValue").toString(), QString());
        TImportSchemePass decoded;
        // Passing the saved texts through the decoder shows that the damage is gone from the row
        // and not merely hidden by the form.
        decoded = DecodeImportSchemePass(row.value("DataBeginValue").toString(), row.value("AccountValue").toString());
        QVERIFY(decoded.AccountRowCount > 0);
    }

    // Parameters belong to a value only while it is imported. Taking it out resets them, so
    // including it again starts from substring search, a separator end and zero numbers.
    void excludedValueComesBackWithZeros()
    {
        TfImportSchemePassEditRec& form = prepare(0);
        auto& u = form.ui();
        include(u, "Пароль");
        u.rbtnFindOffset->click();
        u.seFindOffset->setValue(9);
        u.rbtnFixedSize->click();
        u.seFixedSize->setValue(4);
        u.btnExcludeValue->click();
        QCOMPARE(texts(u.lbxImportFields), QStringList());
        // The excluded value is selected in the offered list, which is why the include button can
        // be clicked next without another pick.
        QCOMPARE(u.lbxFields->currentItem()->text(), QStringLiteral("Пароль"));
        // It also returns to its old place and is not appended at the end.
        QCOMPARE(texts(u.lbxFields), kAllCaptions);
        u.btnIncludeValue->click();
        QCOMPARE(u.lbxImportFields->currentItem()->text(), QStringLiteral("Пароль"));
        QVERIFY(u.rbtnFindSubStr->isChecked());
        QCOMPARE(u.seFindOffset->value(), 0);
        QVERIFY(u.rbtnFixedSep->isChecked());
        QCOMPARE(u.seFixedSize->value(), 0);
        // A double click moves an item across, too.
        emit u.lbxImportFields->itemDoubleClicked(u.lbxImportFields->currentItem());
        QCOMPARE(texts(u.lbxImportFields), QStringList());
        pick(u.lbxFields, "Ресурс");
        emit u.lbxFields->itemDoubleClicked(u.lbxFields->currentItem());
        QCOMPARE(texts(u.lbxImportFields), QStringList{"Ресурс"});
    }

    void valueButtonsFollowTheLists()
    {
        TfImportSchemePassEditRec& form = prepare(0);
        auto& u = form.ui();
        // Lists the buttons as include, exclude, up, down, clear. It reads the controls anew at
        // each call, but of the form taken at the top of this test.
        const auto states = [&u] {
            return QList<bool>{u.btnIncludeValue->isEnabled(), u.btnExcludeValue->isEnabled(), u.btnMoveUp->isEnabled(),
                u.btnMoveDown->isEnabled(), u.btnClearValues->isEnabled()};
        };
        QCOMPARE(states(), (QList<bool>{false, false, false, false, false}));
        pick(u.lbxFields, "Ресурс");
        QCOMPARE(states(), (QList<bool>{true, false, false, false, false}));
        u.btnIncludeValue->click();
        // A single imported value can be excluded or cleared, yet it has no neighbour to change
        // places with.
        QCOMPARE(states(), (QList<bool>{false, true, false, false, true}));
        include(u, "Пароль");
        // The value just included is last and selected, so it can move up but not down. After the
        // move below, the two states are reversed.
        QCOMPARE(states(), (QList<bool>{false, true, true, false, true}));
        u.btnMoveUp->click();
        QCOMPARE(texts(u.lbxImportFields), (QStringList{"Пароль", "Ресурс"}));
        QCOMPARE(u.lbxImportFields->currentItem()->text(), QStringLiteral("Пароль"));
        QCOMPARE(states(), (QList<bool>{false, true, false, true, true}));
        u.btnMoveDown->click();
        QCOMPARE(texts(u.lbxImportFields), (QStringList{"Ресурс", "Пароль"}));
        u.btnClearValues->click();
        QCOMPARE(texts(u.lbxImportFields), QStringList());
        QCOMPARE(texts(u.lbxFields), kAllCaptions);
        // Clearing leaves nothing selected in either list, so no button has anything to act on.
        QCOMPARE(states(), (QList<bool>{false, false, false, false, false}));

        // Deleting a scheme changes none of it.
        TImportSchemePassValue v;
        v.Position = 1;
        v.Kind = 9;
        v.FindSubStr = "p";
        const int id = insertScheme("AccountValue='000100', PasswordValue='" + EncodeImportSchemePassValue(v) + "'");
        TfImportSchemePassEditRec& del = prepare(id, raDelete);
        // In an editable form this selection would enable the include button, so the check that
        // follows is not met by chance.
        pick(del.ui().lbxFields, "Ресурс");
        // states still reads the controls of the first form, so this covers the deletion as long
        // as RecordForm returns the same object for the same name.
        QCOMPARE(states(), (QList<bool>{false, false, false, false, false}));
        del.Execute();
        QCOMPARE(m_fixture->count("tImportSchemePass", QStringLiteral("ImportSchemePassID=%1").arg(id)), 0);
    }

    void changesMarkTheRecord()
    {
        TImportSchemePassValue v;
        v.Position = 1;
        v.Kind = 9;
        v.FindSubStr = "p";
        const int id = insertScheme("AccountValue='000100', PasswordValue='" + EncodeImportSchemePassValue(v) + "'");
        TfImportSchemePassEditRec& form = prepare(id);
        // Opening a record fills the controls and fires their change signals. None of that may
        // count as an edit by the user.
        QVERIFY(!form.TableEdit().IsModified());
        form.ui().seDataBeginRowNumber->setValue(2);
        // Each change must mark its own column as soon as it is made, before Execute runs.
        QVERIFY(form.TableEdit().FieldByName("DataBeginValue")->Assigned);
        setText(form.ui().eFindSubStr, "pass=");
        QVERIFY(form.TableEdit().FieldByName("PasswordValue")->Assigned);
        form.ui().rbtnOrderFromStart->click();
        QVERIFY(form.TableEdit().FieldByName("ValueOrderBySequence")->Assigned);
        form.Execute();
        const QVariantMap row = schemeRow(m_fixture->db(), "Испорченная");
        // Row number 2 follows the mode byte as 0200, low byte first; the length and the offset
        // after it stay zero.
        QCOMPARE(row.value("DataBeginValue").toString(), QStringLiteral("000200000000"));
        // "pass=" is stored as length 05 and the five bytes 70 61 73 73 3D, in place of the single
        // byte of the former "p".
        QCOMPARE(row.value("PasswordValue").toString(), QStringLiteral("01090005706173733D0000000000"));
        QCOMPARE(row.value("ValueOrderBySequence").toInt(), 0);
    }

    void previewShowsTheCaret()
    {
        TfImportSchemePassEditRec& form = prepare(0);
        auto& u = form.ui();
        QTemporaryDir dir;
        const QString path = dir.filePath("образец.txt");
        {
            // The inner block closes the file, and so writes it out, before the form opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The sample is written in code page 1251 with Windows line ends, so the text compared
            // below also proves the decoding.
            f.write(vt::toCp1251(QStringLiteral("Заголовок\r\nivanov;Пароль\r\n")));
        }
        // The handler stands in for the user while the file dialog is open. It refers to the local
        // path, which must outlive the click on the button.
        m_fixture->handlers["dlgOpenFile"] = [&path](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            QVERIFY(dialog);
            // The user types the file's name into the shown dialog.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            // Makes sure that the dialog took the typed name as its selection before it is
            // accepted.
            QCOMPARE(dialog->selectedFiles().value(0), path);
            d->setResult(QDialog::Accepted);
        };
        u.btnOpenFile->click();
        QCOMPARE(u.lbFileName->text(), path);
        QCOMPARE(u.mFile->toPlainText(), QStringLiteral("Заголовок\nivanov;Пароль"));
        QTextCursor c = u.mFile->textCursor();
        c.setPosition(u.mFile->document()->findBlockByNumber(1).position() + 7);
        u.mFile->setTextCursor(c);
        QCOMPARE(u.lbLine->text(), QStringLiteral("2"));
        QCOMPARE(u.lbChar->text(), QStringLiteral("8"));

        m_fixture->messages.clear();
        const QString missing = dir.filePath("нет.txt");
        form.OpenPreviewFile(missing);
        QCOMPARE(m_fixture->messages.count(), 1);
        QCOMPARE(m_fixture->messages.last().mainText, QStringLiteral("Файл не найден"));
        QCOMPARE(m_fixture->messages.last().detailText, missing);
        // A file that cannot be found leaves the previous preview and its name in place.
        QCOMPARE(u.lbFileName->text(), path);
    }

    // Walks the whole path from the menu command through the list window and the record form to
    // the saved row, and then finds the new scheme in the selection window.
    void menuCommandListAndPick()
    {
        const int before = m_fixture->count("tImportSchemePass");
        int listed = -1;
        QString title;
        // Handlers are looked up by the name of the window. This one runs inside RunCommand and
        // captures locals by reference, so they must live until the command returns.
        m_fixture->handlers["fImportSchemePassEdit"] = [&](QDialog* d) {
            title = d->windowTitle();
            auto* frame = child<TRFrameEditTable>(d, "frImportSchemePass");
            // Counted before Add, so it can be compared with the number of rows that existed at
            // the start.
            listed = frame->grdData->RecordCount();
            frame->Add();
        };
        // Runs nested within the handler above, when Add opens the record form.
        m_fixture->handlers["fImportSchemePassEditRec"] = [&](QDialog* d) {
            auto& u = static_cast<TfImportSchemePassEditRec*>(d)->ui();
            setText(u.edtName, QStringLiteral("Из окна"));
            u.seAccountRowCount->setValue(1);
            include(u, "Код пользователя");
            setText(u.eFindSubStr, "login=");
            static_cast<TfImportSchemePassEditRec*>(d)->btnExecute->click();
        };
        QVERIFY(RunCommand(QStringLiteral("ImportSchemePassEdit")));
        QCOMPARE(title, QStringLiteral("\"Схемы импорта паролей\": редактирование"));
        QCOMPARE(listed, before);
        QCOMPARE(m_fixture->count("tImportSchemePass"), before + 1);
        // A missing row yields an empty map and so an id of 0, which the next check catches.
        const int id = schemeRow(m_fixture->db(), "Из окна").value("ImportSchemePassID").toInt();
        QVERIFY(id > 0);

        TfDirectoryFind* find = EnsureDirectoryFindForm(QStringLiteral("ImportSchemePass"));
        QCOMPARE(find->windowTitle(), QStringLiteral("\"Схемы импорта паролей\": выбор/поиск"));
        find->LocateID(id);
        QCOMPARE(find->CurrentID(), id);
    }

    // One click on an offered value enables ">", which takes it into the scheme.
    void oneClickOffersTheValue()
    {
        m_fixture->handlers["fImportSchemePassEdit"] = [](QDialog* d) {
            // Uses real mouse and key events throughout, unlike the tests that call the widgets
            // directly, so enabling and focus have to work as they do for a user.
            QTest::mouseClick(child<TRFrameEditTable>(d, "frImportSchemePass")->Buttons[tvacAdd], Qt::LeftButton);
        };
        m_fixture->handlers["fImportSchemePassEditRec"] = [](QDialog* d) {
            auto* form = static_cast<TfImportSchemePassEditRec*>(d);
            auto& u = form->ui();
            u.edtName->setFocus();
            QTest::keyClicks(u.edtName, QStringLiteral("One click"));
            u.seAccountRowCount->setFocus();
            // One step up takes the row count from 0 to 1, the least that the form accepts.
            QTest::keyClick(u.seAccountRowCount, Qt::Key_Up);
            QVERIFY(!u.btnIncludeValue->isEnabled());
            // value(0) gives a null pointer when the caption is missing, which the next line
            // reports.
            const QListWidgetItem* item = u.lbxFields->findItems("Пароль", Qt::MatchExactly).value(0);
            QVERIFY(item);
            // Item rectangles are in viewport coordinates, so the click has to go to the viewport
            // and not to the list widget.
            QTest::mouseClick(u.lbxFields->viewport(), Qt::LeftButton, {}, u.lbxFields->visualItemRect(item).center());
            QVERIFY(u.btnIncludeValue->isEnabled());
            QTest::mouseClick(u.btnIncludeValue, Qt::LeftButton);
            QCOMPARE(texts(u.lbxImportFields), QStringList{"Пароль"});
            u.eFindSubStr->setFocus();
            // Nothing emits editingFinished by hand here, so the row checked at the end proves
            // that plain typing followed by a click on the execute button gets stored.
            QTest::keyClicks(u.eFindSubStr, "pass=");
            QTest::mouseClick(form->btnExecute, Qt::LeftButton);
        };
        QVERIFY(RunCommand(QStringLiteral("ImportSchemePassEdit")));
        const QVariantMap row = schemeRow(m_fixture->db(), "One click");
        QVERIFY(!row.isEmpty());
        QCOMPARE(row.value("PasswordValue").toString(), QStringLiteral("01090005706173733D0000000000"));
    }

private:
    // Binds the form to the table and then opens it for one action: id 0 adds a record whatever
    // the action is, raDelete prepares a deletion, and any other action edits.
    TfImportSchemePassEditRec& prepare(int id, TRecordAction action = raEdit)
    {
        auto* form = static_cast<TfImportSchemePassEditRec*>(RecordForm(QStringLiteral("ImportSchemePass")));
        form->AssignTableEdit(*tImportSchemePass);
        if (id == 0)
            form->PrepareAdd(0);
        else if (action == raDelete)
            form->PrepareDelete(id);
        else
            form->PrepareEdit(id);
        return *form;
    }
    // Stores a scheme without the form, so that tests can use texts the form would never write.
    // The argument is the raw SET part of an UPDATE and must contain no percent-number marks,
    // because the second arg call would replace them.
    int insertScheme(const QString& set)
    {
        m_fixture->db().exec(QStringLiteral("INSERT INTO tImportSchemePass (Name) VALUES ('Испорченная')"));
        // Takes the highest id as that of the row just inserted, which holds while ids grow and
        // nothing else inserts in between.
        const int id = m_fixture->scalar("SELECT Max(ImportSchemePassID) FROM tImportSchemePass").toInt();
        m_fixture->db().exec(
            QStringLiteral("UPDATE tImportSchemePass SET %1 WHERE ImportSchemePassID=%2").arg(set).arg(id));
        // The name is the same at each call, so a test that reads back through schemeRow may
        // insert only one such scheme.
        return id;
    }

    // Set only between init and cleanup; replacing it also discards the messages and handlers of
    // the previous test.
    std::unique_ptr<Fixture> m_fixture;
};

// Supplies main with the application object that widgets need. The moc output is included after it
// because a class with Q_OBJECT defined in a source file must be visible to that generated code.
QTEST_MAIN(TestImportSchemeForm)
#include "test_importschemeform.moc"
