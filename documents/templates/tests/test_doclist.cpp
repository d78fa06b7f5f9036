#include "data/schema/SchemaBuilder.h"
#include "documents/templates/TDocList.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QtTest>

class TestDocList : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<vt::Database> m_db;
    std::unique_ptr<QScrollArea> m_box;
    std::unique_ptr<TDocList> m_list;
    int m_checks = 0, m_selects = 0;

    QStringList codes() const
    {
        QStringList out;
        for (const TDocListItem* item : m_list->Items)
            out << item->Template.Code;
        return out;
    }
    TDocListItem* card(const QString& code) const
    {
        for (TDocListItem* item : m_list->Items)
            if (item->Template.Code == code)
                return item;
        qFatal("no card %s", qPrintable(code));
    }
    QString enabledCodes() const
    {
        QStringList out;
        for (const TDocListItem* item : m_list->Items)
            if (item->Enabled)
                out << item->Template.Code;
        return out.join(QLatin1Char(','));
    }

private slots:
    void init()
    {
        const QString path = m_dir.filePath(QStringLiteral("list.db"));
        QFile::remove(path);
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        m_db = vt::Database::openFile(path);
        m_box = std::make_unique<QScrollArea>();
        m_box->resize(600, 300);
        m_box->show();
        m_list = std::make_unique<TDocList>(m_box.get(), m_db.get());
        m_checks = m_selects = 0;
        // The owner's notification as the wizards set it.
        m_list->OnCheck = [this] {
            ++m_checks;
            m_list->UpdateEnabled();
        };
        m_list->OnSelect = [this] { ++m_selects; };
    }
    void cleanup()
    {
        m_list.reset();
        m_box.reset();
        m_db.reset();
    }

    // The stored flags decide the list, whatever non-zero value marks them; cards stack in
    // priority order without gaps, short when the description is blank.
    void loadsByStoredFlagsInPriorityOrder()
    {
        m_db->exec(QStringLiteral("UPDATE tDocTemplate SET IsMain=-1 WHERE Code='Д30'"));
        m_list->Filter = DocListFilter({QStringLiteral("IsMain"), QStringLiteral("IncludeInList")});
        m_list->Load();
        QCOMPARE(codes(), QStringList({"Д41", "Д40", "Д31", "Д30", "Д20", "Д10"}));
        int y = 0;
        for (const TDocListItem* item : m_list->Items) {
            QCOMPARE(item->y(), y);
            QCOMPARE(item->height(), item->Template.NameDescription.isEmpty() ? 48 : 61);
            QCOMPARE(item->width(), m_box->viewport()->width());
            y += item->height();
        }
        QCOMPARE(card("Д20")->height(), 48);
        QCOMPARE(card("Д30")->height(), 61);
        QCOMPARE(card("Д30")->lbDescription->text(), QStringLiteral("Общая таблица"));
        QCOMPARE(card("Д30")->lbName->pos(), QPoint(34, 4));
        QCOMPARE(card("Д30")->lbChoice->pos(), QPoint(34, 61 - 23));
        QCOMPARE(card("Д20")->lbInfo->pos(), QPoint(200, 48 - 23));
        QCOMPARE(card("Д10")->lbChoice->text(), QStringLiteral("Выбор сотрудников"));
        QCOMPARE(card("Д40")->lbChoice->text(), QStringLiteral("Выбор учетных записей"));

        // The other list of the wizard; a reload with fewer templates frees the extra cards.
        m_list->Filter = DocListFilter({QStringLiteral("IncludeInList")}) + QStringLiteral(" AND (IsMain=0)");
        m_list->Load();
        QCOMPARE(codes(), QStringList({"Сп10"}));
        QCOMPARE(m_box->widget()->findChildren<TDocListItem*>().size(), 1);
        QCOMPARE(card("Сп10")->lbChoice->text(), QStringLiteral("Выбор ресурсов"));

        m_db->exec(QStringLiteral("UPDATE tDocTemplate SET IncludeInList=0"));
        m_list->Load();
        QVERIFY(m_list->Items.isEmpty());
        QCOMPARE(m_list->CheckedCount(), 0);
    }

    void infoText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("lastNumber");
        QTest::addColumn<double>("lastDateTime");
        QTest::addColumn<QString>("expected");
        const double when = vt::toDayCount(QDateTime(QDate(2011, 1, 5), QTime(14, 24)));
        QTest::newRow("never used") << "Д10" << 0 << 0.0 << "Код: Д10   Нет сформированных документов";
        QTest::newRow("number without date") << "Д10" << 3 << 0.0 << "Код: Д10   Нет сформированных документов";
        QTest::newRow("last number 12") << "Д20" << 12 << when << "Код: Д20   Последний: №12 от 5 января 2011 г. 14:24";
        QTest::newRow("no code") << "  " << 12 << when << "Последний: №12 от 5 января 2011 г. 14:24";
        QTest::newRow("no code, never used") << "" << 0 << when << "Нет сформированных документов";
    }
    // What a card's info line tells, as the list shows it after loading the row.
    void infoText()
    {
        QFETCH(QString, code);
        QFETCH(int, lastNumber);
        QFETCH(double, lastDateTime);
        QFETCH(QString, expected);
        m_db->exec(
            QStringLiteral("UPDATE tDocTemplate SET Code=?, LastNumber=?, LastDateTime=? WHERE DocTemplateID=102"),
            {code, lastNumber, lastDateTime});
        m_list->Filter = QStringLiteral("DocTemplateID=102");
        m_list->Load();
        QCOMPARE(m_list->Items.size(), 1);
        QCOMPARE(m_list->Items[0]->lbInfo->text(), expected);
    }

    // Checking a template on accounts leaves only the account templates checkable; unchecking
    // the last one enables all again. Disabled cards ignore the mouse.
    void checkingKeepsOneMainDataType()
    {
        m_list->Filter = DocListFilter({QStringLiteral("IsMain")});
        m_list->Load();
        const QString all = QStringLiteral("Д41,Д40,Д31,Д30,Д20,Д10");
        QCOMPARE(enabledCodes(), all);

        QTest::mouseDClick(card("Д40"), Qt::LeftButton, {}, QPoint(300, 30));
        QCOMPARE(m_checks, 1);
        QVERIFY(card("Д40")->Checked);
        QCOMPARE(m_list->CheckedMainType, 80);
        QCOMPARE(enabledCodes(), QStringLiteral("Д41,Д40,Д31,Д30"));
        QVERIFY(card("Д10")->lbName->palette().color(QPalette::WindowText) != QColor(Qt::black));

        // A disabled card: neither the check picture nor a double click changes it.
        QTest::mousePress(card("Д10"), Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseDClick(card("Д10"), Qt::LeftButton, {}, QPoint(300, 20));
        QVERIFY(!card("Д10")->Checked);
        QCOMPARE(m_checks, 1);

        // The check picture of another account template.
        QTest::mousePress(card("Д30"), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(card("Д30"), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(card("Д30")->Checked);
        QCOMPARE(m_list->CheckedCount(), 2);
        QCOMPARE(m_list->CheckedInfo(),
            QStringLiteral("Таблица допуска пользователей к защищаемым ресурсам (Общая таблица). "
                           "Таблица доступа пользователей к информационному ресурсу (Общая таблица). "));
        const TDocTemplates chosen = m_list->GetChecked();
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[0].Code, QStringLiteral("Д40"));
        QCOMPARE(chosen[1].Code, QStringLiteral("Д30"));
        QCOMPARE(chosen[1].FileTemplate, QStringLiteral("AccessTableResourceMain.xlt"));

        QTest::mouseDClick(card("Д40"), Qt::LeftButton, {}, QPoint(300, 30));
        QCOMPARE(enabledCodes(), QStringLiteral("Д41,Д40,Д31,Д30"));
        QTest::mouseDClick(card("Д30"), Qt::LeftButton, {}, QPoint(300, 30));
        QCOMPARE(m_list->CheckedMainType, 0);
        QCOMPARE(enabledCodes(), all);

        // An employee template now, then all unchecked at once.
        QTest::mouseDClick(card("Д20"), Qt::LeftButton, {}, QPoint(300, 20));
        QCOMPARE(enabledCodes(), QStringLiteral("Д20,Д10"));
        QCOMPARE(m_list->CheckedInfo(), QStringLiteral("Ведомость выдачи парольной документации. "));
        m_list->UncheckAll();
        QCOMPARE(m_list->CheckedCount(), 0);
        QCOMPARE(enabledCodes(), all);
        QVERIFY(m_list->GetChecked().isEmpty());
    }

    // A click selects one card at a time and tells the owner; the check stays as it was.
    void clickSelectsOneCard()
    {
        m_list->Filter = DocListFilter({QStringLiteral("IsMain")});
        m_list->Load();
        const QColor selected(0xD8, 0xFF, 0xD8);
        QTest::mouseClick(card("Д31"), Qt::LeftButton, {}, QPoint(300, 30));
        QCOMPARE(m_selects, 1);
        QVERIFY(card("Д31")->Selected);
        QCOMPARE(card("Д31")->palette().color(QPalette::Window), selected);
        QTest::mouseClick(card("Д10"), Qt::LeftButton, {}, QPoint(300, 20));
        QCOMPARE(m_selects, 2);
        QVERIFY(!card("Д31")->Selected);
        QCOMPARE(card("Д31")->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(card("Д10")->palette().color(QPalette::Window), selected);
        QCOMPARE(m_list->CheckedCount(), 0);
        QCOMPARE(m_checks, 0);

        // Under the mouse the name and description are underlined.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(card("Д31"), &enter);
        QVERIFY(card("Д31")->lbName->font().underline());
        QVERIFY(card("Д31")->lbName->font().bold());
        QVERIFY(card("Д31")->lbDescription->font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card("Д31"), &leave);
        QVERIFY(!card("Д31")->lbName->font().underline());
        QVERIFY(card("Д31")->lbName->font().bold());
    }

    // The wheel over a card moves the list by 4 pixels a notch, not by the style's lines; a
    // fine-grained wheel moves it once its deltas make a whole notch; the ends hold.
    void wheelMovesListByFourPerNotch()
    {
        m_box->resize(600, 120);
        m_list->Filter = DocListFilter({QStringLiteral("IncludeInList")});
        m_list->Load();
        QScrollBar* bar = m_box->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 40, 10000);
        QCOMPARE(bar->value(), 0);
        QWidget* over = m_list->Items.first(); // the card itself takes the mouse, not its labels
        const auto wheel = [over](int delta) {
            const QPointF pos(40, 10);
            QWheelEvent event(pos, over->mapToGlobal(pos), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            // As from the window system (sendEvent would clear that), so that it travels up from
            // the card to the scroll box.
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(over, &event);
        };
        const int notch = QWheelEvent::DefaultDeltasPerStep;
        wheel(-notch);
        QCOMPARE(bar->value(), 4);
        wheel(-3 * notch);
        QCOMPARE(bar->value(), 16);
        wheel(-notch / 2);
        QCOMPARE(bar->value(), 16);
        wheel(-notch / 2);
        QCOMPARE(bar->value(), 20);
        wheel(notch);
        QCOMPARE(bar->value(), 16);
        wheel(10 * notch);
        QCOMPARE(bar->value(), 0);
        bar->setValue(bar->maximum() - 2);
        wheel(-notch);
        QCOMPARE(bar->value(), bar->maximum());
    }
};

QTEST_MAIN(TestDocList)
#include "test_doclist.moc"
