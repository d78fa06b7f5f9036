#pragma once
// The directories on a copy of a fixture database: the data module connected to it, the table
// definitions and views built, the organisation directories registered, and modal dialogs run
// by script: each form shown modally is handed to the handler of its object name.
#include "shell/directory/Directory.h"
#include "shell/employees/EmployeeDirectory.h"
#include "shell/organisation/OrganisationDirectories.h"
#include "testsupport/ConnectDM.h"

#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "data/params/Params.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"

#include <QDialog>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace dirtest {

struct Fixture {
    QTemporaryDir dir;
    QString path;
    TDM dm;
    TFrameDataSource source;
    TMessageScript messages;
    QHash<QString, std::function<void(QDialog*)>> handlers;
    QStringList shown; // object names of the forms shown, in order

    explicit Fixture(vt::DatabaseKind kind = vt::DatabaseKind::Sample)
        : Fixture([kind](const QString& file) { vt::makeFixtureDatabase(kind, file); })
    {
    }
    // On the database that make writes at the path given.
    explicit Fixture(const std::function<void(const QString& path)>& make)
    {
        SetDefaultParam(Param);
        path = dir.filePath(QStringLiteral("vortelin.db"));
        make(path);
        vttest::connectDataModule(dm, path);
        DM = &dm;
        InitTables(dm.Connection());
        source.Connection = dm.Connection();
        SetDirectoryDataSource(&source);
        RegisterOrganisationDirectories();
        RegisterEmployeeDirectory();
        SetModalRunner([this](QDialog* d) {
            shown << d->objectName();
            d->setResult(QDialog::Rejected);
            d->show();
            QTest::qWait(0);
            if (auto h = handlers.value(d->objectName()))
                h(d);
            d->hide();
            return d->result();
        });
    }
    ~Fixture()
    {
        SetModalRunner({});
        FreeForms();
        SetDirectoryDataSource(nullptr);
        DoneTables();
        DM = nullptr;
    }

    vt::Database& db() { return *dm.Connection(); }
    QVariant scalar(const QString& sql) { return db().scalar(sql); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return scalar(QStringLiteral("SELECT Count(*) FROM ") + table + QStringLiteral(" WHERE ") + where).toInt();
    }
};

template <class T> T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no control %s in %s", name, qPrintable(parent->objectName()));
    return w;
}

} // namespace dirtest
