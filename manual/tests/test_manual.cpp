// The user manual as its reader meets it: a PDF beside the programs that "Справка ..." opens, whose
// text names only menu items the main window has, and every item of its main menu.
#include "shell/main/TfMain.h"

#include "foundation/files/RUtils.h"
#include "foundation/forms/RMenus.h"
#include "foundation/message/RMessage.h"
#include "platform/desktop/DesktopOpen.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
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
};

QTEST_MAIN(TestManual)
#include "test_manual.moc"
