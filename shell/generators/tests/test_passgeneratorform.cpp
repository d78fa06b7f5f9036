/*
 * Drives the password generator form, and the rule functions beneath it, in a QtTest run against a
 * sample database kept in a temporary directory. The rule tests feed data tables to free functions
 * that balance shares, merge template classes and build names. The form tests insert a row or
 * start a new one, open it through prepare, act on the real widgets and compare what the boxes,
 * labels or saved row then hold. The database is shared by the whole run and inserted rows stay in
 * it, while a form lives for one test call.
 */
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/text/Cp1251.h"
#include "shell/generators/PassGeneratorRules.h"
#include "shell/generators/TfPassGeneratorEditRec.h"
#include "testsupport/DialogLayout.h"
#include "ui_TfPassGeneratorEditRec.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

// QtTest carries table columns as QVariant, so the struct must be a known metatype before
// addColumn can use it. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(TRandomShares)

namespace {
// Runs the modal dialogs the form opens by calling act on them.
struct ModalScript {
    // May stay empty: a dialog then ends as rejected, as if the user had cancelled it.
    std::function<void(QDialog*)> act;
    ModalScript()
    {
        // The runner captures this, so the object must stay where it was built while dialogs can
        // open. The result starts as Rejected and act has to set Accepted to confirm.
        SetModalRunner([this](QDialog* d) {
            d->setResult(QDialog::Rejected);
            if (act)
                act(d);
            return d->result();
        });
    }
    // Takes the runner out again, because it would otherwise point to a destroyed object in later
    // tests.
    ~ModalScript() { SetModalRunner({}); }
};
}

// QtTest calls initTestCase first and then the slots in their declared order. A slot ending in
// _data supplies the rows for the slot of the same name, which runs once per row.
class TestPassGeneratorForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first and the database is let go before its
    // directory is removed.
    std::unique_ptr<vt::Database> m_db;

    QVariant column(int id, const QString& field)
    {
        return m_db->scalar(
            QStringLiteral("SELECT %1 FROM tPassGenerator WHERE PassGeneratorID=%2").arg(field).arg(id));
    }
    // The form needs its table edit before a record can be prepared. An id of 0 opens a new
    // record, anything else loads the row with that key.
    void prepare(TfPassGeneratorEditRec& form, int id)
    {
        form.AssignTableEdit(*tPassGenerator);
        if (id)
            form.PrepareEdit(id);
        else
            form.PrepareAdd(0);
    }
    // Inserts a row with just a name and then applies set, a plain SQL assignment list, so columns
    // it leaves out keep what the insert gave them. The row count makes the name differ from
    // earlier ones, and the highest key is taken as the new row's. The set text must not contain
    // %1 or %2, since the second arg call would replace them; %Z and %z pass through untouched.
    int insertGenerator(const QString& set)
    {
        m_db->exec(QStringLiteral("INSERT INTO tPassGenerator (Name) VALUES ('g%1')")
                       .arg(m_db->scalar("SELECT Count(*) FROM tPassGenerator").toInt()));
        const int id = m_db->scalar("SELECT Max(PassGeneratorID) FROM tPassGenerator").toInt();
        m_db->exec(QStringLiteral("UPDATE tPassGenerator SET %1 WHERE PassGeneratorID=%2").arg(set).arg(id));
        return id;
    }
    QString writeFile(const QString& name, const QString& text)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write");
        // Dictionaries are written in code page 1251, not UTF-8. The local QFile closes on return,
        // so the text is on disk before the caller uses the path.
        f.write(vt::toCp1251(text));
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath("vortelin.db");
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        m_db = vt::Database::openFile(path);
        // Must follow openFile and precede the form tests, which reach the table through the
        // global tPassGenerator.
        InitTables(m_db.get());
    }

    // In the changed column 0 stands for letters, 1 for digits and 2 for special characters. The
    // before values already include the edit, so they may add up to more or less than 100.
    void balanceShares_data()
    {
        QTest::addColumn<TRandomShares>("before");
        QTest::addColumn<int>("changed");
        QTest::addColumn<TRandomShares>("after");
        QTest::newRow("letters down, digits take it") << TRandomShares{70, 0, 0} << 0 << TRandomShares{70, 30, 0};
        // The sum is 120, so digits give up 20 and go from 30 to 10, while the edited special
        // share stays.
        QTest::newRow("special up, digits give it") << TRandomShares{70, 30, 20} << 2 << TRandomShares{70, 10, 20};
        QTest::newRow("digits up, special gives") << TRandomShares{50, 40, 20} << 1 << TRandomShares{50, 40, 10};
        QTest::newRow("digits up, no special: letters give")
            << TRandomShares{80, 40, 0} << 1 << TRandomShares{60, 40, 0};
        QTest::newRow("letters up, no digits: special gives")
            << TRandomShares{90, 0, 20} << 0 << TRandomShares{90, 0, 10};
        // One share may fill the whole 100, and then nothing is moved.
        QTest::newRow("letters up, nothing else") << TRandomShares{100, 0, 0} << 0 << TRandomShares{100, 0, 0};
        // The changed share and the third one exceed 100: the partner stops at 0, the third gives way.
        QTest::newRow("partner would go negative") << TRandomShares{90, 10, 20} << 0 << TRandomShares{90, 0, 10};
        // Letters would need 100 - 100 - 60 = -60 from digits, so digits stop at 0 and letters
        // then give way down to 0 as well.
        QTest::newRow("special to 100") << TRandomShares{60, 20, 100} << 2 << TRandomShares{0, 0, 100};
    }
    void balanceShares()
    {
        QFETCH(TRandomShares, before);
        QFETCH(int, changed);
        QFETCH(TRandomShares, after);
        const TRandomShares got = BalanceRandomShares(before, TRandomShare(changed));
        QCOMPARE(got.Letters, after.Letters);
        QCOMPARE(got.Digits, after.Digits);
        QCOMPARE(got.Special, after.Special);
    }

    void mergeClasses_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<bool>("upperLower");
        QTest::addColumn<bool>("latinKiril");
        QTest::addColumn<QString>("merged");
        // With both switches on, the four letter classes fall together into %Z, while the plain 9
        // at the end is a literal and stays.
        QTest::newRow("both") << "%Z%z%Я%я9" << true << true << "%Z%Z%Z%Z9";
        QTest::newRow("case only") << "%Z%z%Я%я%9" << true << false << "%Z%Z%Я%Я%9";
        // Merging alphabets keeps the case: %Я becomes %Z and %я becomes %z. The last Я has no
        // percent sign, so it is a literal and is not touched.
        QTest::newRow("alphabets only") << "%Z%z%Я%яЯ" << false << true << "%Z%z%Z%zЯ";
        QTest::newRow("neither") << "%z%%я%я" << false << false << "%z%%я%я";
    }
    void mergeClasses()
    {
        QFETCH(QString, templ);
        QFETCH(bool, upperLower);
        QFETCH(bool, latinKiril);
        QTEST(MergeTemplateClasses(templ, upperLower, latinKiril), "merged");
    }

    void names_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("name");
        // Equal bounds print as one length, different ones as a range, as the next row shows with
        // 8 and 12.
        QTest::newRow("set") << 10 << 6 << 6 << "Набор символов (длина: 6)";
        QTest::newRow("random") << 20 << 8 << 12
                                << "Случайно (длина: от 8 до 12): Б(70); Ц(30); A/a(50/50); Z/Я(100/0);";
        QTest::newRow("template") << 30 << 5 << 5 << "Шаблон (длина: 5): %Z%z123";
        QTest::newRow("phrase") << 40 << 12 << 12 << "Парольная фраза (длина: 12): Слов(3); Букв(4);";
        // A type without a rule gives an empty name, not an error text.
        QTest::newRow("unknown") << 50 << 8 << 8 << "";
    }
    // One set of values serves all types, so each expected name also proves that parameters of the
    // other types do not leak into it.
    void names()
    {
        QFETCH(int, type);
        TPassData d;
        d.PassGeneratorTypeID = type;
        QFETCH(int, from);
        QFETCH(int, to);
        d.PasswordLengthFrom = from;
        d.PasswordLengthTo = to;
        d.RandomLetters = 70;
        d.RandomDigits = 30;
        d.RandomUpper = 50;
        d.RandomLatin = 100;
        d.Template = QStringLiteral("%Z%z123");
        d.PhraseWordCount = 3;
        d.PhraseLetterCount = 4;
        QTEST(PassGeneratorName(d), "name");
    }

    void pageAndLengthsFollowTheType_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("lengthsEnabled");
        // A missing or unknown type falls back to random, both in the page shown and in the field
        // value, which becomes 20.
        QTest::newRow("no type") << "PassGeneratorTypeID=NULL"
                                 << "Random" << 20 << 8 << true;
        QTest::newRow("unknown type") << "PassGeneratorTypeID=77"
                                      << "Random" << 20 << 8 << true;
        QTest::newRow("set") << "PassGeneratorTypeID=10"
                             << "UserSet" << 10 << 8 << true;
        // The length is derived here: %Z and %z stand for one character each and 1, 2, 3 for
        // themselves, which makes 5. The phrase row gives 3 words of 4 letters, thus 12. A derived
        // length cannot be edited, so both boxes must show it and the first is checked to be
        // disabled.
        QTest::newRow("template") << "PassGeneratorTypeID=30, Template='%Z%z123'"
                                  << "Template" << 30 << 5 << false;
        QTest::newRow("phrase") << "PassGeneratorTypeID=40, PhraseWordCount=3, PhraseLetterCount=4"
                                << "Phrase" << 40 << 12 << false;
    }
    void pageAndLengthsFollowTheType()
    {
        QFETCH(QString, set);
        const int id = insertGenerator(set);
        TfPassGeneratorEditRec form;
        prepare(form, id);
        auto& ui = form.ui();
        QTEST(ui.nbGenerator->currentWidget()->objectName(), "page");
        QTEST(form.TableEdit().FieldByName("PassGeneratorTypeID")->Value.toInt(), "type");
        QTEST(ui.edtPasswordLengthFrom->value(), "length");
        QTEST(ui.edtPasswordLengthTo->value(), "length");
        QTEST(ui.edtPasswordLengthFrom->isEnabled(), "lengthsEnabled");
        QCOMPARE(ui.lbExample->text().split(u'\n').size(), 5);
    }

    // Each page of the form fits the small screen with its captions whole and its sliders long
    // enough to drag.
    void everyPageFitsTheScreen_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("set") << 10;
        QTest::newRow("random") << 20;
        QTest::newRow("template") << 30;
        QTest::newRow("phrase") << 40;
    }
    void everyPageFitsTheScreen()
    {
        QFETCH(int, type);
        const int id = insertGenerator(QStringLiteral("PassGeneratorTypeID=%1").arg(type));
        TfPassGeneratorEditRec form;
        prepare(form, id);
        form.show();
        // The layout is checked on the shown window, because widget sizes are not final before
        // that.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList faults = vt::test::dialogLayoutFaults(&form);
        // The faults are joined into the failure text, so one run reports all that were found on
        // the page.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        form.close();
    }

    // One long editing session on a single form: later steps rely on the values left by earlier
    // ones, so their order matters.
    void editsKeepValuesConsistent()
    {
        const int id = insertGenerator("PassGeneratorTypeID=20, RandomLetters=100, RandomDigits=0, RandomSpecial=0, "
                                       "PasswordLengthFrom=8, PasswordLengthTo=10, RandomUpper=30");
        TfPassGeneratorEditRec form;
        prepare(form, id);
        auto& ui = form.ui();
        // The upper-case share of 30 is stored and the lower-case label shows the rest, 100 - 30 =
        // 70.
        QCOMPARE(ui.lbRandomUpperInfo->text(), QStringLiteral("Прописные\n(ABC..., АБВ...)\n30%"));
        QCOMPARE(ui.lbRandomLowerInfo->text(), QStringLiteral("Строчные\n(abc..., абв...)\n70%"));

        // The bound being edited wins and drags the other along: 12 lifts the upper bound from 10,
        // then 6 pulls the lower bound down from 12.
        ui.edtPasswordLengthFrom->setValue(12);
        QCOMPARE(ui.edtPasswordLengthTo->value(), 12);
        ui.edtPasswordLengthTo->setValue(6);
        QCOMPARE(ui.edtPasswordLengthFrom->value(), 6);

        ui.edtRandomLetters->setValue(70);
        QCOMPARE(ui.edtRandomDigits->value(), 30);
        QCOMPARE(ui.lbRandomDigitsValue->text(), QStringLiteral("30%"));
        // The shares are 70, 30 and 20 at this moment, 20 too many, and digits pay for it.
        ui.edtRandomSpecial->setValue(20);
        QCOMPARE(ui.edtRandomDigits->value(), 10);
        QCOMPARE(ui.edtRandomSpecial->value(), 20);
        QCOMPARE(ui.edtRandomLetters->value(), 70);
        ui.edtRandomLatin->setValue(60);
        QCOMPARE(ui.lbRandomKirilInfo->text(), QStringLiteral("Кириллица\n(АБВ...)\n40%"));
        // Every example follows the edited rules: six characters now.
        for (const QString& p : ui.lbExample->text().split(u'\n'))
            QCOMPARE(p.size(), 6);

        ui.edtPassGeneratorTypeID->setCurrentIndex(2); // "Шаблон"
        QCOMPARE(ui.nbGenerator->currentWidget(), ui.Template);
        ui.edtTemplate->setFocus();
        QTest::keyClicks(ui.edtTemplate, "%Z %z");
        QCOMPARE(ui.edtTemplate->text(), QStringLiteral("%Z%z")); // the blank is refused
        // Backspace removes one character and not a whole class, so a lone percent sign remains
        // until the second press.
        QTest::keyClick(ui.edtTemplate, Qt::Key_Backspace);
        QCOMPARE(ui.edtTemplate->text(), QStringLiteral("%Z%"));
        QTest::keyClick(ui.edtTemplate, Qt::Key_Backspace);
        ui.sbtnTemplateKirilLower->click();
        ui.sbtnTemplateDigit->click();
        ui.sbtnTemplateAny->click();
        ui.sbtnTemplateSpecial->click();
        // Ten characters of text but five classes, hence the password length of 5 checked next.
        QCOMPARE(ui.edtTemplate->text(), QStringLiteral("%Z%я%9%*%#"));
        QCOMPARE(ui.edtPasswordLengthFrom->value(), 5);
        QCOMPARE(ui.edtPasswordLengthTo->value(), 5);
        // Merging rewrites the template already entered, here %я to %Я, and switches off the
        // lower-case button, whose class no longer differs.
        ui.edtMergeUpperLower->click();
        QCOMPARE(ui.edtTemplate->text(), QStringLiteral("%Z%Я%9%*%#"));
        QVERIFY(!ui.sbtnTemplateKirilLower->isEnabled());
        QCOMPARE(ui.sbtnTemplateKirilUpper->toolTip(), QStringLiteral("Кириллица (Абв...)"));
        ui.edtMergeLatinKiril->click();
        QCOMPARE(ui.edtTemplate->text(), QStringLiteral("%Z%Z%9%*%#"));
        QCOMPARE(ui.sbtnTemplateLatinUpper->toolTip(), QStringLiteral("Буквы (Abc..., Абв...)"));

        ui.sbtnCalcName->click();
        QCOMPARE(ui.edtName->text(), QStringLiteral("Шаблон (длина: 5): %Z%Z%9%*%#"));
    }

    // A new record goes through the form and the save, then is read back with SQL, so the
    // comparison does not depend on the form's own idea of what it wrote.
    void savedRowHoldsWhatWasEdited()
    {
        TfPassGeneratorEditRec form;
        prepare(form, 0);
        auto& ui = form.ui();
        TMessageScript messages;
        ui.edtName->setFocus();
        ui.edtName->insert(QStringLiteral("Новый генератор"));
        ui.edtPassGeneratorTypeID->setCurrentIndex(1); // "Случайно"
        ui.edtPasswordLengthFrom->setValue(10);
        ui.edtPasswordLengthTo->setValue(14);
        // A click flips the box. The row is expected to hold 0, so a new record starts with it
        // checked.
        ui.edtNotRepeat->click();
        // Letters are never set here, yet 75 is expected for them, because they give way to the
        // edited digits.
        ui.edtRandomDigits->setValue(25);
        ui.edtRandomUpper->setValue(40);
        ui.edtDescription->setPlainText(QStringLiteral("для почты"));
        form.Execute();
        QVERIFY2(messages.count() == 0, qPrintable(messages.count() ? messages.last().text : QString()));
        const int id = m_db->scalar("SELECT PassGeneratorID FROM tPassGenerator WHERE Name='Новый генератор'").toInt();
        QVERIFY(id > 0);
        const auto row =
            m_db->query(QStringLiteral("SELECT PassGeneratorTypeID, PasswordLengthFrom, PasswordLengthTo, "
                                       "NotRepeat, RandomLetters, RandomDigits, RandomSpecial, RandomUpper, "
                                       "RandomLatin, Description FROM tPassGenerator WHERE PassGeneratorID=%1")
                            .arg(id));
        QCOMPARE(row.rowCount(), 1);
        const QVariantList expected{20, 10, 14, 0, 75, 25, 0, 40, 100, QStringLiteral("для почты")};
        // Compared as text, so the number type the database returns for a column does not matter.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(row.at(0, i).toString(), expected.at(i).toString());
    }

    void dictionariesAndTheirErrors()
    {
        // The first line is a heading and must not turn up as a word. The words are in capitals
        // and three letters long, to match PhraseLetterCount=3.
        const QString nouns = writeFile("nouns.txt", QStringLiteral("Словарь\r\nКОТ\r\nДОМ\r\nЛЕС\r\n"));
        const int id = insertGenerator("PassGeneratorTypeID=40, PhraseWordCount=2, PhraseLetterCount=3");
        TfPassGeneratorEditRec form;
        prepare(form, id);
        auto& ui = form.ui();
        QCOMPARE(ui.lbPhraseExample->text(), QStringLiteral("<нет>"));
        QVERIFY(ui.edtMainDictionaryPath->isReadOnly());

        TMessageScript messages;
        ModalScript modal;
        QString chosen = m_dir.filePath("missing.txt");
        // The path is captured by reference, so assigning chosen changes what the next dialog
        // picks. A failing QVERIFY leaves just the lambda, and the dialog then counts as rejected.
        modal.act = [&chosen](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            QVERIFY(fd);
            fd->selectFile(chosen);
            d->setResult(QDialog::Accepted);
        };
        ui.btnMainDictionaryPathBrowse->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().mainText, QStringLiteral("Файл не найден"));
        QCOMPARE(messages.last().detailText, chosen);
        // A file that does not exist is reported and refused, so the field keeps its empty value.
        QCOMPARE(ui.edtMainDictionaryPath->text(), QString());

        chosen = nouns;
        ui.btnMainDictionaryPathBrowse->click();
        QCOMPARE(ui.edtMainDictionaryPath->text(), nouns);
        const QStringList phrases = ui.lbPhraseExample->text().split(u'\n');
        QCOMPARE(phrases.size(), 5);
        // The pattern checks three things at once: two words, lower case, and words taken from the
        // file.
        for (const QString& p : phrases)
            QVERIFY2(QRegularExpression("^(кот|дом|лес) (кот|дом|лес)$").match(p).hasMatch(), qPrintable(p));

        // A dictionary that cannot be read: one error box, however many edits follow.
        const QString unreadable = QStringLiteral("/proc/self/mem");
        // The case needs a file that opens but fails on reading. Where this path does not behave
        // so, the rest of the test is skipped.
        QFile probe(unreadable);
        if (!probe.open(QIODevice::ReadOnly) || !probe.readAll().isEmpty() || probe.error() == QFileDevice::NoError)
            QSKIP("no unreadable file on this system");
        messages.clear();
        // The path goes straight into the row, so the error arises when the form loads the record
        // and not in the file dialog.
        const int bad = insertGenerator(
            "PassGeneratorTypeID=40, PhraseWordCount=2, PhraseLetterCount=3, MainDictionaryPath='/proc/self/mem'");
        prepare(form, bad);
        ui.edtPhraseWordCount->setValue(3);
        ui.edtPhraseLetterCount->setValue(4);
        ui.sbtnGenerateExample->click();
        // Loading and the three actions above all call for new examples, yet the same error may
        // appear once.
        QVERIFY2(messages.count() == 1, qPrintable(QString::number(messages.count())));
        QCOMPARE(messages.last().kind, int(mkError));
        QCOMPARE(ui.lbExample->text(), QString());
        ui.btnMainDictionaryPathClear->click();
        QCOMPARE(ui.edtMainDictionaryPath->text(), QString());
        // Clearing the path removes the cause and must not bring up a further message.
        QCOMPARE(messages.count(), 1);
    }
};

// Supplies main with an application object for the widgets. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPassGeneratorForm)
#include "test_passgeneratorform.moc"
