#pragma once
// The wizards' protocol window: a read-only list of the protocol's lines, drawn on demand, at
// a cost that does not grow with the protocol's length. Lines a run adds are shown a few
// times a second, the view scrolled to the last; the lines can be selected and copied.
//
//   auto* view = new TProtocolView(page);      // or promoted in a .ui file
//   view->SetLines(&protocol.Lines());
//   protocol.Changed = [view] { view->LinesChanged(); };
//   view->ShowPending();                       // at a run's end: every line at once
#include <QElapsedTimer>
#include <QListView>
#include <QTimer>

class TProtocolModel;

class TProtocolView : public QListView {
    Q_OBJECT
public:
    // The longest a line waits to be shown while events are processed, as long as showing takes
    // less than a tenth of that; a longer protocol, whose showing takes longer, is shown less often,
    // so that the view never takes more than about a tenth of a run's time.
    static constexpr int ShowIntervalMs = 250;
    static constexpr int ShowCostShare = 10;

    explicit TProtocolView(QWidget* parent = nullptr);
    ~TProtocolView() override;

    void SetLines(const QStringList* lines);
    // The list changed: added lines are shown within ShowIntervalMs, a cleared list at once.
    void LinesChanged();
    // Shows every line the list holds now.
    void ShowPending();

    // Every line of the list, those not shown yet included, joined by line ends: the text as the
    // memo it replaces gave it.
    QString toPlainText() const;
    // The selected lines in list order, joined by line ends.
    QString SelectedText() const;
    // Puts the selected lines on the clipboard.
    void CopySelection() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TProtocolModel* m_model;
    const QStringList* m_lines = nullptr;
    QTimer m_showTimer;
    QElapsedTimer m_lastShown;
    qint64 m_intervalMs = ShowIntervalMs;
};
