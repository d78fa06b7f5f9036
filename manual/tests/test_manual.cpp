// The user manual as its reader meets it: a PDF beside the programs that "Справка ..." opens, whose
// text names only menu items the main window has, and every item of its main menu.
#include "vortelin/main/TfMain.h"

#include "shell/employees/TfEmployerEditRec.h"
#include "shell/resources/TfAccountEditRec.h"

#include "foundation/files/RUtils.h"
#include "foundation/forms/RMenus.h"
#include "foundation/message/RMessage.h"
#include "platform/desktop/DesktopOpen.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

const QString Arrow = QStringLiteral(" → ");

QString binDir() { return qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin"); }

QString manualPdf() { return binDir() + QStringLiteral("/Руководство пользователя.pdf"); }

QString simplified(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

// The menu items the manual's source marks, by the class of their mark ("menu": the main menu,
// "treemenu": the control tree's context menu), as "Menu → Item" paths.
QStringList markedItems(const QString& kind)
{
    QFile source(qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/manual/manual.html"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(source.readAll());
    const QRegularExpression mark(
        QStringLiteral("<span class=\"%1\">(.*?)</span>").arg(kind), QRegularExpression::DotMatchesEverythingOption);
    QStringList items;
    for (auto it = mark.globalMatch(html); it.hasNext();)
        items << simplified(it.next().captured(1));
    items.removeDuplicates();
    return items;
}

// What a menu item shows, without the shortcut column and with "&&" as the "&" it draws.
QString shownText(const QAction* action)
{
    return action->text().section(u'\t', 0, 0).replace(QStringLiteral("&&"), QStringLiteral("&")).trimmed();
}

// The item at the path ("Menu → Submenu → Item") among the actions, or none.
const QAction* itemAt(const QList<QAction*>& actions, const QStringList& path)
{
    for (const QAction* a : actions) {
        if (a->isSeparator() || shownText(a) != path.first())
            continue;
        if (path.size() == 1)
            return a;
        if (a->menu())
            if (const QAction* found = itemAt(a->menu()->actions(), path.mid(1)))
                return found;
    }
    return nullptr;
}

// Every item of the menu bar as "Menu → Item" (and deeper for submenus).
QStringList menuBarPaths(const QList<QAction*>& actions, const QString& prefix = {})
{
    QStringList paths;
    for (const QAction* a : actions) {
        if (a->isSeparator())
            continue;
        const QString path = prefix.isEmpty() ? shownText(a) : prefix + Arrow + shownText(a);
        if (a->menu())
            paths << menuBarPaths(a->menu()->actions(), path);
        else
            paths << path;
    }
    return paths;
}

QString manualHtml()
{
    QFile source(qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/manual/manual.html"));
    return source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
}

QString plainText(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return simplified(html);
}

// The caption of the tab that holds the widget.
QString tabOf(const QWidget* w)
{
    for (; w && w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<const QTabWidget*>(w->parentWidget()->parentWidget()))
            if (tabs->indexOf(const_cast<QWidget*>(w)) >= 0)
                return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)));
    return {};
}

} // namespace

class TestManual : public QObject {
    Q_OBJECT

    QString m_pdfText;

private slots:
    void initTestCase()
    {
        QFile pdf(manualPdf());
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(manualPdf()));
        QVERIFY(pdf.read(5) == "%PDF-");
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), manualPdf(), QStringLiteral("-")});
        QVERIFY2(text.waitForStarted(30000), "pdftotext (poppler-utils) is needed to read the manual");
        QVERIFY(text.waitForFinished(120000));
        QCOMPARE(text.exitCode(), 0);
        m_pdfText = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }

    // The chapters a new administrator looks for are in the PDF, in this order.
    void chaptersInOrder()
    {
        const QStringList chapters{"Первый запуск и вход в программу", "Главное окно", "Справочники организации",
            "Ресурсы и уровни доступа", "Учетные записи", "Генераторы паролей",
            "Генерация паролей и парольные карточки", "Документы и шаблоны", "Экспорт и импорт паролей", "Инструменты",
            "Протоколы и резервные копии", "Сервис", "Программа Groundwell", "Программа Migrovan"};
        qsizetype at = 0;
        for (int i = 0; i < chapters.size(); ++i) {
            const QString heading = QString::number(i + 2) + QStringLiteral(". ") + chapters[i];
            const qsizetype found = m_pdfText.indexOf(heading, at);
            QVERIFY2(found >= 0, qPrintable(heading));
            at = found + heading.size();
        }
        // how to log in to a new database
        QVERIFY(m_pdfText.contains(QStringLiteral("один пользователь — «Администратор» — с пустым паролем")));
    }

    void mainMenuItemsNamedExist()
    {
        const QStringList items = markedItems(QStringLiteral("menu"));
        QVERIFY(!items.isEmpty());
        TfMain w;
        for (const QString& item : items) {
            QVERIFY2(m_pdfText.contains(item), qPrintable(QStringLiteral("not in the PDF: ") + item));
            QVERIFY2(
                itemAt(w.menuBar()->actions(), item.split(Arrow)), qPrintable(QStringLiteral("no such item: ") + item));
        }
        // and the manual tells of every item of the main menu
        for (const QString& path : menuBarPaths(w.menuBar()->actions()))
            QVERIFY2(items.contains(path), qPrintable(QStringLiteral("not in the manual: ") + path));
    }

    void treeMenuItemsNamedExist()
    {
        const QStringList items = markedItems(QStringLiteral("treemenu"));
        QVERIFY(!items.isEmpty());
        TfMain w;
        for (const QString& item : items) {
            QVERIFY2(m_pdfText.contains(item), qPrintable(QStringLiteral("not in the PDF: ") + item));
            const QStringList path = item.split(Arrow);
            QVERIFY2(
                itemAt(w.pmControlTreeDivision->actions(), path) || itemAt(w.pmControlTreeResource->actions(), path),
                qPrintable(QStringLiteral("no such item: ") + item));
        }
    }

    // A field is told of on the tab of the card the form shows it on, under the caption it has.
    void cardFieldsOnTheirTabs_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("card"); // the paragraph that opens the card's list in the manual
        QTest::addColumn<QString>("label");
        QTest::newRow("employee's state") << "employee" << "Карточка сотрудника:" << "lbEmployerStateIDInfo";
        QTest::newRow("employee's status") << "employee" << "Карточка сотрудника:" << "lbEmployerStatusIDInfo";
        QTest::newRow("account's authenticator") << "account" << "Карточка учетной записи, вкладка «Основные»:"
                                                 << "lbAuthenTypeIDInfo";
    }
    void cardFieldsOnTheirTabs()
    {
        QFETCH(QString, form);
        QFETCH(QString, card);
        QFETCH(QString, label);
        std::unique_ptr<QWidget> w;
        if (form == QLatin1String("employee"))
            w = std::make_unique<TfEmployerEditRec>();
        else
            w = std::make_unique<TfAccountEditRec>();
        const auto* l = w->findChild<QLabel*>(label);
        QVERIFY2(l, qPrintable(label));
        const QString caption = l->text().remove(u':').trimmed().toLower();
        const QString tab = tabOf(l);
        QVERIFY(!tab.isEmpty());

        const QString html = manualHtml();
        const qsizetype start = html.indexOf(QStringLiteral("<p>") + card + QStringLiteral("</p>"));
        QVERIFY2(start >= 0, qPrintable(card));
        const qsizetype end = html.indexOf(QStringLiteral("</ul>"), start);
        QStringList items = html.mid(start, end - start).split(QStringLiteral("<li>"));
        items.removeFirst();
        // A card told of tab by tab, or one tab of it.
        const QString tabMark = QStringLiteral("«") + tab + QStringLiteral("»");
        const bool oneTab = card.contains(QStringLiteral("вкладка ") + tabMark);
        QStringList onTab, elsewhere;
        for (const QString& item : std::as_const(items)) {
            const QString text = plainText(item);
            if (oneTab || text.startsWith(tabMark))
                onTab << text;
            else if (text.startsWith(u'«'))
                elsewhere << text;
        }
        QVERIFY2(!onTab.isEmpty(), qPrintable(tabMark));
        QVERIFY2(onTab.join(u' ').toLower().contains(caption),
            qPrintable(QStringLiteral("«%1» is not told of on %2: ").arg(caption, tabMark) + onTab.join(u' ')));
        for (const QString& text : std::as_const(elsewhere))
            QVERIFY2(!text.toLower().contains(caption),
                qPrintable(QStringLiteral("«%1» is told of on another tab: ").arg(caption) + text));
    }

    // What comes back at the next start is what the program restores: the filter in use does not.
    void filterInUseIsNotPromisedAfterRestart()
    {
        const QString text = plainText(manualHtml());
        QVERIFY(!text.contains(QStringLiteral("Настройки столбцов, сортировок, фильтров и цветовых схем каждой таблицы "
                                              "сохраняются и восстанавливаются при следующем запуске.")));
        QVERIFY(text.contains(QStringLiteral("фильтр после запуска не действует")));
    }

    void helpOpensTheManual()
    {
        SetProgramDir(binDir());
        QStringList opened;
        SetDesktopOpener([&opened](const QString& file) {
            opened << file;
            return true;
        });
        TMessageScript script;
        {
            TfMain w;
            w.FindAction(QStringLiteral("Справка ..."))->trigger();
        }
        SetDesktopOpener({});
        SetProgramDir({});
        QCOMPARE(script.count(), 0);
        QCOMPARE(opened, QStringList{manualPdf()});
    }

    // Where the desktop has no program for PDF files, the user learns which file did not open.
    void helpNamesTheManualNothingOpens()
    {
        SetProgramDir(binDir());
        SetDesktopOpener([](const QString&) { return false; });
        TMessageScript script;
        {
            TfMain w;
            w.FindAction(QStringLiteral("Справка ..."))->trigger();
        }
        SetDesktopOpener({});
        SetProgramDir({});
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkInformation));
        QCOMPARE(script.last().mainText, QStringLiteral("Не удалось открыть файл \"") + manualPdf() + u'"');
    }
};

QTEST_MAIN(TestManual)
#include "test_manual.moc"
