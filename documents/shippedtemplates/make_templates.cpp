// vt_maketemplates OUTDIR SOURCE.json ...: makes each shipped template OUTDIR/<name>.xlt from
// its description through LibreOffice Calc.
#include "TemplateMaker.h"
#include "platform/spreadsheet/CalcApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vt_maketemplates OUTDIR SOURCE.json ...\n");
        return 2;
    }
    const QDir out(args[0]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    try {
        vt::CalcApplication calc;
        TemplateMaker maker(calc);
        for (const QString& source : args.mid(1)) {
            const QString target = out.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".xlt"));
            // Written beside and renamed, so that a failed run leaves no half template behind.
            const QString part = target + QStringLiteral(".part.xls");
            maker.MakeFromFile(source, part);
            QFile::remove(target);
            if (!QFile::rename(part, target))
                throw std::runtime_error(("cannot write " + target).toStdString());
        }
        calc.quit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vt_maketemplates: %s\n", e.what());
        return 1;
    }
    return 0;
}
