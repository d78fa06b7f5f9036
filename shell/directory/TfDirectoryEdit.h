#pragma once
// The list window of a directory: its table frame (with a child frame below when the directory
// has one) and "Закрыть". Showing it reads its rows again.
#include <QDialog>

struct TDirectoryDef;
class QPushButton;
class QSplitter;
class TRFrameEditTable;

class TfDirectoryEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfDirectoryEdit(const TDirectoryDef& def, QWidget* parent = nullptr);

    QString DirectoryName;
    TRFrameEditTable* Frame; // fr<X>
    TRFrameEditTable* ChildFrame = nullptr; // fr<Child>
    QSplitter* Splitter = nullptr;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;
};
