#pragma once
// The progress window's stop button pressed as the user presses it: at the first pass of the
// event loop in which the window is shown and the moment has come; what the window showed then
// is remembered.
//
//   vt::test::TStopPress press(vt::test::TStopPress::AfterFirstRow);
//   form.btnExecute->click();             // the run processes events under the progress window
//   QVERIFY(press.Pressed); press.InfoShown; press.ModalShown;
#include "foundation/progress/RProgress.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace vt::test {

class TStopPress {
public:
    using TMoment = std::function<bool(TfProgress*)>;

    // The bar has moved: a run is past its first row.
    static bool AfterFirstRow(TfProgress* p) { return p->Position() >= 1; }
    // The window says info.
    static TMoment Showing(const QString& info)
    {
        return [info](TfProgress* p) { return p->InfoText() == info; };
    }

    explicit TStopPress(TMoment moment)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, moment = std::move(moment)] {
            TfProgress* p = fProgress();
            if (!p->isVisible() || !moment(p))
                return;
            m_timer.stop();
            InfoShown = p->InfoText();
            ModalShown = p->windowModality() == Qt::ApplicationModal;
            Pressed = true;
            QTest::mouseClick(p->sbtnStop, Qt::LeftButton);
        });
        m_timer.start();
    }

    bool Pressed = false;
    QString InfoShown;
    bool ModalShown = false;

private:
    QTimer m_timer;
};

}
