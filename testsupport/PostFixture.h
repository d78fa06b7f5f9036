/*
 * Builds a temporary database for each Database object, describes tPost to a table model through
 * definePost, and offers a form whose edits are named after that model's fields. ModalScript
 * answers the dialogs opened meanwhile, so a test runs without a user. The parts are independent:
 * a test passes the opened connection to definePost itself and keeps the Database alive as long as
 * the model uses it.
 */
#pragma once
// A sample database of the real schema, the posts table model over it and a record form of
// posts as a directory would design one.
#include "data/schema/SchemaBuilder.h"
#include "foundation/forms/RForms.h"
#include "foundation/recordform/RFormEditRec.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/Database.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace posts {

struct Database {
    // Declared before db so that it is destroyed after it: the connection closes before the folder
    // is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<vt::Database> db;

    Database()
    {
        path = dir.filePath("vortelin.db");
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        db = vt::Database::openFile(path);
    }
    // The condition is pasted into the SQL as it stands; the default counts all posts.
    int count(const QString& where = "1=1") const
    {
        return db->scalar("SELECT Count(*) FROM tPost WHERE " + where).toInt();
    }
    QString shortName(int id) const
    {
        return db->scalar("SELECT ShortName FROM tPost WHERE PostID=" + QString::number(id)).toString();
    }
};

// Posts: a required, unique short name; employees hold posts (their link is cleared on delete).
inline void definePost(
    TTableEdit& t, vt::Database* db, quint8 uniqueSeverity = tesError, quint8 employeeSeverity = tesConfirmation)
{
    t.CreateFor("tPost", "Должности", "PostID");
    t.AddField("ShortName", "Краткое наименование", teftTrimString, 50);
    t.AddField("FullName", "Полное наименование", teftTrimString, 255);
    t.AddField("Description", "Примечание", teftString, 0);
    t.AddCheck("ShortName", "", tectNotEqual, tesError, "");
    // The severities of this check and of the join below are parameters, so a test can vary how
    // strictly each is treated without another definition.
    t.AddUnique("ShortName", "", uniqueSeverity, "Должность <Value> уже есть");
    t.AddJoin("tEmployer(PostID)", "Сотрудники", tejkClearLinks, employeeSeverity);
    t.SetConnection(db);
}

// The widgets are children of tbshMain, which the base class must have made by the time this
// constructor body runs; Qt deletes them with it, so the pointers are not owned here.
class PostForm : public TRFormEditRec {
public:
    QLabel* lbShortNameInfo;
    QLabel* lbShortNameFill;
    QLineEdit* edtShortName;
    QLabel* lbFullNameInfo;
    QLineEdit* edtFullName;
    QPlainTextEdit* edtDescription;

    explicit PostForm(QWidget* parent = nullptr) : TRFormEditRec(parent)
    {
        setObjectName("fPostEditRec");
        auto* layout = new QFormLayout(tbshMain);
        // This caption is just the label's own name, while lbFullNameInfo gets real text.
        lbShortNameInfo = label("lbShortNameInfo", "lbShortNameInfo");
        lbShortNameFill = label("lbShortNameFill", "*");
        edtShortName = edit("edtShortName");
        lbFullNameInfo = label("lbFullNameInfo", "Полное наименование:");
        edtFullName = edit("edtFullName");
        edtDescription = new QPlainTextEdit(tbshMain);
        edtDescription->setObjectName("edtDescription");
        // Set by hand because the helpers below, which give the same tag, make only labels and
        // line edits.
        SetComponentTag(edtDescription, 1);
        layout->addRow(lbShortNameInfo, edtShortName);
        layout->addRow(lbShortNameFill);
        layout->addRow(lbFullNameInfo, edtFullName);
        layout->addRow(edtDescription);
    }

private:
    QLabel* label(const QString& name, const QString& text)
    {
        auto* l = new QLabel(text, tbshMain);
        l->setObjectName(name);
        SetComponentTag(l, 1);
        return l;
    }
    QLineEdit* edit(const QString& name)
    {
        auto* e = new QLineEdit(tbshMain);
        e->setObjectName(name);
        SetComponentTag(e, 1);
        return e;
    }
};

// Runs a modal dialog by calling act on it instead of waiting for a user.
struct ModalScript {
    std::function<void(QDialog*)> act;
    // Raised before act runs, so act can tell the first dialog (1) from later ones.
    int shown = 0;
    ModalScript()
    {
        // The runner holds this object's address, so the object must stay in place while dialogs
        // may open; the destructor clears the runner.
        SetModalRunner([this](QDialog* d) {
            ++shown;
            // An act that is unset or leaves the dialog alone thus counts as a cancel.
            d->setResult(QDialog::Rejected);
            d->show();
            if (act)
                act(d);
            d->hide();
            return d->result();
        });
    }
    ~ModalScript() { SetModalRunner({}); }
};

}
