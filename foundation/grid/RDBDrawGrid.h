#pragma once
// The painted data grid: draws the in-memory records of TGridState, only the rows on screen.

#include "foundation/grid/GridState.h"
#include "foundation/grid/GridText.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <optional>
#include <QHash>
#include <QPointer>

#include <QLabel>

// Measures with the grid's fonts.
class TWidgetGridMetrics : public TGridMetrics {
public:
    explicit TWidgetGridMetrics(class TRDBDrawGrid* grid) : m_grid(grid) { }
    int LineHeight(const TGridField* field) override;
    int WrappedHeight(const QString& text, int width, const TGridField* field, bool* fits) override;
    int TitleLineHeight() override;
    int TitleWrappedHeight(const QString& text, int width, bool* fits) override;
    void Reset();

private:
    const QFontMetrics& MetricsOf(const TGridField* field);
    int Wrapped(const QFontMetrics& fm, const QString& text, int width, bool* fits);
    TRDBDrawGrid* m_grid;
    std::optional<QFontMetrics> m_gridMetrics;
    std::optional<QFontMetrics> m_titleMetrics;
    QFont m_titleFont; // the font m_titleMetrics measures
    QHash<QString, QFontMetrics> m_columnMetrics; // fonts of columns with a font of their own
};

class TRDBDrawGrid : public QAbstractScrollArea, public TGridState {
    Q_OBJECT
public:
    // Rows of an earlier load that are still being freed.
    bool FreeingPending() const { return !m_disposed.isEmpty(); }

    explicit TRDBDrawGrid(QWidget* parent = nullptr);
    ~TRDBDrawGrid() override;

    void SetStatusLabel(QLabel* label);
    QLabel* StatusLabel() const { return m_statusLabel; }

    QFont ColumnFont(const TGridField* field) const;
    QFont TitleFont() const;
    int LastPaintedRows() const { return m_lastPaintedRows; }

signals:
    void doubleClicked();
    // For the frame around the grid: after the grid has handled the event.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseReleased(Qt::MouseButton button);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void GridChanged() override;
    void DisposeRecords(TGridRecords&& old) override;
    void LayoutChanged() override;
    void StatusChanged(const QString& text) override;
    void ReadRest() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void DrawHeaderCell(class QPainter& p, int col, const QRect& rect);
    void PaintHeaderCell(class QPainter& p, int col, const QRect& rect);
    void DrawDataCell(class QPainter& p, int col, int index, const QRect& rect);
    void DrawMarkers(class QPainter& p, int col, const QRect& rect);
    void DrawElidedText(class QPainter& p, const QRect& rect, int flags, const QString& text);
    void SyncScrollBars();

    TWidgetGridMetrics m_widgetMetrics;
    mutable std::optional<QFont> m_cellFont; // the grid font as cells are drawn in it
    // The font (field with a font of its own, or none: the grid's) and colour the painter holds
    // for cell texts during a paint; unknown after anything else set its own.
    struct TTextLook {
        const TGridField* Field;
        int Color;
        bool operator==(const TTextLook&) const = default;
    };
    std::optional<TTextLook> m_textLook;
    TCellPictures m_headerPictures;
    void FreeDisposedStep();

    QList<TGridRecords> m_disposed; // rows of earlier loads, freed a slice per event-loop step
    class QTimer* m_freeTimer = nullptr;
    QPointer<QLabel> m_statusLabel;
    bool m_syncing = false;
    bool m_syncPending = false; // scroll bars to be set before they are next shown
    int m_lastPaintedRows = 0;
};
