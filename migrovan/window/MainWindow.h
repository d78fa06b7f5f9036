/*
 * Declares a window that owns both databases, the engine working between them, and two Side
 * records that tie each database to its controls. A run takes place inside DoTransfer; Running and
 * CloseAfterRun carry its state to the handlers that may be entered meanwhile.
 */
#pragma once

#include "migrovan/transfer/Transfer.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TProtocolView;

// The one window of the transfer program.
namespace migrovan {

class TfMain : public QWidget {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    // The folder the protocol is saved to; the program's own folder unless set.
    void setProgramFolder(const QString& folder) { ProgramFolder = folder; }
    // Also true while a stopped run is still winding up; running() stays true until DoTransfer has
    // tried to save the protocol.
    bool Stopped() const { return !Running || Engine.stopped(); }
    bool running() const { return Running; }

    void ConnectSource();
    void ConnectDest();
    void DoTransfer();

signals:
    // Emitted for each protocol line while a run goes on.
    void protocolLine(const QString& line);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The widgets belong to their Qt parents and Db points to Source or Dest, so a Side owns only
    // its texts.
    struct Side {
        QGroupBox* Group = nullptr;
        QLineEdit* File = nullptr;
        QLineEdit* Password = nullptr;
        QToolButton* Browse = nullptr;
        QPushButton* Connect = nullptr;
        QLabel* Counts[tkCount] = {};
        TTransferDb* Db = nullptr;
        QString Caption;
        QString EmptyNameText;
        QString ConnectErrorText;
        QString NotConnectedText;
        QString ReadErrorDetail;
    };

    QGroupBox* makeSide(Side& side, bool source);
    void browse(Side& side);
    bool checkFile(Side& side);
    bool openSide(Side& side);
    void setConnected(Side& side, bool connected);
    void ShowSourceCounts();
    void ShowDestCounts();
    void showCounts(Side& side, QVector<int> (*counts)(TTransferDb&));
    bool CheckTabNumLength();
    bool ConfirmDestData();
    void transferClicked();
    void setIdle(bool idle);

    // Source and Dest stand before Engine because members are built in this order and Engine's
    // constructor takes both.
    TTransferDb Source;
    TTransferDb Dest;
    TTransfer Engine;
    Side Src;
    Side Dst;
    QComboBox* edtTransferMode = nullptr;
    QSpinBox* edtTabNumMaxLength = nullptr;
    QCheckBox* chbxDeleteSpace = nullptr;
    QCheckBox* chbxFirstUpperCase = nullptr;
    TProtocolView* mInfo = nullptr;
    QCheckBox* chbxLogDetails = nullptr;
    QPushButton* btnTransfer = nullptr;
    QPushButton* btnClose = nullptr;
    QString ProgramFolder;
    bool Running = false;
    // Set by a confirmed close during a run; DoTransfer then closes the window at its end.
    bool CloseAfterRun = false;
};

} // namespace migrovan
