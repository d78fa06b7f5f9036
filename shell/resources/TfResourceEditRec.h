#pragma once
// The record form of a resource: main and additional settings, the user-code template editor,
// the parent and generator picks, and its access levels on a tab of their own.
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfResourceEditRec;
}

class TfResourceEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfResourceEditRec(QWidget* parent = nullptr);
    ~TfResourceEditRec() override;

    Ui::TfResourceEditRec& ui() const { return *m_ui; }
    TRFrameEditTable* frAccessLevel;
    TFrameDataSource AccessLevelDataSource;

private:
    void OpenLists();
    bool CheckParentLoop();
    void CopyAccessLevels(int fromID, int toID);

    std::unique_ptr<Ui::TfResourceEditRec> m_ui;
};
