#pragma once
// The record form of employees: the short name made from the three parts, tab numbers padded
// and unique by the settings, the history rows, the transfer question and the employee's keys
// kept with the division; tabs with the employee's accounts, keys and history.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

class QCheckBox;
class QMenu;
class TRFrameEditTable;

namespace Ui {
class TfEmployerEditRecPage;
}

class TfEmployerEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfEmployerEditRec(QWidget* parent = nullptr);
    ~TfEmployerEditRec() override;

    Ui::TfEmployerEditRecPage* ui() const { return m_ui.get(); }

    QWidget* tbshExtra;
    QWidget* tbshAccount;
    QWidget* tbshKey;
    QWidget* tbshHistory;
    QCheckBox* chkCopyAccounts;
    TRFrameEditTable* frAccount;
    TRFrameEditTable* frKey;
    TRFrameEditTable* frEmployerHistory;

    QMenu* pmKeyExecute;

    void MakeShortFIO();
    void RefreshDepList();
    // The division's keys in the key lookup, keeping the chosen one; "Привязать ключ" only while
    // a key is chosen.
    void RefreshKeyList();
    // The frames and the key list of the pages the record shows.
    void RefreshSubData();
    // Key binding and unbinding are written with the employee on OK; "Закрыть" drops them.
    void BindKey();
    void UnbindKey();
    void PickKey();
    int PendingKeyChanges() const { return int(m_keyChanges.size()); }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void openLists();
    void closeLists();
    bool confirmTransfer();
    // The key question for the employees' keys outside the chosen division; false on Cancel.
    bool askAboutKeys(const TIntValues& employerIDs);
    // The employees' keys moved or freed as the key question was answered.
    void applyKeyAnswer(int employerID);
    void writeAfterEdit();
    int fieldInt(const char* name) const;
    bool keysTabVisible() const;
    // After the division changed: a department of another division is cleared.
    void dropForeignDep();
    void pickDivision();
    void pickDep();

    std::unique_ptr<Ui::TfEmployerEditRecPage> m_ui;
    int m_divisionID = 0; // the record's division when it was shown
    int m_keyAnswer = 1; // the answer to the key question: 1 none, 6 Yes, 7 No
    struct TKeyChange {
        int KeyID = 0;
        bool Bind = false;
        bool IsMain = false;
        bool MoveAccounts = false;
    };
    QList<TKeyChange> m_keyChanges;
    void showKeyChanges();
};
