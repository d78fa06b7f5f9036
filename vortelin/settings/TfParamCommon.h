#pragma once
// "Параметры программы": the main program's settings on five pages (general, control tree, data
// tables, record forms, folders). The dialog works on its controls only; OK checks the folders,
// then stores the pages into the parameters (the colours reach the settings store at once) and
// makes the open windows follow them.
#include "ui_TfParamCommon.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QFrame;
class QMenu;
class QToolButton;
struct TParam;

class TfParamCommon : public QDialog, public Ui::TfParamCommon {
    Q_OBJECT
public:
    explicit TfParamCommon(QWidget* parent = nullptr);

    // The icons of the control tree by index (the main window's image list).
    std::function<QIcon(int index)> TreeImage;
    // The main window's part of ApplyParams: multi-record forms, account table, tree, frames.
    std::function<void(const TParam& param)> ApplyMainWindow;

    void LoadParams(const TParam& param);
    void LoadCommon(const TParam& param);
    void LoadControlTree(const TParam& param);
    void LoadTables(const TParam& param);
    void LoadEditForms(const TParam& param);
    void LoadPaths(const TParam& param);
    void SaveParams(TParam& param);
    void ApplyParams(const TParam& param);
    bool CheckPaths();

    // The colour a colour box shows (0x00BBGGRR, or a system colour).
    int BoxColor(const QFrame* box) const;
    // As a click on the box and OK in the colour dialog with that colour would.
    void PickColor(QFrame* box, int color);
    // The index of the icon a kind's box shows (kinds 1 to 6).
    int ShownImage(int kind) const;
    void StepImage(int kind, bool up);
    // Inserts a macro at the caret of the focused folder edit.
    void InsertMacro(const QString& macro);
    void BrowsePath(QLineEdit* edit);
    // "По умолчанию": 1 to 5 one page, 0 every page (after a question).
    void LoadDefaults(int page);

    QMenu* pmDefault;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBoxColor(QFrame* box, int color);
    void showImage(int kind, int index);
    void updateTabNumChecks();
    void redrawTreeExample();
    void redrawTableExample();
    QList<QFrame*> colorBoxes() const;
    QLineEdit* focusedPathEdit() const;
    QList<QTreeWidgetItem*> m_exampleNodes;
    int m_images[7] = {};
};

TfParamCommon* EnsureParamCommonForm();

// The text of the error box of a refused folder field.
QString InvalidPathMessage(const QString& caption);
