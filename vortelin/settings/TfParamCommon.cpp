/*
 * Copies the program parameters into the controls of a dialog, lets the user edit them there and
 * writes them back when the dialog is accepted. Each Load method fills the controls of one page
 * from a given TParam, which is either the global Param when the dialog opens or a local set of
 * defaults. Colours and icon indexes live in the dialog itself, as a "color" property on each
 * colour box and in m_images, and a change to them is drawn at once in the example tree or grid.
 * Accepting runs CheckPaths, SaveParams and ApplyParams in this order, so a refused folder leaves
 * Param untouched.
 */
#include "vortelin/settings/TfParamCommon.h"

#include "data/constants/Constants.h"
#include "data/dm/DMPath.h"
#include "data/params/ParamStorage.h"
#include "data/params/Params.h"
#include "foundation/controls/RClipboard.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/core/RTypes.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/grid/RGraphUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RSelectDir.h"
#include "foundation/tableexport/TTableExport.h"
#include "platform/dates/DayCount.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The combo boxes are filled from these two lists in list order, so a combo index is also an index
// into the list; loading and saving both rely on that.
const QStringList FontNames{QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("MS Sans Serif"),
    QStringLiteral("Tahoma"), QStringLiteral("Times New Roman")};
const QList<int> FontSizes{8, 10, 12, 14, 16, 18, 20};

// Node kinds of the example tree's fifteen nodes, by node index.
const int ExampleNodeKinds[15] = {1, 2, 3, 2, 3, 3, 2, 3, 4, 5, 6, 6, 5, 5, 6};

// A box without the "group" property gives 0, which is neither the tree's group (1) nor the
// table's (2), so a new colour there redraws no example.
int groupOf(const QObject* o) { return o->property("group").toInt(); }

// Drops the three letters "shp": "shpFirstRow" gives "FirstRow", and PickColor then looks for its
// link button under "sbtnFirstRow".
QString suffixOf(const QObject* box) { return box->objectName().mid(3); }

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// A folder shown with one separator at its end: an earlier version added "\" after a "/".
QString shownFolder(QString path)
{
    // Only the end of the path is trimmed, one character at a time while the last two are both
    // separators: "C:/Docs/\" becomes "C:/Docs/". A doubled separator at the start of a longer
    // path stays, and a lone separator is never removed.
    while (path.size() > 1 && isSeparator(path.back()) && isSeparator(path.at(path.size() - 2)))
        path.chop(1);
    return path;
}

} // namespace

// CheckPaths passes the text of the field's label as the caption. The lines are parted by "\r".
QString InvalidPathMessage(const QString& caption)
{
    return QStringLiteral("Неверный путь в поле \"") + caption + QStringLiteral("\":\r")
        + QStringLiteral("- путь не должен быть пустым;\r")
        + QStringLiteral("- названия каталогов не должны быть пустыми, не должны\r")
        + QStringLiteral("завершаться пробелами, не должны содержать символы:\r")
        + QStringLiteral("  < > ? [ ] : | * \\ / \"");
}

TfParamCommon::TfParamCommon(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    edtControlTreeFontName->addItems(FontNames);
    for (int size : FontSizes)
        edtControlTreeFontSize->addItem(QString::number(size));

    // The example tree: fixed nodes, fully expanded.
    const auto node = [this](QTreeWidgetItem* parent, const QString& text) {
        // A null parent makes a top-level node. Every node is also appended to m_exampleNodes, so
        // its place there is its order of creation.
        auto* n = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(trvControlTreeExample, {text});
        m_exampleNodes << n;
        return n;
    };
    QTreeWidgetItem* group = node(nullptr, QStringLiteral("Группа подразделений"));
    // The order of these calls has to match ExampleNodeKinds. In a nested call the inner node is
    // created first, so here the division becomes node 1 (kind 2) and its department node 2 (kind
    // 3). A node added, removed or moved needs the same change in the table, or icons land on the
    // wrong nodes.
    node(node(group, QStringLiteral("Подразделение №1")), QStringLiteral("Отдел №1"));
    QTreeWidgetItem* d2 = node(group, QStringLiteral("Подразделение №2"));
    node(d2, QStringLiteral("Отдел №2"));
    node(d2, QStringLiteral("Отдел №3"));
    node(node(nullptr, QStringLiteral("Подразделение №3")), QStringLiteral("Отдел №4"));
    QTreeWidgetItem* rgroup = node(nullptr, QStringLiteral("Группа ресурсов"));
    QTreeWidgetItem* r1 = node(rgroup, QStringLiteral("Ресурс №1"));
    node(r1, QStringLiteral("Уровень доступа №1"));
    node(r1, QStringLiteral("Уровень доступа №2"));
    node(rgroup, QStringLiteral("Ресурс №2"));
    node(node(nullptr, QStringLiteral("Ресурс №3")), QStringLiteral("Уровень доступа №3"));
    trvControlTreeExample->expandAll();

    // The example grid: two columns, eight rows.
    TGridFields fields;
    for (int c = 0; c < 2; ++c) {
        TGridField f;
        InitGridField(f);
        f.Present = true;
        f.Caption = QStringLiteral("Поле таблицы");
        f.Width = 100;
        fields << f;
    }
    grdColorsExample->SetFields(fields);
    grdColorsExample->SetRecordCount(8);
    // The records exist only after SetRecordCount, and each one needs its Values sized to the two
    // columns before text is set.
    for (int i = 0; i < 8; ++i) {
        TGridRecord& r = grdColorsExample->RecordRef(i);
        r.ID = i + 1;
        r.Values.resize(2);
        r.Values.SetText(0, QStringLiteral("Строка %1").arg(i + 1));
        r.Values.SetText(1, QStringLiteral("Строка %1").arg(i + 1));
    }
    grdColorsExample->RefreshLayout();

    // The boxes are plain frames without a click signal, so eventFilter watches them for the mouse
    // release.
    for (QFrame* box : colorBoxes()) {
        box->installEventFilter(this);
        box->setCursor(Qt::PointingHandCursor);
    }
    // The position in this list is the kind used by StepImage, showImage and m_images. Kinds start
    // at 1, hence the null entry at 0. Button names are put together from it: kind 2 gives
    // "sbtnDivisionImageUp" and "sbtnDivisionImageDown", so renaming a button in the form breaks
    // the link without a compile error.
    const char* kinds[] = {nullptr, "DivisionGroupImage", "DivisionImage", "DepImage", "ResourceGroupImage",
        "ResourceImage", "AccessLevelImage"};
    for (int kind = 1; kind <= 6; ++kind) {
        const QString name = QLatin1String(kinds[kind]);
        connect(findChild<QToolButton*>(QStringLiteral("sbtn") + name + QStringLiteral("Up")), &QToolButton::clicked,
            this, [this, kind] { StepImage(kind, true); });
        connect(findChild<QToolButton*>(QStringLiteral("sbtn") + name + QStringLiteral("Down")), &QToolButton::clicked,
            this, [this, kind] { StepImage(kind, false); });
    }
    // Connected after the lists were filled, as the first item added to an empty combo box already
    // changes its current index and would start a redraw.
    connect(edtControlTreeFontName, &QComboBox::currentIndexChanged, this, [this] { redrawTreeExample(); });
    connect(edtControlTreeFontSize, &QComboBox::currentIndexChanged, this, [this] { redrawTreeExample(); });
    connect(chbxCheckTabNum, &QCheckBox::toggled, this, [this] { updateTabNumChecks(); });

    for (QToolButton* b : {sbtnPathTemplateProgramDir, sbtnPathTemplateYear, sbtnPathTemplateMonth, sbtnPathTemplateDay,
             sbtnPathTemplateSubdir, sbtnPathTemplateDateTime, sbtnPathTemplateDate, sbtnPathTemplateHour,
             sbtnPathTemplateTime}) {
        b->setFocusPolicy(Qt::NoFocus); // the folder edit keeps the caret
        // The button's own caption is the macro that gets inserted, so changing a caption in the
        // form changes what goes into the path.
        connect(b, &QToolButton::clicked, this, [this, b] { InsertMacro(b->text()); });
    }
    const QList<QPair<QToolButton*, QLineEdit*>> browse{{sbtnPathDatabase, edtPathDatabase}, {sbtnPathDoc, edtPathDoc},
        {sbtnPathExport, edtPathExport}, {sbtnPathImport, edtPathImport}, {sbtnPathLog, edtPathLog},
        {sbtnPathDocTemplate, edtPathDocTemplate}};
    // The init capture gives the lambda its own copy of the pointer; a structured binding cannot
    // be captured directly before C++20.
    for (const auto& [button, edit] : browse)
        connect(button, &QToolButton::clicked, this, [this, edit = edit] { BrowsePath(edit); });

    pmDefault = new QMenu(this);
    pmDefault->setObjectName(QStringLiteral("pmDefault"));
    const QStringList pages{QStringLiteral("Общие"), QStringLiteral("Дерево управления"),
        QStringLiteral("Таблицы данных"), QStringLiteral("Формы редактирования"), QStringLiteral("Пути")};
    // Item i loads page i + 1 and LoadDefaults then shows tab i, so the captions must stay in the
    // order of the PageControl tabs. 0 is kept for all pages together.
    for (int i = 0; i < pages.size(); ++i)
        pmDefault->addAction(pages[i], this, [this, i] { LoadDefaults(i + 1); });
    pmDefault->addSeparator();
    pmDefault->addAction(QStringLiteral("Все параметры"), this, [this] { LoadDefaults(0); });
    sbtnDefault->setMenu(pmDefault);

    // Enter moves on from the input fields (tag above 0).
    for (QWidget* w : findChildren<QWidget*>())
        if (ComponentTag(w) > 0)
            w->installEventFilter(this);
    connect(btnExecute, &QPushButton::clicked, this, &TfParamCommon::accept);
    connect(btnClose, &QPushButton::clicked, this, &TfParamCommon::reject);
}

QList<QFrame*> TfParamCommon::colorBoxes() const
{
    // QLabel and other widgets derive from QFrame as well, so the "shp" prefix of the object name
    // is what marks a colour box. A new box with that prefix gets the click handling by itself,
    // but still needs its lines in the Load method and in SaveParams.
    QList<QFrame*> boxes;
    for (QFrame* f : findChildren<QFrame*>())
        if (f->objectName().startsWith(QLatin1String("shp")))
            boxes << f;
    return boxes;
}

void TfParamCommon::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Loading then would overwrite what the user has already edited.
    if (!event->spontaneous())
        LoadParams(Param);
    QDialog::showEvent(event);
}

// ---- loading

void TfParamCommon::LoadParams(const TParam& param)
{
    LoadCommon(param);
    LoadControlTree(param);
    LoadTables(param);
    LoadEditForms(param);
    LoadPaths(param);
}

void TfParamCommon::LoadCommon(const TParam& param)
{
    const TParamCommon& c = param.Common;
    chbxViewAccountMainTable->setChecked(c.ViewAccountMainTable);
    // The "all" button is checked first and stays checked for every stored value other than 1 and
    // 2, so an unknown value still leaves one button chosen.
    rbtnEmployerMainAllView->setChecked(true);
    if (c.ViewEmployerMainTable == 1)
        rbtnEmployerMainWithoutDischarged->setChecked(true);
    else if (c.ViewEmployerMainTable == 2)
        rbtnEmployerMainWorkedOnly->setChecked(true);
    edtMaxDocViewCount->setValue(c.MaxDocViewCount);
    chbxCompressDataAfterArchive->setChecked(c.CompressDataAfterArchive);
    chbxSaveDataTableFormat->setChecked(c.SaveDataTableFormat);
    chbxViewFileAfterUnload->setChecked(c.ViewFileAfterUnload);
    edtTabNumLength->setValue(c.TabNumLength);
    // With the check switched off, the choice by organisation is shown whatever the stored flags
    // say; the choice by division comes back only while CheckTabNum is set.
    chbxCheckTabNum->setChecked(c.CheckTabNum);
    (!c.CheckTabNum || c.CheckTabNumByOrg ? rbtnCheckTabNumByOrg : rbtnCheckTabNumByDivision)->setChecked(true);
    // Called directly because toggled is not emitted when the loaded value equals the one already
    // shown.
    updateTabNumChecks();
    chbxViewPasswordInTable->setChecked(c.ViewPasswordInTable);
}

void TfParamCommon::LoadControlTree(const TParam& param)
{
    const TParamControlTree& t = param.ControlTree;
    // A font or size missing from the lists falls back to Tahoma or 10: a stored size of 11 is
    // shown as 10, and accepting the dialog then stores 10.
    const qsizetype font = FontNames.indexOf(t.FontName);
    edtControlTreeFontName->setCurrentIndex(font >= 0 ? int(font) : int(FontNames.indexOf(QStringLiteral("Tahoma"))));
    const qsizetype size = FontSizes.indexOf(t.FontSize);
    edtControlTreeFontSize->setCurrentIndex(size >= 0 ? int(size) : int(FontSizes.indexOf(10)));
    setBoxColor(shpControlTreeText, param.Colors.ControlTreeText);
    setBoxColor(shpControlTreeSelected, param.Colors.ControlTreeSelected);
    setBoxColor(shpControlTreeSelectedText, param.Colors.ControlTreeSelectedText);
    showImage(1, t.DivisionGroupImage);
    showImage(2, t.DivisionImage);
    showImage(3, t.DepImage);
    showImage(4, t.ResourceGroupImage);
    showImage(5, t.ResourceImage);
    showImage(6, t.AccessLevelImage);
    // Changing a combo index above may already have redrawn the tree with the old colours; this
    // last call draws it with all the loaded values.
    redrawTreeExample();
}

void TfParamCommon::LoadTables(const TParam& param)
{
    const TParamColors& c = param.Colors;
    setBoxColor(shpText, c.Text);
    setBoxColor(shpSelectedText, c.SelectedText);
    setBoxColor(shpFirstRow, c.FirstRow);
    setBoxColor(shpSecondRow, c.SecondRow);
    setBoxColor(shpSelected, c.Selected);
    redrawTableExample();
}

void TfParamCommon::LoadEditForms(const TParam& param)
{
    const TParamColors& c = param.Colors;
    chbxFillMarkerVisible->setChecked(param.Common.FillMarkerVisible);
    setBoxColor(shpFillMarker, c.FillMarker);
    setBoxColor(shpFieldLabelDefault, c.FieldLabelDefault);
    setBoxColor(shpFieldLabelAdd, c.FieldLabelAdd);
    setBoxColor(shpFieldLabelEdit, c.FieldLabelEdit);
    setBoxColor(shpFieldLabelChanged, c.FieldLabelChanged);
    chbxSaveMultiEditProtocol->setChecked(param.Common.SaveMultiEditProtocol);
    chbxSaveMultiDeleteProtocol->setChecked(param.Common.SaveMultiDeleteProtocol);
    chbxBackupDatabaseBeforeMultiAction->setChecked(param.Common.BackupDatabaseBeforeMultiAction);
}

void TfParamCommon::LoadPaths(const TParam& param)
{
    const TParamCommon& c = param.Common;
    edtPathDatabase->setText(shownFolder(c.PathDatabase));
    edtPathDoc->setText(shownFolder(c.PathDoc));
    edtPathExport->setText(shownFolder(c.PathExport));
    edtPathImport->setText(shownFolder(c.PathImport));
    edtPathLog->setText(shownFolder(c.PathLog));
    edtPathDocTemplate->setText(shownFolder(c.PathDocTemplate));
}

void TfParamCommon::updateTabNumChecks()
{
    rbtnCheckTabNumByOrg->setEnabled(chbxCheckTabNum->isChecked());
    rbtnCheckTabNumByDivision->setEnabled(chbxCheckTabNum->isChecked());
}

// ---- saving and applying

void TfParamCommon::SaveParams(TParam& param)
{
    // Reads the controls only and checks nothing, so the folders must have passed CheckPaths
    // before. Fields of param without a control here keep their values.
    TParamCommon& c = param.Common;
    c.ViewAccountMainTable = chbxViewAccountMainTable->isChecked();
    // The reverse of LoadCommon: 2 for worked only, 1 without discharged, 0 for all.
    c.ViewEmployerMainTable = rbtnEmployerMainWorkedOnly->isChecked() ? 2
        : rbtnEmployerMainWithoutDischarged->isChecked()              ? 1
                                                                      : 0;
    c.MaxDocViewCount = edtMaxDocViewCount->value();
    c.CompressDataAfterArchive = chbxCompressDataAfterArchive->isChecked();
    c.SaveDataTableFormat = chbxSaveDataTableFormat->isChecked();
    c.ViewFileAfterUnload = chbxViewFileAfterUnload->isChecked();
    c.TabNumLength = edtTabNumLength->value();
    c.CheckTabNum = chbxCheckTabNum->isChecked();
    c.CheckTabNumByOrg = rbtnCheckTabNumByOrg->isChecked();
    // Derived from the other flag so that exactly one of the two is set, even while the check is
    // off and both buttons are disabled.
    c.CheckTabNumByDivision = !c.CheckTabNumByOrg;
    c.ViewPasswordInTable = chbxViewPasswordInTable->isChecked();

    TParamControlTree& t = param.ControlTree;
    t.FontName = edtControlTreeFontName->currentText();
    t.FontSize = FontSizes.value(edtControlTreeFontSize->currentIndex(), 10);
    // The indexes come from m_images, which showImage keeps equal to what the icon boxes show.
    t.DivisionGroupImage = m_images[1];
    t.DivisionImage = m_images[2];
    t.DepImage = m_images[3];
    t.ResourceGroupImage = m_images[4];
    t.ResourceImage = m_images[5];
    t.AccessLevelImage = m_images[6];

    TParamColors& k = param.Colors;
    k.ControlTreeText = BoxColor(shpControlTreeText);
    k.ControlTreeSelected = BoxColor(shpControlTreeSelected);
    k.ControlTreeSelectedText = BoxColor(shpControlTreeSelectedText);
    k.Text = BoxColor(shpText);
    k.SelectedText = BoxColor(shpSelectedText);
    k.FirstRow = BoxColor(shpFirstRow);
    k.SecondRow = BoxColor(shpSecondRow);
    k.Selected = BoxColor(shpSelected);
    k.FillMarker = BoxColor(shpFillMarker);
    k.FieldLabelDefault = BoxColor(shpFieldLabelDefault);
    k.FieldLabelAdd = BoxColor(shpFieldLabelAdd);
    k.FieldLabelEdit = BoxColor(shpFieldLabelEdit);
    k.FieldLabelChanged = BoxColor(shpFieldLabelChanged);
    c.FillMarkerVisible = chbxFillMarkerVisible->isChecked();
    c.SaveMultiEditProtocol = chbxSaveMultiEditProtocol->isChecked();
    c.SaveMultiDeleteProtocol = chbxSaveMultiDeleteProtocol->isChecked();
    c.BackupDatabaseBeforeMultiAction = chbxBackupDatabaseBeforeMultiAction->isChecked();

    // "/" ends a folder as well as "\": a folder read back as it was written stays as it is.
    const auto folder = [](const QLineEdit* edit) {
        // "C:\Docs" is stored as "C:\Docs\", while "C:/Docs/" is kept as typed. An empty text
        // stays empty instead of turning into a lone separator, which would mean the root folder.
        const QString text = edit->text().trimmed();
        return text.isEmpty() || isSeparator(text.back()) ? text : text + u'\\';
    };
    c.PathDatabase = folder(edtPathDatabase);
    c.PathDoc = folder(edtPathDoc);
    c.PathExport = folder(edtPathExport);
    c.PathImport = folder(edtPathImport);
    c.PathLog = folder(edtPathLog);
    c.PathDocTemplate = folder(edtPathDocTemplate);
    SaveParamColors(param);
}

// Copies the parameters into the global settings of table export, record forms and grids. It
// stores nothing, so it can be called with any filled TParam.
void TfParamCommon::ApplyParams(const TParam& param)
{
    TableExportSettings.SaveDataTableFormat = param.Common.SaveDataTableFormat;
    TableExportSettings.ViewFileAfterUnload = param.Common.ViewFileAfterUnload;
    // The parameter keeps its template, while the export settings get the expanded folder.
    TableExportSettings.ExportFolder = ExpandDatabasePath(param.Common.PathExport);
    const TParamColors& c = param.Colors;
    FormEditRecDefaults.FillMarkerVisible = param.Common.FillMarkerVisible;
    FormEditRecDefaults.FillMarkerColor = c.FillMarker;
    FormEditRecDefaults.FieldLabelDefaultColor = c.FieldLabelDefault;
    FormEditRecDefaults.FieldLabelAddColor = c.FieldLabelAdd;
    FormEditRecDefaults.FieldLabelEditColor = c.FieldLabelEdit;
    FormEditRecDefaults.FieldLabelChangedColor = c.FieldLabelChanged;
    GridBackgroundColor = 0xFFFFFF;
    GridFirstRowColor = c.FirstRow;
    GridSecondRowColor = c.SecondRow;
    GridTextColor = c.Text;
    GridSelectedColor = c.Selected;
    GridSelectedTextColor = c.SelectedText;
    // Runs last, so the main window's callback finds the global settings above already updated.
    // The callback may be unset, and calling an empty std::function would throw.
    if (ApplyMainWindow)
        ApplyMainWindow(param);
}

bool TfParamCommon::CheckPaths()
{
    // Five of the six folders are checked; the one for document templates is not, so it may be
    // left empty.
    const QList<QPair<QLineEdit*, QLabel*>> checked{{edtPathDatabase, lbPathDatabase}, {edtPathDoc, lbPathDoc},
        {edtPathExport, lbPathExport}, {edtPathImport, lbPathImport}, {edtPathLog, lbPathLog}};
    const double now = vt::nowDayCount();
    for (const auto& [edit, label] : checked) {
        // The text is tested as it will look in use, with the date macros filled in for the
        // present moment and the program folder put in place of its template. One moment, taken
        // before the loop, serves all fields.
        const QString expanded =
            ReplaceText(ExpandFileNameTemplate(edit->text().trimmed(), now), ProgramDirTemplate, ProgramDir());
        if (!IsBlank(expanded) && IsValidPath(expanded))
            continue;
        // The first bad field ends the check: its page is brought forward and the field focused
        // before the message, so the user is back at the right place when the box closes.
        PageControl->setCurrentWidget(tbshPaths);
        edit->setFocus();
        ShowMessageBox(InvalidPathMessage(label->text()), mkError, mbsOK);
        return false;
    }
    return true;
}

void TfParamCommon::accept()
{
    // Returning here keeps the dialog open with all edits in place and nothing stored.
    if (!CheckPaths())
        return;
    SaveParams(Param);
    ApplyParams(Param);
    QDialog::accept();
}

// ---- colours

int TfParamCommon::BoxColor(const QFrame* box) const { return box->property("color").toInt(); }

// The property keeps the number exactly as given and the palette only shows its converted form.
// Since BoxColor reads the property, a system colour that the user leaves alone is saved back as
// that system colour, not as a fixed RGB value.
void TfParamCommon::setBoxColor(QFrame* box, int color)
{
    box->setProperty("color", color);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, WinColorToQColor(color));
    box->setPalette(p);
}

void TfParamCommon::PickColor(QFrame* box, int color)
{
    setBoxColor(box, color);
    const QString suffix = suffixOf(box);
    const auto* own = findChild<QToolButton*>(QStringLiteral("sbtn") + suffix);
    // Boxes can be linked: if this box's button is pressed, the colour also goes to each box of
    // the same group whose button is pressed too. A box without such a button changes alone, and a
    // pressed button on another box has no effect when this one's is up.
    if (own && own->isChecked())
        for (QFrame* other : colorBoxes()) {
            if (other == box || groupOf(other) != groupOf(box))
                continue;
            const auto* link = findChild<QToolButton*>(QStringLiteral("sbtn") + suffixOf(other));
            if (link && link->isChecked())
                setBoxColor(other, color);
        }
    // Done after the linked boxes have their colour, so one redraw shows them all.
    if (groupOf(box) == 1)
        redrawTreeExample();
    else if (groupOf(box) == 2)
        redrawTableExample();
}

void TfParamCommon::redrawTableExample()
{
    // The preview sets the colours of the example grid only; the global grid colours wait for
    // ApplyParams.
    grdColorsExample->FontColor = BoxColor(shpText);
    grdColorsExample->SelectedTextColor = BoxColor(shpSelectedText);
    grdColorsExample->FirstRowColor = BoxColor(shpFirstRow);
    grdColorsExample->SecondRowColor = BoxColor(shpSecondRow);
    grdColorsExample->SelectedColor = BoxColor(shpSelected);
    grdColorsExample->viewport()->update();
}

void TfParamCommon::redrawTreeExample()
{
    QFont font(edtControlTreeFontName->currentText());
    // The second argument is used when the combo has no current item (index -1) and matches the
    // fallback in LoadControlTree.
    font.setPointSize(FontSizes.value(edtControlTreeFontSize->currentIndex(), 10));
    trvControlTreeExample->setFont(font);
    QPalette p = trvControlTreeExample->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, WinColorToQColor(BoxColor(shpControlTreeText)));
    p.setColor(QPalette::Highlight, WinColorToQColor(BoxColor(shpControlTreeSelected)));
    p.setColor(QPalette::HighlightedText, WinColorToQColor(BoxColor(shpControlTreeSelectedText)));
    p.setColor(QPalette::Disabled, QPalette::Text, WinColorToQColor(0x808080));
    trvControlTreeExample->setPalette(p);
    trvControlTreeExample->viewport()->update();
}

// ---- icons

int TfParamCommon::ShownImage(int kind) const { return kind >= 1 && kind <= 6 ? m_images[kind] : -1; }

void TfParamCommon::StepImage(int kind, bool up)
{
    const int index = m_images[kind];
    // Icons are stepped through in blocks of seven, and a step never leaves its block. For index 9
    // the block starts at 9 / 7 * 7 = 7: up gives 8, down gives 10. At the ends it wraps, so up
    // from 7 gives 13 and down from 13 gives 7.
    const int first = index / 7 * 7;
    showImage(kind, up ? (index == first ? first + 6 : index - 1) : (index == first + 6 ? first : index + 1));
}

// The one place that changes m_images, so the stored index, the icon box and the example nodes
// stay together. kind must be 1 to 6, as it indexes both arrays unchecked.
void TfParamCommon::showImage(int kind, int index)
{
    m_images[kind] = index;
    const char* names[] = {nullptr, "imgDivisionGroupImage", "imgDivisionImage", "imgDepImage", "imgResourceGroupImage",
        "imgResourceImage", "imgAccessLevelImage"};
    // Without a TreeImage callback the icon is empty: the box shows just its frame, but the index
    // is still kept and saved.
    const QIcon icon = TreeImage ? TreeImage(index) : QIcon();
    if (auto* box = findChild<QLabel*>(QLatin1String(names[kind]))) {
        QPixmap pixmap(box->minimumSize());
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.setPen(WinColorToQColor(0x808080));
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is made one pixel smaller to keep them on the pixmap.
        painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
        icon.paint(&painter, pixmap.rect().adjusted(3, 3, -3, -3));
        // Painting has to be finished before the pixmap is handed to the label.
        painter.end();
        box->setPixmap(pixmap);
    }
    for (int n = 0; n < m_exampleNodes.size(); ++n)
        if (ExampleNodeKinds[n] == kind)
            m_exampleNodes[n]->setIcon(0, icon);
}

// ---- folders and macros

QLineEdit* TfParamCommon::focusedPathEdit() const
{
    // This is the dialog's own focus widget. The macro buttons take no focus, so during a click on
    // one it is still the field the user was typing in.
    QWidget* focused = focusWidget();
    for (QLineEdit* e : {edtPathDatabase, edtPathDoc, edtPathExport, edtPathImport, edtPathLog, edtPathDocTemplate})
        if (e == focused)
            return e;
    return nullptr;
}

void TfParamCommon::InsertMacro(const QString& macro)
{
    QLineEdit* edit = focusedPathEdit();
    if (!edit) {
        ShowMessageBox(QStringLiteral("Для вставки шаблона необходимо выбрать одно из полей редактирования путей"),
            mkInformation, mbsOK);
        return;
    }
    InsertEditText(edit, macro);
}

void TfParamCommon::BrowsePath(QLineEdit* edit)
{
    TfSelectDir* dialog = EnsureSelectDirForm();
    // Cleared before the run, so a folder left from an earlier choice cannot be taken for a new
    // one.
    dialog->SelectedDir.clear();
    if (ExecModal(dialog) != QDialog::Accepted || dialog->SelectedDir.isEmpty())
        return;
    // The program folder is turned back into its template, so the stored path follows the program
    // when it is moved.
    edit->setText(ReplaceText(dialog->SelectedDir, ProgramDir(), ProgramDirTemplate));
}

// ---- defaults

void TfParamCommon::LoadDefaults(int page)
{
    // The defaults go into a local TParam and from there into the controls. Param changes only
    // when the dialog is accepted, so closing it drops the defaults again.
    TParam defaults;
    SetDefaultParam(defaults);
    switch (page) {
    case 1:
        LoadCommon(defaults);
        break;
    case 2:
        LoadControlTree(defaults);
        break;
    case 3:
        LoadTables(defaults);
        break;
    case 4:
        LoadEditForms(defaults);
        break;
    case 5:
        LoadPaths(defaults);
        break;
    default:
        if (ShowMessageBox(
                QStringLiteral("Установить для всех параметров значения по умолчанию?"), mkConfirmation, mbsYesNo)
            != mrYes)
            return;
        LoadParams(defaults);
    }
    // Shows the page just reset, page 5 being tab 4. After a reset of all pages the current tab
    // stays.
    if (page >= 1 && page <= 5)
        PageControl->setCurrentIndex(page - 1);
    redrawTableExample();
    redrawTreeExample();
}

// ---- keys and clicks

void TfParamCommon::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        // Goes through the same accept as btnExecute, folder check included. Returning here keeps
        // the base class from handling Enter a second time.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfParamCommon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName().startsWith(QLatin1String("shp"))) {
        // The cast relies on the "shp" prefix being used for frames only.
        auto* box = static_cast<QFrame*>(watched);
        QColorDialog dialog(WinColorToQColor(BoxColor(box)), this);
        dialog.setObjectName(QStringLiteral("ColorDialog"));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        // PickColor runs only after OK, so cancelling leaves the box and the boxes linked to it as
        // they were.
        if (ExecModal(&dialog) == QDialog::Accepted)
            PickColor(box, QColorToWinColor(dialog.currentColor()));
        return true;
    }
    if (IsPlainEnter(event) && ComponentTag(watched) > 0) {
        // Returning true after the move stops the key here; passed on, Enter would also press the
        // dialog's default button.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfParamCommon* EnsureParamCommonForm() { return EnsureForm<TfParamCommon>(); }
