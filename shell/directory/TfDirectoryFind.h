#pragma once
// The pick form of a directory: one frame of pick type, "OK" and "Закрыть". The caller positions
// it with LocateID, shows it and reads CurrentID on OK. OK with no current row acts as "Закрыть".
#include <QDialog>

class QPushButton;
class TRFrameEditTable;

class TfDirectoryFind : public QDialog {
    Q_OBJECT
public:
    explicit TfDirectoryFind(const struct TDirectoryDef& def, QWidget* parent = nullptr);

    QString DirectoryName;
    TRFrameEditTable* frFind;
    QPushButton* btnOK;
    QPushButton* btnClose;
    // Above 0 (for a directory restricted by division): only that division's rows are listed and
    // a row added here belongs to it. Callers set it before each use.
    int DivisionID = 0;
    // The same by employee, for a directory restricted by employee too.
    int EmployerID = 0;

    // The current row's identifier; -1 when the list is empty or no row is current.
    int CurrentID() const;
    // Reads the rows again and makes the row with that identifier current.
    void LocateID(int id);

    void done(int result) override;

private:
    bool m_divisionRestricted = false;
    bool m_employerRestricted = false;
};
