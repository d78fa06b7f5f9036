#include "foundation/grid/RDBDrawGrid.h"

#include "foundation/grid/GridText.h"
#include "foundation/grid/RGraphUtils.h"
#include "platform/dates/DayCount.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTextOption>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstdlib>

namespace {

const QString kDefaultFont = QStringLiteral("MS Sans Serif");

Qt::Alignment ToQtAlignment(TTableFieldAlignment a)
{
    switch (a) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QFont MakeFont(const QFont& base, const QString& name, int size, uint8_t style)
{
    QFont f = base;
    // The old default face is the system's own dialog font here.
    if (name.compare(kDefaultFont, Qt::CaseInsensitive) != 0)
        f.setFamily(name);
    if (size > 0)
        f.setPointSize(size);
    f.setBold(style & gfsBold);
    f.setItalic(style & gfsItalic);
    f.setUnderline(style & gfsUnderline);
    return f;
}

bool WordsFit(const QFontMetrics& fm, const QString& text, int width)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i].isSpace()) {
            if (i > from && fm.horizontalAdvance(QStringView(text).mid(from, i - from).toString()) > width)
                return false;
            from = i + 1;
        }
    return true;
}

// Grid lines one pixel wide: filled, as a drawn line costs many times as much.
void FillHLine(QPainter& p, int left, int right, int y, const QColor& color)
{
    p.fillRect(QRect(left, y, right - left + 1, 1), color);
}

void FillVLine(QPainter& p, int x, int top, int bottom, const QColor& color)
{
    p.fillRect(QRect(x, top, 1, bottom - top + 1), color);
}

QString FontKey(const TGridField& f)
{
    return f.FontName + QLatin1Char('/') + QString::number(f.FontSize) + QLatin1Char('/')
        + QString::number(f.FontStyle);
}

} // namespace

// ---------------------------------------------------------------- metrics

void TWidgetGridMetrics::Reset()
{
    m_gridMetrics.reset();
    m_titleMetrics.reset();
    m_columnMetrics.clear();
}

const QFontMetrics& TWidgetGridMetrics::MetricsOf(const TGridField* field)
{
    if (!field || field->FontDefault) {
        if (!m_gridMetrics)
            m_gridMetrics.emplace(m_grid->ColumnFont(nullptr));
        return *m_gridMetrics;
    }
    const QString key = FontKey(*field);
    auto it = m_columnMetrics.find(key);
    if (it == m_columnMetrics.end())
        it = m_columnMetrics.insert(key, QFontMetrics(m_grid->ColumnFont(field)));
    return *it;
}

int TWidgetGridMetrics::LineHeight(const TGridField* field) { return MetricsOf(field).height(); }

int TWidgetGridMetrics::Wrapped(const QFontMetrics& fm, const QString& text, int width, bool* fits)
{
    // Most cells fit on one line: no wrapping needed to know their height.
    if (fm.horizontalAdvance(text) <= width) {
        *fits = width > 0;
        return fm.height();
    }
    *fits = width > 0 && WordsFit(fm, text, width);
    if (!*fits)
        return fm.height();
    return fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

int TWidgetGridMetrics::WrappedHeight(const QString& text, int width, const TGridField* field, bool* fits)
{
    if (text.isEmpty()) {
        *fits = true;
        return LineHeight(field);
    }
    return Wrapped(MetricsOf(field), text, width, fits);
}

int TWidgetGridMetrics::TitleLineHeight()
{
    // The title's font is a published setting: measure with the one set now.
    const QFont font = m_grid->TitleFont();
    if (!m_titleMetrics || m_titleFont != font) {
        m_titleFont = font;
        m_titleMetrics.emplace(font);
    }
    return m_titleMetrics->height();
}

int TWidgetGridMetrics::TitleWrappedHeight(const QString& text, int width, bool* fits)
{
    TitleLineHeight();
    return Wrapped(*m_titleMetrics, text, width, fits);
}


TRDBDrawGrid::TRDBDrawGrid(QWidget* parent) : QAbstractScrollArea(parent), m_widgetMetrics(this)
{
    SetMetrics(&m_widgetMetrics);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_syncing)
            SetTopRow(v);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_syncing)
            SetLeftCol(v);
    });
    OnDblClick = [this] { emit doubleClicked(); };
}

TRDBDrawGrid::~TRDBDrawGrid() { SetMetrics(nullptr); }

void TRDBDrawGrid::SetStatusLabel(QLabel* label)
{
    m_statusLabel = label;
    if (label)
        label->setText(LastStatus());
}

QFont TRDBDrawGrid::ColumnFont(const TGridField* field) const
{
    if (!field || field->FontDefault) {
        // Asked for by every cell painted and measured: made once per font of the grid.
        if (!m_cellFont)
            m_cellFont = GridTextFont(font());
        return *m_cellFont;
    }
    return GridTextFont(MakeFont(font(), field->FontName, field->FontSize, field->FontStyle));
}

QFont TRDBDrawGrid::TitleFont() const { return GridTextFont(MakeFont(font(), Title.FontName, 0, Title.FontStyle)); }

void TRDBDrawGrid::DisposeRecords(TGridRecords&& old)
{
    if (old.isEmpty())
        return;
    // Rows still shared elsewhere cost nothing to let go; only those freed here are sliced.
    if (!old.isDetached()) {
        old = TGridRecords();
        return;
    }
    m_disposed.append(std::move(old));
    // A timer, not a posted call: the posted calls a step would queue for the next one all run
    // in the same pass of the event loop, with no input or paint between them.
    if (!m_freeTimer) {
        m_freeTimer = new QTimer(this);
        m_freeTimer->setInterval(0);
        connect(m_freeTimer, &QTimer::timeout, this, &TRDBDrawGrid::FreeDisposedStep);
    }
    m_freeTimer->start();
}

void TRDBDrawGrid::FreeDisposedStep()
{
    // Freeing a large load in one go would hold the window for a noticeable time: each step
    // frees rows from the end for a few milliseconds and leaves the rest to the next one.
    constexpr qint64 StepNs = 8'000'000;
    constexpr qsizetype Slice = 2048;
    QElapsedTimer clock;
    clock.start();
    while (!m_disposed.isEmpty() && clock.nsecsElapsed() < StepNs) {
        TGridRecords& rows = m_disposed.last();
        const qsizetype keep = qMax<qsizetype>(0, rows.size() - Slice);
        rows.resize(keep);
        if (keep == 0)
            m_disposed.removeLast();
        // A request of a large block makes the allocator merge the small blocks just freed;
        // left to pile up, they are merged all at once on some later large free.
        std::free(std::malloc(4096));
    }
    if (m_disposed.isEmpty())
        m_freeTimer->stop();
}

void TRDBDrawGrid::GridChanged() { viewport()->update(); }

void TRDBDrawGrid::LayoutChanged()
{
    // Set once before the next paint, not at every change of a load or a move: their page step
    // measures the screen of rows.
    if (m_syncPending)
        return;
    m_syncPending = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool TRDBDrawGrid::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && m_syncPending)
        SyncScrollBars();
    return QAbstractScrollArea::event(event);
}

void TRDBDrawGrid::StatusChanged(const QString& text)
{
    if (m_statusLabel && m_statusLabel->text() != text)
        m_statusLabel->setText(text);
}

void TRDBDrawGrid::ReadRest()
{
    // A step no event interrupts (select all, End, every identifier): the cursor says so.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TGridState::ReadRest();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
}

void TRDBDrawGrid::SyncScrollBars()
{
    if (m_syncing)
        return;
    ResolveScroll(); // may change the layout once more: before the pending mark is cleared
    m_syncPending = false;
    m_syncing = true;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, ScrollMax());
    v->setPageStep(qMax(1, VisibleRowCount()));
    v->setValue(TopRow());
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, MaxLeftCol());
    h->setPageStep(1);
    h->setValue(LeftCol());
    m_syncing = false;
}

void TRDBDrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    SetClientSize(viewport()->width(), viewport()->height());
}

void TRDBDrawGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        m_headerPictures.Clear(); // system colours of the title may have changed
    if (event->type() == QEvent::FontChange) {
        m_cellFont.reset();
        m_headerPictures.Clear();
        m_widgetMetrics.Reset();
        RefreshLayout();
    }
    QAbstractScrollArea::changeEvent(event);
}

bool TRDBDrawGrid::viewportEvent(QEvent* event) { return QAbstractScrollArea::viewportEvent(event); }

void TRDBDrawGrid::paintEvent(QPaintEvent*)
{
    if (m_syncPending)
        SyncScrollBars();
    QPainter p(viewport());
    m_textLook.reset();
    const int w = viewport()->width(), h = viewport()->height();
    const int header = HeaderHeight();

    // Columns on screen: the fixed ones, then the data columns from LeftCol.
    QVector<int> cols;
    int x = 0;
    for (int c = 0; c < FixedCols(); ++c) {
        cols.append(c);
        x += ColWidth(c);
    }
    for (int k = LeftCol(); k < FieldCount() && x < w; ++k) {
        cols.append(k + FixedCols());
        x += ColWidth(k + FixedCols());
    }
    const int right = x;

    for (int c : cols)
        DrawHeaderCell(p, c, QRect(ColumnLeft(c), 0, ColWidth(c), header));

    int y = header;
    int painted = 0;
    if (RecordCount() == 0) {
        const int rh = RowHeight(0);
        for (int c : cols)
            DrawDataCell(p, c, -1, QRect(ColumnLeft(c), y, ColWidth(c), rh));
        painted = 1;
        y += rh;
    }
    for (int i = TopRow(); i < RecordCount() && y < h; ++i) {
        const int rh = RowHeight(i);
        for (int c : cols)
            DrawDataCell(p, c, i, QRect(ColumnLeft(c), y, ColWidth(c), rh));
        y += rh;
        ++painted;
    }
    m_lastPaintedRows = painted;
    // The cells paint all of their own pixels: only the room beside and below them is filled,
    // not the whole screen once more.
    const QColor color = WinColorToQColor(Color);
    if (right < w)
        p.fillRect(QRect(right, 0, w - right, h), color);
    if (y < h)
        p.fillRect(QRect(0, y, right, h - y), color);
}

void TRDBDrawGrid::DrawHeaderCell(QPainter& p, int col, const QRect& rect)
{
    // A header cell looks the same at every paint until its column or the title changes.
    TCellPictures::TKey key;
    uint8_t sortMark = 0;
    bool filtered = false;
    if (IsDataColumn(col)) {
        const TGridField& f = Fields()[DataIndex(col)];
        key.Text = f.Caption;
        sortMark = f.SortMark;
        filtered = f.Filtered;
    } else if (IsCheckColumn(col)) {
        sortMark = CheckSortMark() ? 1 : 0;
    }
    key.Flags = (IsDataColumn(col) ? 1 : 0) | (IsCheckColumn(col) ? 2 : 0) | (PressedCol() == col ? 4 : 0)
        | (filtered ? 8 : 0) | (HeaderShowsMarker(col) ? 16 : 0) | (sortMark << 8);
    key.Look = qHashMulti(0, Title.Color, Title.GradientColor, Title.Gradient, Title.GridLineColor, Title.MarkerColor,
        Title.FontName, Title.FontStyle, int(Title.Alignment), FontColor);
    m_headerPictures.Draw(p, rect, key, [&](QPainter& target) { PaintHeaderCell(target, col, rect); });
    m_textLook.reset();
}

void TRDBDrawGrid::PaintHeaderCell(QPainter& p, int col, const QRect& rect)
{
    const bool pressed = PressedCol() == col;
    const int top = BlendColor(ResolveSysColor(Title.Color), ResolveSysColor(Title.GradientColor), Title.Gradient);
    if (pressed)
        FillGradient(p, rect, Title.Color, top);
    else
        FillGradient(p, rect, top, Title.Color);

    // Lines at the right and bottom edges; a pressed button looks sunken.
    const QColor line = WinColorToQColor(Title.GridLineColor);
    FillVLine(p, rect.right(), rect.top(), rect.bottom(), line);
    FillHLine(p, rect.left(), rect.right(), rect.bottom(), line);
    if (pressed) {
        const QColor shadow = WinColorToQColor(0xFF000010);
        FillHLine(p, rect.left(), rect.right() - 1, rect.top(), shadow);
        FillVLine(p, rect.left(), rect.top(), rect.bottom() - 1, shadow);
    }

    if (IsDataColumn(col)) {
        const TGridField& f = Fields()[DataIndex(col)];
        QRect tr = rect.adjusted(2, 0, -3 - (HeaderShowsMarker(col) ? 9 : 0), 0);
        p.setFont(TitleFont());
        p.setPen(WinColorToQColor(FontColor));
        bool fits = true;
        const int height = Metrics()->TitleWrappedHeight(f.Caption, tr.width(), &fits);
        const int align = int(ToQtAlignment(Title.Alignment) | Qt::AlignVCenter);
        if (fits)
            DrawCellText(p, tr, align | Qt::TextWordWrap, f.Caption, height <= Metrics()->TitleLineHeight());
        else
            DrawElidedText(p, tr, align, f.Caption);
    }
    DrawMarkers(p, col, rect);
}

void TRDBDrawGrid::DrawElidedText(QPainter& p, const QRect& rect, int flags, const QString& text)
{
    const QFontMetrics fm = p.fontMetrics();
    // Cut to the width, so on one line unless the width holds not even the ellipsis.
    DrawCellText(p, rect, flags, fm.elidedText(text, Qt::ElideRight, rect.width()),
        fm.horizontalAdvance(QChar(0x2026)) <= rect.width());
}

void TRDBDrawGrid::DrawMarkers(QPainter& p, int col, const QRect& rect)
{
    uint8_t sortMark = 0;
    bool filtered = false;
    if (IsCheckColumn(col)) {
        sortMark = CheckSortMark() ? 1 : 0;
    } else if (IsDataColumn(col)) {
        const TGridField& f = Fields()[DataIndex(col)];
        sortMark = f.SortMark;
        filtered = f.Filtered;
    } else {
        return;
    }
    const QColor marker = WinColorToQColor(Title.MarkerColor);
    const QPoint o(rect.right() + 1 - 12, rect.top() + 2);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (sortMark == 1 || sortMark == 2) {
        QPolygon tri;
        if (sortMark == 1)
            tri << QPoint(1, 0) << QPoint(7, 0) << QPoint(4, 3);
        else
            tri << QPoint(1, 3) << QPoint(7, 3) << QPoint(4, 0);
        tri.translate(o);
        p.setPen(marker);
        p.setBrush(marker);
        p.drawPolygon(tri);
    }
    if (filtered) {
        QPolygon funnel;
        funnel << QPoint(4, 8) << QPoint(3, 8) << QPoint(3, 4) << QPoint(0, 1) << QPoint(0, 0) << QPoint(8, 0)
               << QPoint(8, 1) << QPoint(5, 4) << QPoint(5, 8);
        funnel.translate(o + QPoint(0, (sortMark == 1 || sortMark == 2) ? 5 : 0));
        p.setPen(marker);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(funnel);
    }
}

void TRDBDrawGrid::DrawDataCell(QPainter& p, int col, int index, const QRect& rect)
{
    const TGridRecord* rec = index >= 0 ? &GetRecord(index) : nullptr;
    std::optional<TGridValue> value;
    if (rec && IsDataColumn(col) && DataIndex(col) < rec->Values.size())
        value = rec->Values[DataIndex(col)];

    int textColor = FontColor, selText = SelectedTextColor;
    int first = FirstRowColor, second = SecondRowColor, selColor = SelectedColor;
    if (value && value->ColorSetIndex >= 0 && value->ColorSetIndex < ColorSets().size()) {
        const TGridColorSet& s = ColorSets()[value->ColorSetIndex];
        if (s.TextColor != -1)
            textColor = s.TextColor;
        if (s.SelectedTextColor != -1)
            selText = s.SelectedTextColor;
        if (s.FirstRowColor != -1)
            first = s.FirstRowColor;
        if (s.SecondRowColor != -1)
            second = s.SecondRowColor;
        if (s.SelectedColor != -1)
            selColor = s.SelectedColor;
    }
    const bool selected = rec && rec->Selected;
    const int gridRow = (index >= 0 ? index : 0) + 1;

    if (col == 0) {
        const int c = selected ? Title.Color
                               : BlendColor(ResolveSysColor(Title.Color), ResolveSysColor(Title.GradientColor),
                                   int(vt::roundHalfEven(Title.Gradient * 0.6)));
        p.fillRect(rect, WinColorToQColor(c));
        const QColor line = WinColorToQColor(Title.GridLineColor);
        FillVLine(p, rect.right(), rect.top(), rect.bottom(), line);
        if (GridHorizLine || gridRow == RowCount() - 1)
            FillHLine(p, rect.left(), rect.right(), rect.bottom(), line);
        if (hasFocus() && index >= 0 && index == CurrentIndex()) {
            m_textLook.reset();
            const int cx = rect.left() + rect.width() / 2, cy = rect.top() + rect.height() / 2;
            QPolygon tri;
            tri << QPoint(cx - 2, cy - 4) << QPoint(cx + 2, cy) << QPoint(cx - 2, cy + 4);
            const QColor tc = WinColorToQColor(FontColor);
            p.setPen(tc);
            p.setBrush(tc);
            p.drawPolygon(tri);
        }
        return;
    }

    int bg;
    if (!isEnabled())
        bg = Color;
    else if (selected)
        bg = selColor;
    else
        bg = (gridRow % 2 == 1) ? second : first;
    p.fillRect(rect, WinColorToQColor(bg));

    const QColor line = WinColorToQColor(GridLineColor);
    const bool lastCol = IsDataColumn(col) && DataIndex(col) == FieldCount() - 1;
    if (GridVertLine || lastCol)
        FillVLine(p, rect.right(), rect.top(), rect.bottom(), line);
    if (GridHorizLine || gridRow == RowCount() - 1)
        FillHLine(p, rect.left(), rect.right(), rect.bottom(), line);

    if (IsCheckColumn(col)) {
        if (!rec)
            return;
        const int cx = rect.left() + rect.width() / 2, cy = rect.top() + rect.height() / 2;
        const QRect box(cx - 7, cy - 7, 14, 14);
        m_textLook.reset();
        p.fillRect(box, Qt::white);
        p.setPen(WinColorToQColor(0x808080));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (rec->Checked) {
            QPen pen(WinColorToQColor(textColor), 3);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawPolyline(QPolygon() << QPoint(cx - 4, cy - 1) << QPoint(cx - 2, cy + 1) << QPoint(cx + 4, cy - 5));
        }
        return;
    }

    if (!value)
        return;
    const TGridField& f = Fields()[DataIndex(col)];
    // Most cells of a screen share the font and colour: set again only when they change (a new
    // font of the painter looks up its face anew).
    const TTextLook look{f.FontDefault ? nullptr : &f, selected ? selText : textColor};
    if (!m_textLook || !(*m_textLook == look)) {
        if (!m_textLook || m_textLook->Field != look.Field || look.Field)
            p.setFont(ColumnFont(&f));
        p.setPen(WinColorToQColor(look.Color));
        m_textLook = look;
    }
    const QRect tr = rect.adjusted(2, 0, -3, 0);
    const int align = int(ToQtAlignment(f.Alignment) | Qt::AlignVCenter);
    // The row's measure tells which texts fit on one line (most of them).
    if (value->TextHeight > 0)
        DrawCellText(p, tr, align | Qt::TextWordWrap, value->Text, value->TextHeight <= Metrics()->LineHeight(&f));
    else
        DrawElidedText(p, tr, align, value->Text);
}

// ---------------------------------------------------------------- input

void TRDBDrawGrid::keyPressEvent(QKeyEvent* event)
{
    // A dialog's Esc (its close or cancel button) comes before the grid's, which clears the
    // selection only in a window with no such button.
    if (event->key() == Qt::Key_Escape && qobject_cast<QDialog*>(window())) {
        event->ignore();
        return;
    }
    if (!KeyDown(event->key(), event->modifiers()))
        QAbstractScrollArea::keyPressEvent(event);
    emit keyPressed(event->key(), event->modifiers());
}

void TRDBDrawGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    MouseDown(pos.x(), pos.y(), event->button(), event->modifiers());
    emit mousePressed(event->button(), event->modifiers());
}

void TRDBDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!event->buttons())
        viewport()->setCursor(InSizingArea(pos.x(), pos.y()) ? Qt::SplitHCursor : Qt::ArrowCursor);
    MouseMove(pos.x(), pos.y(), event->buttons(), event->modifiers());
}

void TRDBDrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    MouseUp(pos.x(), pos.y(), event->button());
    emit mouseReleased(event->button());
}

void TRDBDrawGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    DoubleClick(pos.x(), pos.y(), event->button());
}

void TRDBDrawGrid::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    if (dy != 0)
        Wheel(dy > 0 ? 1 : -1);
    event->accept();
}

void TRDBDrawGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TRDBDrawGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
