/*
 * Shows the rows of tDocTemplate as a column of cards that can be selected and checked. Load reads
 * the rows into Templates and calls Arrange, which matches cards to templates by position and
 * stacks them. A card turns mouse events into OnToggle and OnClick, which lead to ItemToggle and
 * ItemClick; these change the card's state and then call the owner's OnCheck or OnSelect. Checking
 * alone does not disable cards of other types: the owner has to call UpdateEnabled, normally from
 * OnCheck.
 */
#include "documents/templates/TDocList.h"

#include "data/dm/DM.h"
#include "foundation/core/RColors.h"
#include "foundation/files/RUtils.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kCardHeight = 61;
constexpr int kShortCardHeight = 48;
constexpr int kCheckSize = 24;
constexpr TColor kSelectedColor = 0xD8FFD8;
constexpr TColor kCardColor = 0xFFFFFF;
constexpr TColor kGreyText = 0x808080;
constexpr TColor kLineColor = 0xC0C0C0;

QPixmap CheckPicture(bool checked, bool enabled)
{
    QPixmap pm(kCheckSize, kCheckSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box(3, 3, 17, 17);
    p.fillRect(box, Qt::white);
    p.setPen(QPen(ColorToQColor(enabled ? 0x606060 : 0xB0B0B0), 1));
    p.drawRect(box);
    if (checked) {
        QPen pen(ColorToQColor(enabled ? 0x008000 : 0xA0A0A0), 3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawPolyline(QPolygon() << QPoint(7, 11) << QPoint(10, 15) << QPoint(17, 7));
    }
    return pm;
}

void SetTextColor(QLabel* label, TColor color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ColorToQColor(color));
    label->setPalette(pal);
}

// The scroll box's content: keeps the cards as wide as itself.
class TDocListContent : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The cards are in no layout, so their width has to follow the content here. Their height is
    // kept, since Refresh derives it from the template.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QObject* child : children())
            if (auto* card = qobject_cast<TDocListItem*>(child))
                card->resize(width(), card->height());
    }
};

// Moves the card list by a fixed step per wheel notch instead of the style's lines; partial
// deltas of fine-grained wheels add up to whole notches.
class TDocListWheel : public QObject {
public:
    explicit TDocListWheel(QScrollArea* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        // Small deltas collect in m_rest until they reach a notch of 120. Three deltas of 50 give
        // 0, 0 and then 1 notch (150 / 120), with 30 left over. Division truncates towards zero,
        // so scrolling the other way works alike: -150 gives -1 notch and leaves -30.
        m_rest += static_cast<QWheelEvent*>(event)->angleDelta().y();
        const int notches = m_rest / QWheelEvent::DefaultDeltasPerStep;
        m_rest -= notches * QWheelEvent::DefaultDeltasPerStep;
        QScrollBar* bar = m_box->verticalScrollBar();
        // A positive delta means the wheel turned away from the user, so the bar's value goes
        // down. setValue keeps it within the bar's range.
        bar->setValue(bar->value() - notches * TDocList::WheelStep);
        // The event ends here; passed on, it would make the scroll area scroll by its own step as
        // well.
        return true;
    }

private:
    QScrollArea* m_box;
    int m_rest = 0;
};

} // namespace

// {"IsMain", "IncludeInList"} gives "(IsMain<>0) AND (IncludeInList<>0)". An empty list gives an
// empty text, which Load takes as no filter.
QString DocListFilter(const QStringList& booleanFields)
{
    QStringList parts;
    for (const QString& f : booleanFields)
        parts << QStringLiteral("(%1<>0)").arg(f);
    return parts.join(QStringLiteral(" AND "));
}

QString DocListChoiceText(int mainDataType)
{
    switch (mainDataType) {
    case 20:
        return QStringLiteral("Выбор подразделений");
    case 30:
        return QStringLiteral("Выбор отделов");
    case 40:
        return QStringLiteral("Выбор сотрудников");
    case 50:
        return QStringLiteral("Выбор электронных ключей");
    case 60:
        return QStringLiteral("Выбор ресурсов");
    case 70:
        return QStringLiteral("Выбор уровней доступа");
    case 80:
        return QStringLiteral("Выбор учетных записей");
    default:
        return {};
    }
}

QString DocListInfoText(const TDocTemplate& tmpl)
{
    QString text;
    if (!tmpl.Code.trimmed().isEmpty())
        text = QStringLiteral("Код: ") + tmpl.Code + QStringLiteral("   ");
    // Both a positive number and a valid date are needed; with either one lacking, the card says
    // that no document was made.
    if (tmpl.LastNumber > 0 && IsValidDate(tmpl.LastDateTime))
        text += QStringLiteral("Последний: №") + QString::number(tmpl.LastNumber) + QStringLiteral(" от ")
            + DateToLongText(tmpl.LastDateTime) + QLatin1Char(' ')
            + vt::timeFromDayCount(tmpl.LastDateTime).toString(QStringLiteral("hh:mm"));
    else
        text += QStringLiteral("Нет сформированных документов");
    return text;
}

// ---------------------------------------------------------------- card

TDocListItem::TDocListItem(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("DocListItem"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        // Lets mouse events through to the card, whose handlers do all hit testing, the check box
        // included.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    imgCheck = label("imgCheck");
    imgCheck->setGeometry(4, 4, 30, kCheckSize);
    imgCheck->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbName = label("lbName");
    lbDescription = label("lbDescription");
    lbChoice = label("lbChoice");
    lbInfo = label("lbInfo");
    SetTextColor(lbChoice, kGreyText);
    SetTextColor(lbInfo, kGreyText);
    setMouseTracking(true);
    resize(width(), kCardHeight);
    UpdateLook();
}

// Must be called after Template changes, as the labels hold copies of its texts. A blank
// description gives the short card: the bottom row then stands at 48 - 23 = 25 instead of 61 - 23
// = 38.
void TDocListItem::Refresh()
{
    const bool shortCard = Template.NameDescription.trimmed().isEmpty();
    const int h = shortCard ? kShortCardHeight : kCardHeight;
    resize(width(), h);
    lbName->setText(Template.Name);
    lbDescription->setText(Template.NameDescription);
    lbDescription->setVisible(!shortCard);
    lbChoice->setText(DocListChoiceText(Template.MainDataType));
    lbInfo->setText(DocListInfoText(Template));
    const auto place = [](QLabel* l, int x, int y) {
        l->adjustSize();
        l->move(x, y);
    };
    // Comes before the placing, because adjustSize measures with the label's current font and
    // UpdateLook makes the name bold.
    UpdateLook();
    place(lbName, 34, 4);
    place(lbDescription, 54, 18);
    place(lbChoice, 34, h - 23);
    place(lbInfo, 200, h - 23);
}

void TDocListItem::SetChecked(bool on)
{
    Checked = on;
    UpdateLook();
}

// Enabled is the card's own flag, apart from QWidget's enabled state, so a disabled card still
// gets mouse events and the handlers test the flag themselves. Enabling a card again does not
// bring back its check.
void TDocListItem::SetEnabled(bool on)
{
    Enabled = on;
    if (!on)
        Checked = false;
    UpdateLook();
}

void TDocListItem::SetSelected(bool on)
{
    Selected = on;
    UpdateLook();
}

// Derives the whole look from Selected, Checked, Enabled and m_hover, so whatever changes one of
// these has to call it afterwards.
void TDocListItem::UpdateLook()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(Selected ? kSelectedColor : kCardColor));
    setPalette(pal);
    imgCheck->setPixmap(CheckPicture(Checked, Enabled));
    QFont name = font();
    name.setBold(true);
    name.setUnderline(m_hover);
    lbName->setFont(name);
    QFont description = font();
    description.setUnderline(m_hover);
    lbDescription->setFont(description);
    const TColor text = Enabled ? 0x000000 : kGreyText;
    SetTextColor(lbName, text);
    SetTextColor(lbDescription, text);
}

void TDocListItem::mousePressEvent(QMouseEvent* event)
{
    m_pressed = false;
    if (!Enabled || event->button() != Qt::LeftButton)
        return;
    // The check box acts on the press itself. m_pressed stays false, so the release that follows
    // does not also count as a click on the card.
    if (QRect(imgCheck->pos(), QSize(kCheckSize, kCheckSize)).contains(event->position().toPoint())) {
        if (OnToggle)
            OnToggle(this);
        return;
    }
    m_pressed = true;
}

void TDocListItem::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both press and release on the card; dragging off it before the release cancels
    // the click.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && Enabled && OnClick)
        OnClick(this);
}

void TDocListItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends press, release, double click, release. The first pair has already clicked the card,
    // and with m_pressed false the last release does not click it again.
    m_pressed = false;
    if (!Enabled || event->button() != Qt::LeftButton)
        return;
    if (OnToggle)
        OnToggle(this);
}

void TDocListItem::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_hover = true;
    UpdateLook();
}

void TDocListItem::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_hover = false;
    UpdateLook();
}

void TDocListItem::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    // The separator takes the card's own last four pixels, so Arrange can stack cards without
    // gaps.
    p.fillRect(QRect(0, height() - 4, width(), 4), ColorToQColor(kLineColor));
}

// ---------------------------------------------------------------- list

TDocList::TDocList(QScrollArea* box, vt::Database* db) : m_box(box), m_db(db)
{
    auto* content = new TDocListContent;
    content->setObjectName(QStringLiteral("DocListContent"));
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, Qt::white);
    content->setPalette(pal);
    m_box->setWidgetResizable(true);
    // The scroll area takes ownership of the content, hence the QPointer in m_content, which turns
    // null when the widget is deleted.
    m_box->setWidget(content);
    m_content = content;
    m_wheel = new TDocListWheel(m_box);
    // Cards do not handle the wheel, so its events travel up through the parents to the viewport,
    // where the filter catches them.
    m_box->viewport()->installEventFilter(m_wheel);
}

TDocList::~TDocList()
{
    delete m_wheel;
    qDeleteAll(Items);
    Items.clear();
}

void TDocList::Load()
{
    // A connection given to the constructor wins over the data module's. With neither, the list
    // ends up empty.
    vt::Database* db = m_db ? m_db : (DM ? DM->Connection() : nullptr);
    Templates.clear();
    if (db) {
        QString sql = QStringLiteral("SELECT * FROM tDocTemplate");
        if (!Filter.trimmed().isEmpty())
            sql += QStringLiteral(" WHERE ") + Filter;
        sql += QStringLiteral(" ORDER BY Priority DESC, Code, Name");
        const vt::Rows rows = db->query(sql);
        for (int i = 0; i < rows.rowCount(); ++i)
            Templates << DocTemplateFromRow(rows, i);
    }
    Arrange();
}

void TDocList::Arrange()
{
    if (!m_content)
        return;
    m_content->setUpdatesEnabled(false);
    // Surplus cards go from the end; the rest are reused, and new ones are made only when
    // templates outnumber them.
    while (Items.size() > Templates.size())
        delete Items.takeLast();
    int y = 0;
    for (int i = 0; i < Templates.size(); ++i) {
        TDocListItem* item = nullptr;
        if (i < Items.size()) {
            item = Items[i];
        } else {
            item = new TDocListItem(m_content);
            item->OnClick = [this](TDocListItem* it) { ItemClick(it); };
            item->OnToggle = [this](TDocListItem* it) { ItemToggle(it); };
            Items << item;
        }
        item->Template = Templates[i];
        // Refresh sets the height that the next line and the running y rely on. Cards of 61 and 48
        // pixels land at 0 and 61, and the content becomes at least 109 high.
        item->Refresh();
        item->setGeometry(0, y, m_content->width(), item->height());
        // A CheckedMainType of 0 means that nothing restricts the choice, so every card is
        // enabled. Otherwise SetEnabled also unchecks the cards of other types.
        item->SetEnabled(CheckedMainType == 0 || CheckedMainType == item->Template.MainDataType);
        item->show();
        y += item->height();
    }
    // The scroll area resizes the content to its viewport, so this minimum is what makes a long
    // list scroll.
    m_content->setMinimumHeight(y);
    m_content->setUpdatesEnabled(true);
}

int TDocList::CheckedCount() const
{
    int n = 0;
    for (const TDocListItem* item : Items)
        if (item->Checked && item->Enabled)
            ++n;
    return n;
}

// Each checked card adds "Name (description). ", or "Name. " when the description is blank; the
// text keeps its trailing blank.
QString TDocList::CheckedInfo() const
{
    QString text;
    for (const TDocListItem* item : Items) {
        if (!item->Checked || !item->Enabled)
            continue;
        text += item->Template.Name;
        if (!item->Template.NameDescription.trimmed().isEmpty())
            text += QStringLiteral(" (") + item->Template.NameDescription + QLatin1Char(')');
        text += QStringLiteral(". ");
    }
    return text;
}

// The first checked card in list order sets the type: if it has type 40, Arrange disables and
// unchecks a card of type 60. With no card checked, the type returns to 0 and all cards are
// enabled again.
void TDocList::UpdateEnabled()
{
    CheckedMainType = 0;
    for (const TDocListItem* item : Items)
        if (item->Checked) {
            CheckedMainType = item->Template.MainDataType;
            break;
        }
    Arrange();
}

void TDocList::UncheckAll()
{
    for (TDocListItem* item : Items)
        item->SetChecked(false);
    // Called once after all cards are unchecked. CheckedMainType is still the old one here, so
    // cards of other types stay disabled until UpdateEnabled runs.
    if (OnCheck)
        OnCheck();
}

TDocTemplates TDocList::GetChecked() const
{
    TDocTemplates out;
    for (const TDocListItem* item : Items)
        if (item->Checked)
            out << item->Template;
    return out;
}

// Keeps one card selected at a time, apart from its check. OnSelect is called even when the card
// was selected already.
void TDocList::ItemClick(TDocListItem* item)
{
    for (TDocListItem* other : Items)
        if (other != item && other->Selected)
            other->SetSelected(false);
    item->SetSelected(true);
    if (OnSelect)
        OnSelect();
}

void TDocList::ItemToggle(TDocListItem* item)
{
    // Changed before OnCheck, so that a handler calling UpdateEnabled or CheckedInfo sees the new
    // state.
    item->SetChecked(!item->Checked);
    if (OnCheck)
        OnCheck();
}
