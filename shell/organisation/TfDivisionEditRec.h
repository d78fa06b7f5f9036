#pragma once
// The record form of divisions: the parent chosen from the list or the tree, the type rules, the responsible persons and employees of the division, the two default persons of a new division.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

class QMenu;
class TRFrameEditTable;

namespace Ui {
class TfDivisionEditRecPage;
}

class TfDivisionEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfDivisionEditRec(QWidget* parent = nullptr);
    ~TfDivisionEditRec() override;

    Ui::TfDivisionEditRecPage* ui() const { return m_ui.get(); }
    QWidget* tbshPerson;
    QWidget* tbshEmployer;
    TRFrameEditTable* frPerson;
    TRFrameEditTable* frEmployer;
    QMenu* pmPersonExecute;

    // Copies the current responsible person into every territorial division but this one.
    void AddPersonToAllDivisions();
    void PickParent();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void refreshFrames();
    std::unique_ptr<Ui::TfDivisionEditRecPage> m_ui;
};
