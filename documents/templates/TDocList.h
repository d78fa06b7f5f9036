#pragma once
// TDocList: the checkable list of document templates drawn as cards in a scroll box. Only cards of
// one main data type can be checked together: checking a card disables the cards of other types.
//
//   TDocList list(scrollArea);
//   list.Filter = DocListFilter({"IsMain", "IncludeInList"});
//   list.OnCheck = [&] { list.UpdateEnabled(); showInfo(list.CheckedInfo()); };
//   list.Load();
//   TDocTemplates chosen = list.GetChecked();
#include "documents/scheme/DocTemplate.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class QLabel;
class QScrollArea;
class QWidget;

namespace vt {
class Database;
}

// A filter that holds exactly when every named boolean column is set, whatever non-zero value
// it was stored with.
QString DocListFilter(const QStringList& booleanFields);

// The choice caption of a main data type ("Выбор сотрудников"), empty for another code.
QString DocListChoiceText(int mainDataType);
// The info line of a card: code and the last document made, or that none was made.
QString DocListInfoText(const TDocTemplate& tmpl);

class TDocListItem : public QFrame {
    Q_OBJECT
public:
    explicit TDocListItem(QWidget* parent);

    TDocTemplate Template;
    bool Checked = false;
    bool Enabled = true;
    bool Selected = false;

    void SetChecked(bool on);
    // Disabling unchecks the card and greys its texts.
    void SetEnabled(bool on);
    void SetSelected(bool on);
    // Texts and height from Template.
    void Refresh();

    QLabel* imgCheck = nullptr;
    QLabel* lbName = nullptr;
    QLabel* lbDescription = nullptr;
    QLabel* lbChoice = nullptr;
    QLabel* lbInfo = nullptr;

    std::function<void(TDocListItem*)> OnClick, OnToggle;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateLook();
    bool m_hover = false;
    bool m_pressed = false;
};
using TDocListItems = QVector<TDocListItem*>;

class TDocList {
public:
    // The list draws into box (not owned); db defaults to the data module's connection.
    explicit TDocList(QScrollArea* box, vt::Database* db = nullptr);
    ~TDocList();
    TDocList(const TDocList&) = delete;
    TDocList& operator=(const TDocList&) = delete;

    TDocTemplates Templates;
    QString Filter;
    TDocListItems Items;
    int CheckedMainType = 0;
    std::function<void()> OnSelect, OnCheck;

    void Load();
    void Arrange();
    int CheckedCount() const;
    QString CheckedInfo() const;
    void UpdateEnabled();
    void UncheckAll();
    TDocTemplates GetChecked() const;

    QScrollArea* ScrollBox() const { return m_box; }

    // Pixels the card list moves per notch of the mouse wheel.
    static constexpr int WheelStep = 4;

private:
    void ItemClick(TDocListItem* item);
    void ItemToggle(TDocListItem* item);

    QScrollArea* m_box;
    vt::Database* m_db;
    QPointer<QWidget> m_content;
    QPointer<QObject> m_wheel;
};
