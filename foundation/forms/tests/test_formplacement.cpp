/*
 * Tests how TFormControl places forms, reads their placements from the registry and writes them
 * back. Most tests store raw values under FormsKey, list form names, load them, then hand a
 * QDialog to PlaceForm and compare its geometry. FormControl() is shared by the tests, so init
 * resets it along with the registry key and the screen size. SetFormNames comes before
 * LoadFromRegistry, because the list decides which values are read.
 */
#include "foundation/forms/RFormControl.h"
#include "foundation/forms/RForms.h"
#include "platform/registry/Registry.h"

#include <QDialog>
#include <QTest>

namespace {
// Packs the four numbers as 16-bit values, low byte first, eight bytes in all. The sign is lost:
// -5 is stored as FB FF, which reads back unsigned as 65531.
QByteArray words(int l, int t, int w, int h)
{
    QByteArray d;
    for (int v : {l, t, w, h}) {
        d.append(char(v & 0xFF));
        d.append(char((v >> 8) & 0xFF));
    }
    return d;
}

// A top-level form as the create-once routines make them.
std::unique_ptr<QDialog> makeForm(const QString& name, int tag, QSize design = {300, 200}, bool fixed = false)
{
    auto form = std::make_unique<QDialog>();
    form->setObjectName(name);
    SetComponentTag(form.get(), tag);
    if (fixed)
        form->setFixedSize(design);
    else
        form->resize(design);
    return form;
}
}

class TestFormPlacement : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // QTest runs init before each test function and each data row, so no placement carries
        // over between cases. The expected positions below are computed from this 1024 x 768
        // screen.
        vt::Registry::deleteKey(FormsKey);
        FormControl() = TFormControl();
        TFormControl::SetScreenSize({1024, 768});
    }

    void defaultSizeByTag_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QSize>("size");
        QTest::newRow("2") << 2 << QSize(800, 600);
        QTest::newRow("3") << 3 << QSize(650, 350);
        QTest::newRow("4") << 4 << QSize(400, 600);
        QTest::newRow("5") << 5 << QSize(400, 400);
        QTest::newRow("other keeps design") << 7 << QSize(300, 200);
    }
    void defaultSizeByTag()
    {
        QFETCH(int, tag);
        QFETCH(QSize, size);
        // Nothing is stored for this form, so the tag alone gives the size and the form is
        // centred: 800 x 600 lands at (112, 84).
        auto form = makeForm("fNew", tag);
        FormControl().PlaceForm(form.get());
        QCOMPARE(form->size(), size);
        QCOMPARE(form->pos(), QPoint((1024 - size.width()) / 2, (768 - size.height()) / 2));
    }

    void untaggedFormIsNotManaged()
    {
        vt::Registry::writeBinary(FormsKey, "fFree", words(10, 10, 500, 500));
        FormControl().SetFormNames({"fFree"});
        FormControl().LoadFromRegistry(FormsKey);
        // Tag 0 keeps the form out of management, even though a placement is stored and its name
        // is listed.
        auto form = makeForm("fFree", 0);
        form->move(3, 4);
        FormControl().PlaceForm(form.get());
        QCOMPARE(form->size(), QSize(300, 200));
        QCOMPARE(form->pos(), QPoint(3, 4));
    }

    void storedPlacementIsCutToScreen_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("as stored") << words(10, 20, 500, 400) << false << QRect(10, 20, 500, 400);
        QTest::newRow("wider than screen") << words(0, 0, 2000, 400) << false << QRect(0, 0, 1024, 400);
        // The left edge is pulled back until the form fits: 1024 - 500 = 524.
        QTest::newRow("left beyond screen") << words(1500, 20, 500, 400) << false << QRect(524, 20, 500, 400);
        // -5 comes back as 65531 and is cut like a left edge too far right, to 524 and not to 0.
        QTest::newRow("negative left reads as large") << words(-5, 20, 500, 400) << false << QRect(524, 20, 500, 400);
        // 700 + 400 passes 768, so the top becomes 768 - 400 = 368.
        QTest::newRow("bottom edge") << words(10, 700, 500, 400) << false << QRect(10, 368, 500, 400);
        // A form of fixed size takes the stored position but not the stored 500 x 400.
        QTest::newRow("dialog border keeps design size") << words(10, 20, 500, 400) << true << QRect(10, 20, 300, 200);
    }
    void storedPlacementIsCutToScreen()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, fixed);
        QFETCH(QRect, placed);
        vt::Registry::writeBinary(FormsKey, "fEmployerEdit", stored);
        // The listed name differs in case from both the registry value and the object name, so
        // matching must ignore case.
        FormControl().SetFormNames({"FEMPLOYEREDIT"});
        FormControl().LoadFromRegistry(FormsKey);
        QCOMPARE(FormControl().ParamCount(), 1);
        auto form = makeForm("fEmployerEdit", 2, {300, 200}, fixed);
        FormControl().PlaceForm(form.get());
        QCOMPARE(QRect(form->pos(), form->size()), placed);
    }

    void saveKeepsUnopenedFormsAndWritesOpenedOnes()
    {
        vt::Registry::writeBinary(FormsKey, "fKept", words(1, 2, 300, 301));
        vt::Registry::writeBinary(FormsKey, "fOpened", words(5, 6, 310, 311));
        vt::Registry::writeBinary(FormsKey, "fUnlisted", words(7, 8, 320, 321));
        // An empty value gives no placement: four names are listed, but two are counted after
        // loading.
        vt::Registry::writeBinary(FormsKey, "fEmpty", QByteArray());
        FormControl().SetFormNames({"fKept", "fOpened", "fEmpty", "fNewOne"});
        FormControl().LoadFromRegistry(FormsKey);
        QCOMPARE(FormControl().ParamCount(), 2);

        auto opened = makeForm("fOpened", 3);
        FormControl().PlaceForm(opened.get());
        // Moved after PlaceForm, so the save has to take the geometry from the live form and not
        // from the loaded value.
        opened->setGeometry(40, 50, 420, 330);
        auto fresh = makeForm("fNewOne", 5);
        FormControl().PlaceForm(fresh.get());
        auto unmanaged = makeForm("fNoTag", 0);

        FormControl().SaveToRegistry(FormsKey);
        QCOMPARE(vt::Registry::readBinary(FormsKey, "fKept"), words(1, 2, 300, 301));
        QCOMPARE(vt::Registry::readBinary(FormsKey, "fOpened"), words(40, 50, 420, 330));
        QCOMPARE(vt::Registry::readBinary(FormsKey, "fNewOne"), words(312, 184, 400, 400));
        // Saving also drops values that are not in the list.
        QVERIFY(!vt::Registry::valueExists(FormsKey, "fUnlisted"));
        QVERIFY(!vt::Registry::valueExists(FormsKey, "fNoTag"));

        // A form written but not in the list is never read back.
        TFormControl other;
        other.SetFormNames({"fKept"});
        other.LoadFromRegistry(FormsKey);
        QCOMPARE(other.ParamCount(), 1);
        QCOMPARE(other.Params[0].Name, QString("fKept"));
    }

    void missingKeyReadsNothing()
    {
        FormControl().SetFormNames({"fKept"});
        FormControl().LoadFromRegistry(FormsKey);
        QCOMPARE(FormControl().ParamCount(), 0);
    }
};

QTEST_MAIN(TestFormPlacement)
#include "test_formplacement.moc"
