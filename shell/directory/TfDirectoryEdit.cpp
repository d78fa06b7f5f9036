/*
 * Builds a directory's modal list window from its definition: one table frame, or a master frame
 * above a child frame in a splitter. The constructor sets the hooks, links the child to the master
 * and then wires both frames, since wiring loads the view. Afterwards the child's edit hook takes
 * the link field and its value from the master at the moment of each action, and showing the
 * window refreshes the master.
 */
#include "shell/directory/TfDirectoryEdit.h"

#include "foundation/forms/RDialogButtons.h"
#include "shell/directory/Directory.h"
#include "shell/directory/DirectoryFrame.h"

#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/views/TableView.h"

#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
constexpr int ChildMinHeight = 170;
}

TfDirectoryEdit::TfDirectoryEdit(const TDirectoryDef& def, QWidget* parent) : QDialog(parent), DirectoryName(def.Name)
{
    setObjectName(QStringLiteral("f") + def.Name + QStringLiteral("Edit"));
    SetComponentTag(this, def.EditTag);
    setWindowTitle(def.EditCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    Frame = new TRFrameEditTable(this);
    Frame->setObjectName(QStringLiteral("fr") + def.Name);
    // Before the view is set: the frame hands it to the view then.
    Frame->OnFilterFieldGetSQL = def.FilterFieldGetSQL;
    // ChildTable alone decides the layout; the other child settings are read only when it is
    // filled.
    if (def.ChildTable.isEmpty()) {
        layout->addWidget(Frame, 1);
        WireDirectoryFrame(Frame, def.Name, def.Table, def.EditView);
    } else {
        Splitter = new QSplitter(Qt::Vertical, this);
        Splitter->setObjectName(QStringLiteral("splChild"));
        Splitter->setChildrenCollapsible(false);
        Splitter->addWidget(Frame);
        ChildFrame = new TRFrameEditTable(Splitter);
        ChildFrame->setObjectName(QStringLiteral("fr") + def.ChildName);
        ChildFrame->setMinimumHeight(ChildMinHeight);
        ChildFrame->SetQFilterVisible(def.ChildQFilter);
        Splitter->addWidget(ChildFrame);
        // The master takes the extra height when the window grows; the child keeps its own, with
        // 170 as the least.
        Splitter->setStretchFactor(0, 1);
        layout->addWidget(Splitter, 1);
        // The child registers with the master before the master's record form is assigned.
        Frame->AddChildTable(ChildFrame);
        WireDirectoryFrame(Frame, def.Name, def.Table, def.EditView);
        WireDirectoryFrame(ChildFrame, def.ChildName, def.ChildTable, def.ChildView);
        // A child record belongs to the master's current row: fixed for every action, the
        // default of a new one.
        ChildFrame->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction action, bool&) {
            // Read at the time of the action, as the master's view and row can change. With the
            // key field DivisionID and row 104 current, Add in the child starts with DivisionID
            // 104. Without a view or a matching field the child's record is left unrestricted.
            const QString link = Frame->TableView() ? Frame->TableView()->KeyField : QString();
            TTableEditField* field = link.isEmpty() ? nullptr : table.FieldByName(link);
            if (!field)
                return;
            // The user can't move a child record to another master row, whichever action is run.
            field->Editable = false;
            if (action == tvacAdd)
                field->SetDefaultValue(Frame->CurrentID());
            else
                field->ClearDefaultValue();
        };
    }

    btnClose = AddDialogButtons(*this, *layout, false).Close;
}

void TfDirectoryEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and don't read the rows again.
    if (!event->spontaneous() && Frame->TableView())
        Frame->RefreshTable(0, 0);
}
