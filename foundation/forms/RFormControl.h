#pragma once
// The store of form placements: read once when the main window is made, written once when it
// closes. Each form is one binary value of 8 bytes (Left, Top, Width, Height as 16-bit words,
// low byte first) under the forms key, named after the form's object name.
//
// A form is managed when its tag (ComponentTag) is above 0. A form with the dynamic property
// "screenCenter" set opens centred; a form of fixed size (minimum = maximum) has a dialog
// border and keeps its design size.
#include "foundation/core/RTypes.h"

#include <QSize>
#include <QString>
#include <QVector>

class QWidget;

// "\Software\Vortelin\Forms"
extern const QString FormsKey;

struct TFormParam {
    QString Name;
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
using TFormParams = QVector<TFormParam>;

class TFormControl {
public:
    TStrValues FormNames;
    TFormParams Params;
    int ParamCount() const { return int(Params.size()); }

    void SetFormNames(const TStrValues& names) { FormNames = names; }
    void LoadFromRegistry(const QString& keyPath);
    void SaveToRegistry(const QString& keyPath);
    void PlaceForm(QWidget* form);

    // The size of the screen forms are kept on; tests may fix it (an empty size: the real screen).
    static QSize ScreenSize();
    static void SetScreenSize(const QSize& size);
    // Size a form of this tag gets when nothing is stored; an empty size keeps the design size.
    static QSize DefaultSize(int tag);

private:
    const TFormParam* Find(const QString& name) const;
};

// The one store of the program.
TFormControl& FormControl();
