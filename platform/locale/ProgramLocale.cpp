#include "platform/locale/ProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QLocale& russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// Texts Qt's Russian translation of this version lacks: the types the file dialog lists.
class TMissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* source;
            const char* text;
        } texts[] = {
            {"Folder", "Папка"}, {"File Folder", "Папка"}, {"Drive", "Диск"}, {"File", "Файл"}, {"%1 File", "Файл %1"}};
        for (const auto& t : texts)
            if (qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        return {};
    }
};

} // namespace

TRussianSystemLocale::TRussianSystemLocale()
{
    // LC_ALL outranks every other variable Qt reads; QLocale::system() keeps what it read.
    const bool had = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray previous = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    (void)QLocale::system();
    if (had)
        qputenv("LC_ALL", previous);
    else
        qunsetenv("LC_ALL");
}

bool InstallProgramLocale()
{
    QLocale::setDefault(russian());
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Installed first, asked last: Qt's own translation wins wherever it has a text.
    QCoreApplication::installTranslator(new TMissingQtTexts(app));
    auto* qtTexts = new QTranslator(app);
    if (!qtTexts->load(russian(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
}
