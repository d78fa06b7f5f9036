// The filters and colour schemes of a directory's list window, set through the view editors as
// the user sets them, on a generated database; what the list shows is held against plain SQL.
#include "testsupport/DirectoryFixture.h"

#include "shell/directory/Commands.h"
#include "shell/directory/TfDirectoryEdit.h"

#include "foundation/core/RColors.h"
#include "foundation/vieweditors/RViewEditorHooks.h"
#include "foundation/vieweditors/TfTableColorSchemeFieldEditRec.h"
#include "testsupport/Generator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using dirtest::child;
using dirtest::Fixture;

namespace {

// A small generated database with the texts the comparisons care about: surnames with Ё, ё and
// brackets, empty surnames, and employees whose post is empty ('') or missing (NULL).
void makeEmployees(const QString& path)
{
    vt::generateDatabase(path, vt::GenerateSizes::scaled(0.002));
    auto db = vt::Database::openFile(path);
    db->execScript(QStringLiteral(
        "UPDATE tEmployer SET Fam='Ёлкин' WHERE EmployerID=101; UPDATE tEmployer SET Fam='ёжиков' WHERE EmployerID=102;"
        "UPDATE tEmployer SET Fam='Ежов' WHERE EmployerID=103; UPDATE tEmployer SET Fam='[a]' WHERE EmployerID=104;"
        "UPDATE tEmployer SET Fam='[A]' WHERE EmployerID=105; UPDATE tEmployer SET Fam='' WHERE EmployerID IN (106, "
        "107);"
        "INSERT INTO tPost (PostID, ShortName, FullName) VALUES (9001, '', '');"
        "UPDATE tEmployer SET PostID=9001 WHERE EmployerID BETWEEN 110 AND 119;"
        "UPDATE tEmployer SET PostID=0 WHERE EmployerID BETWEEN 120 AND 124;"));
}

void select(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(list->objectName() + QStringLiteral(": no item ") + text));
    list->setCurrentItem(found.first());
}

// The list window opened from the menu, act run in it, the window closed.
void inEmployeeList(Fixture& f, const std::function<void(TRFrameEditTable*)>& act)
{
    f.handlers[QStringLiteral("fEmployerEdit")] = [&act](QDialog* d) {
        act(static_cast<TfDirectoryEdit*>(d)->Frame);
        static_cast<TfDirectoryEdit*>(d)->btnClose->click();
    };
    QVERIFY(RunCommand(QStringLiteral("EmployerEdit")));
}

// F4, the column included in the current filter, its operator and value set in the condition
// dialog (typed, or picked from the list of the column's values), OK in both.
void filterBy(Fixture& f, TRFrameEditTable* frame, const QString& column, int op, const QString& value, bool pick)
{
    f.handlers[QStringLiteral("TfTableFilterEditRec")] = [&](QDialog* d) {
        select(child<QListWidget>(d, "lbxField"), column);
        child<QToolButton>(d, "sbtnAddField")->click();
        child<QPushButton>(d, "btnOK")->click();
    };
    f.handlers[QStringLiteral("TfTableFilterFieldEditRec")] = [&](QDialog* d) {
        child<QComboBox>(d, "edtCompareType")->setCurrentIndex(op);
        if (pick)
            select(child<QListWidget>(d, "edtValueListValues"), value);
        else if (child<QLineEdit>(d, "edtValueList")->isVisibleTo(d))
            child<QLineEdit>(d, "edtValueList")->setText(value);
        else
            child<QLineEdit>(d, "edtValueString")->setText(value);
        child<QPushButton>(d, "btnOK")->click();
    };
    QTest::keyClick(frame->grdData, Qt::Key_F4);
}

// The current colour scheme (its tool button) with one rule on a column, filled in by fill.
void colourBy(Fixture& f, TRFrameEditTable* frame, const QString& column,
    const std::function<void(TfTableColorSchemeFieldEditRec*)>& fill)
{
    f.handlers[QStringLiteral("TfTableColorSchemeEditRec")] = [&](QDialog* d) {
        select(child<QListWidget>(d, "lbxField"), column);
        child<QToolButton>(d, "sbtnAddField")->click();
        child<QPushButton>(d, "btnOK")->click();
    };
    f.handlers[QStringLiteral("TfTableColorSchemeFieldEditRec")] = [&](QDialog* d) {
        fill(static_cast<TfTableColorSchemeFieldEditRec*>(d));
        child<QPushButton>(d, "btnOK")->click();
    };
    frame->Buttons[tvacColorScheme]->click();
}

int gridColumn(const TRFrameEditTable* frame, const QString& field)
{
    const TGridFields& fields = frame->grdData->Fields();
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].FieldName == field)
            return c;
    return -1;
}

} // namespace

class TestListViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallViewEditorHooks(); }

    // A text compared by order follows the column's collation (Ё among Е, never before А); an
    // empty value is NULL or ''; only a pattern escapes "[".
    void filterFindsWhatPlainSqlFinds_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("plain"); // counts the same employees
        const QString byPost =
            QStringLiteral("SELECT Count(*) FROM tEmployer e LEFT JOIN tPost p ON p.PostID = e.PostID WHERE ");
        const QString byDep = QStringLiteral("SELECT Count(*) FROM tEmployer e LEFT JOIN tDep d ON d.DepID = e.DepID "
                                             "LEFT JOIN tDepName n ON n.DepNameID = d.DepNameID WHERE ");
        const QString byFam = QStringLiteral("SELECT Count(*) FROM tEmployer WHERE ");
        QTest::newRow("Фамилия > Е") << "Фамилия" << int(tvctGreater) << "Е" << false << byFam + "Fam > 'Е'";
        QTest::newRow("Фамилия <= Ё") << "Фамилия" << int(tvctLessOrEqual) << "Ё" << false << byFam + "Fam <= 'Ё'";
        QTest::newRow("Фамилия <> [a]") << "Фамилия" << int(tvctNotEqual) << "[a]" << false << byFam + "Fam <> '[a]'";
        QTest::newRow("Фамилия = [a]") << "Фамилия" << int(tvctEqual) << "[a]" << false << byFam + "Fam = '[a]'";
        QTest::newRow("Должность = empty, typed")
            << "Должность" << int(tvctEqual) << "" << false << byPost + "p.ShortName IS NULL OR p.ShortName = ''";
        QTest::newRow("Должность = <нет значения>") << "Должность" << int(tvctEqual) << "<нет значения>" << true
                                                    << byPost + "p.ShortName IS NULL OR p.ShortName = ''";
        QTest::newRow("Должность <> <нет значения>")
            << "Должность" << int(tvctNotEqual) << "<нет значения>" << true << byPost + "p.ShortName <> ''";
        QTest::newRow("Отдел = <нет значения>") << "Отдел" << int(tvctEqual) << "<нет значения>" << true
                                                << byDep + "n.ShortName IS NULL OR n.ShortName = ''";
    }
    void filterFindsWhatPlainSqlFinds()
    {
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(bool, pick);
        QFETCH(QString, plain);
        Fixture f(makeEmployees);
        const int expected = f.scalar(plain).toInt();
        QVERIFY(expected > 0 && expected < f.count(QStringLiteral("tEmployer")));
        int shown = -1;
        QString sql;
        inEmployeeList(f, [&](TRFrameEditTable* frame) {
            filterBy(f, frame, column, op, value, pick);
            shown = frame->grdData->RecordCount();
            sql = frame->LastSQL();
        });
        QCOMPARE(f.shown.mid(1), (QStringList{"TfTableFilterEditRec", "TfTableFilterFieldEditRec"}));
        QVERIFY2(shown == expected, qPrintable(QStringLiteral("%1 of %2: ").arg(shown).arg(expected) + sql));
    }

    // A rule on a column the list does not show colours the rows whose value meets it.
    void ruleOnHiddenColumnColoursItsRows()
    {
        Fixture f(makeEmployees);
        const TColor green = QColorToColor(QColor(0x20, 0xC0, 0x20));
        QList<int> coloured;
        inEmployeeList(f, [&](TRFrameEditTable* frame) {
            QCOMPARE(gridColumn(frame, QStringLiteral("Fam")), -1);
            colourBy(f, frame, QStringLiteral("Фамилия"), [&](TfTableColorSchemeFieldEditRec* r) {
                r->ChooseColor = [&](const QColor&) { return ColorToQColor(green); };
                child<QCheckBox>(r, "chbxUseCondition")->setChecked(true);
                child<QComboBox>(r, "edtCompareType")->setCurrentIndex(tvctBeginStr);
                child<QLineEdit>(r, "edtValueString")->setText(QStringLiteral("ё"));
                child<QCheckBox>(r, "chbxApplyToRow")->setChecked(true);
                r->ClickSwatch(QStringLiteral("FirstRowColor"));
            });
            const TRDBDrawGrid* grid = frame->grdData;
            const int fio = gridColumn(frame, QStringLiteral("FIO"));
            QVERIFY(fio >= 0);
            for (int i = 0; i < grid->RecordCount(); ++i) {
                const int set = grid->GetRecord(i).Values[fio].ColorSetIndex;
                if (set >= 0) {
                    coloured << grid->GetRecord(i).ID;
                    QCOMPARE(grid->ColorSets()[set].FirstRowColor, int(green));
                }
            }
        });
        std::sort(coloured.begin(), coloured.end());
        const vt::Rows rows = f.db().query(
            QStringLiteral("SELECT EmployerID FROM tEmployer WHERE substr(Fam, 1, 1) IN ('Ё', 'ё') ORDER BY 1"));
        QList<int> expected;
        for (int r = 0; r < rows.rowCount(); ++r)
            expected << rows.value(r, 0).toInt();
        QCOMPARE(expected, (QList<int>{101, 102}));
        QCOMPARE(coloured, expected);
    }

    // "Основной текст" ticked and its colour left as shown keeps that colour: the rule paints the
    // text, and opening the rule again shows the box ticked.
    void tickedColourIsTheColourShown()
    {
        Fixture f(makeEmployees);
        const TColor shownText = QColorToColor(ColorToQColor(GridTextColor));
        int ruleText = -2, gridText = -2;
        bool tickedAgain = false;
        inEmployeeList(f, [&](TRFrameEditTable* frame) {
            colourBy(f, frame, QStringLiteral("Ф.И.О."),
                [](TfTableColorSchemeFieldEditRec* r) { child<QCheckBox>(r, "chbxTextColor")->setChecked(true); });
            ruleText = frame->TableView()->ColorScheme()->GetField(0).TextColor;
            gridText = frame->grdData->ColorSets().value(0).TextColor;
            f.handlers[QStringLiteral("TfTableColorSchemeEditRec")] = [&](QDialog* d) {
                auto* rules = child<QListWidget>(d, "lbxColorSchemeField");
                rules->setCurrentRow(0);
                child<QToolButton>(d, "sbtnEditField")->click();
            };
            f.handlers[QStringLiteral("TfTableColorSchemeFieldEditRec")] = [&](QDialog* d) {
                tickedAgain = child<QCheckBox>(d, "chbxTextColor")->isChecked();
            };
            frame->Buttons[tvacColorScheme]->click();
        });
        QCOMPARE(ruleText, int(shownText));
        QCOMPARE(gridText, int(shownText));
        QVERIFY(tickedAgain);
    }
};

QTEST_MAIN(TestListViews)
#include "test_listviews.moc"
