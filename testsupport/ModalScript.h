#pragma once
// Drives the editors' modal dialogs without a user: each opened dialog is shown, handed to the
// next queued step and closed; with no step left it is cancelled.
#include "foundation/forms/RForms.h"

#include <QDialog>
#include <QTest>
#include <QList>
#include <QStringList>
#include <functional>

struct ModalScript {
    QList<std::function<void(QDialog*)>> steps;
    QStringList opened; // object names, in order

    ModalScript()
    {
        SetModalRunner([this](QDialog* d) {
            opened << d->objectName();
            d->setResult(QDialog::Rejected);
            d->show();
            if (!steps.isEmpty())
                steps.takeFirst()(d);
            const int result = d->result();
            d->hide();
            return result;
        });
    }
    ~ModalScript() { SetModalRunner({}); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    template <typename Form> void then(std::function<void(Form*)> step)
    {
        steps << [step](QDialog* d) {
            auto* f = qobject_cast<Form*>(d);
            QVERIFY2(f, qPrintable("unexpected dialog " + d->objectName()));
            step(f);
        };
    }
};
