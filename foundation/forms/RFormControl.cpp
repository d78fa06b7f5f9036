/*
 * Carries form positions and sizes between the registry, the Params list and live windows.
 * SetFormNames has to come before LoadFromRegistry, which keeps only listed names; PlaceForm then
 * looks a form up by its object name, so that name and the tag must be set by then. SaveToRegistry
 * writes the loaded values back and lets the forms that still exist replace theirs.
 */
#include "foundation/forms/RFormControl.h"

#include "foundation/forms/RForms.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

const QString FormsKey = QStringLiteral("\\Software\\Vortelin\\Forms");

namespace {
QSize& fixedScreen()
{
    // A default QSize is invalid, which ScreenSize takes as "use the real screen".
    static QSize size;
    return size;
}

bool isSizeable(const QWidget* form) { return form->minimumSize() != form->maximumSize(); }

// Goes through quint8 because char may be signed and a byte above 127 would spoil the sum. Bytes
// 0x20 0x03 give 0x0320 = 800.
quint16 word(const QByteArray& data, int at) { return quint16(quint8(data[at])) | quint16(quint8(data[at + 1]) << 8); }

void putWord(QByteArray& data, int value)
{
    // Only the low 16 bits are kept, low byte first, the order word reads them in.
    data.append(char(value & 0xFF));
    data.append(char((value >> 8) & 0xFF));
}

QByteArray placementValue(int left, int top, int width, int height)
{
    QByteArray data;
    putWord(data, left);
    putWord(data, top);
    putWord(data, width);
    putWord(data, height);
    return data;
}
}

TFormControl& FormControl()
{
    static TFormControl store;
    return store;
}

QSize TFormControl::ScreenSize()
{
    if (fixedScreen().isValid())
        return fixedScreen();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().size();
    // Used when there is no screen at all, so centring still has numbers to work with.
    return {800, 600};
}

void TFormControl::SetScreenSize(const QSize& size) { fixedScreen() = size; }

QSize TFormControl::DefaultSize(int tag)
{
    switch (tag) {
    case 2:
        return {800, 600};
    case 3:
        return {650, 350};
    case 4:
        return {400, 600};
    case 5:
        return {400, 400};
    default:
        // An invalid size, which makes PlaceForm leave the form's own size alone.
        return {};
    }
}

void TFormControl::LoadFromRegistry(const QString& keyPath)
{
    // Cleared before the key is looked for, so a missing key leaves an empty list and not the
    // former one.
    Params.clear();
    if (!vt::Registry::keyExists(keyPath))
        return;
    for (const QString& name : vt::Registry::valueNames(keyPath)) {
        bool listed = false;
        for (const QString& n : FormNames)
            listed = listed || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!listed)
            continue;
        const QByteArray data = vt::Registry::readBinary(keyPath, name);
        // A value too short for four words is skipped, as reading it would run past its end. Bytes
        // after the eighth are ignored.
        if (data.size() < 8)
            continue;
        Params.append({name, word(data, 0), word(data, 2), word(data, 4), word(data, 6)});
    }
}

void TFormControl::SaveToRegistry(const QString& keyPath)
{
    vt::Registry::Batch batch;
    // The key is emptied and written anew: placements of forms not made this time come back from
    // Params, while values LoadFromRegistry passed over are gone.
    vt::Registry::deleteKey(keyPath);
    for (const TFormParam& p : Params)
        vt::Registry::writeBinary(keyPath, p.Name, placementValue(p.Left, p.Top, p.Width, p.Height));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Untagged windows are not managed, and one without an object name has nothing to be
        // stored under.
        if (ComponentTag(w) <= 0 || w->objectName().isEmpty())
            continue;
        // Values are case-insensitive: the form's own spelling replaces one read at start.
        for (const TFormParam& p : Params)
            if (p.Name.compare(w->objectName(), Qt::CaseInsensitive) == 0)
                vt::Registry::deleteValue(keyPath, p.Name);
        vt::Registry::writeBinary(keyPath, w->objectName(), placementValue(w->x(), w->y(), w->width(), w->height()));
    }
}

const TFormParam* TFormControl::Find(const QString& name) const
{
    for (const TFormParam& p : Params)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void TFormControl::PlaceForm(QWidget* form)
{
    const int tag = ComponentTag(form);
    if (!form || tag <= 0)
        return;
    const QSize screen = ScreenSize();
    const TFormParam* p = Find(form->objectName());
    if (!p) {
        const QSize size = DefaultSize(tag);
        if (size.isValid())
            form->resize(size);
        // On a 1920 x 1080 screen a 650 x 350 form goes to (635, 365).
        form->move((screen.width() - form->width()) / 2, (screen.height() - form->height()) / 2);
        return;
    }
    // The screen may be smaller now than when the placement was stored.
    const int width = qMin(p->Width, screen.width());
    const int height = qMin(p->Height, screen.height());
    if (isSizeable(form))
        form->resize(width, height);
    // The stored size still applies; only the stored position is passed over.
    if (form->property("screenCenter").toBool()) {
        form->move((screen.width() - form->width()) / 2, (screen.height() - form->height()) / 2);
        return;
    }
    // Uses the form's actual width, as a fixed-size form did not take the stored one. Stored left
    // 1800 with a width of 400 on a 1920 screen becomes 1520; a form wider than the screen starts
    // at 0.
    int left = qBound(0, p->Left, screen.width());
    int top = qBound(0, p->Top, screen.height());
    if (left + form->width() > screen.width())
        left = qMax(0, screen.width() - form->width());
    if (top + form->height() > screen.height())
        top = qMax(0, screen.height() - form->height());
    form->move(left, top);
}
