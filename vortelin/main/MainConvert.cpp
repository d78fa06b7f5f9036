// The tree side of the conversions between divisions and departments and between resources and
// access levels: which node may be converted, the questions, the new name; the data module
// moves the rows.
#include "vortelin/main/TfMain.h"

#include "shell/controltree/UniqueName.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"

namespace {

// Main text shared by the refusals; what differs between them goes into the detail.
const QString MismatchText = QStringLiteral("Ошибка соответствия данных");
// Appended by ask() alone, so its callers pass the facts without the closing question.
const QString ContinueText = QStringLiteral("\n\nПродолжить выполнение операции?");

// Refusals and questions hand the focus back to the tree.
void refuse(const QString& detail)
{
    ShowMessageEx(MismatchText, detail, mkInformation, mbsOK);
    if (fMain)
        fMain->trvControlTree->setFocus();
}

// Anything but Yes stops the conversion.
bool ask(const QString& mainText, const QString& detail, int kind)
{
    // Closing the box in another way than with Yes therefore counts as a refusal, and the caller
    // returns before the data module is called.
    return ShowMessageEx(mainText, detail + ContinueText, kind, mbsYesNo) == mrYes;
}

// Lists both conditions whichever of them failed, so the user sees all that the conversion needs.
// The callers put the numbers 1) and 2) into the texts themselves.
QString conditions(const QString& first, const QString& second)
{
    return QStringLiteral("Для выполнения операции необходимо выполнение следующих условий:\n   ") + first
        + QStringLiteral("\n   ") + second;
}

// Reads one field of the row whose key is id; with tResource, Name, ResourceID and 7 the condition
// becomes [ResourceID]=7.
QString text(const QString& table, const QString& field, const QString& keyField, int id)
{
    return DM->SelectValue(table, field, u'[' + keyField + QStringLiteral("]=") + IntToSQL(id)).toString();
}

bool exists(const QString& table, const QString& condition) { return DM->RecCountWhere(table, condition) > 0; }

} // namespace

// Last step of the four conversions, run after the data module has moved the rows, since its call
// is the argument for newID. The tree is refreshed before the search because the new node is not
// in it until then. An ID of 0 or less, or a node not found, leaves the selection alone. The kind
// is needed beside the ID because IDs from different tables can be equal.
void TfMain::finishConversion(int newID, int kind)
{
    RefreshControlTree(0, 0);
    if (QTreeWidgetItem* node = newID > 0 ? FindNode(newID, kind) : nullptr) {
        trvControlTree->SelectNode(node);
        treeSelectionChanged();
    }
    trvControlTree->setFocus();
}

void TfMain::ConvertDivisionToDep()
{
    QTreeWidgetItem* node = trvControlTree->SelectedNode();
    if (TControlTreeView::NodeKind(node) != nkDivision)
        return refuse(QStringLiteral("Выбранный узел дерева не является территориальным подразделением"));
    // A top-level division has no parent to take the new department, and one with children would
    // leave them without their place in the tree.
    if (!node->parent() || node->childCount() > 0)
        return refuse(conditions(QStringLiteral("1) необходимо наличие родительского подразделения;"),
            QStringLiteral("2) отсутствие дочерних подразделений и отделов.")));
    // A department cannot belong to a group of divisions: the new parent must be a division.
    if (TControlTreeView::NodeKind(node->parent()) == nkDivisionGroup)
        return refuse(QStringLiteral("Нельзя добавить отдел в группу подразделений"));
    const int id = TControlTreeView::NodeID(node);
    // The count serves both as the condition for asking and as the number shown. With 0 keys the
    // conversion goes ahead without a question.
    const int keys = DM->RecCountWhere(QStringLiteral("tKey"), QStringLiteral("[DivisionID]=") + IntToSQL(id));
    if (keys > 0
        && !ask(QStringLiteral("Обнаружена связь с таблицей \"Электронные ключи\""),
            QStringLiteral("С подразделением связано электронных ключей: ") + QString::number(keys)
                + QStringLiteral("\nПри преобразовании связь с электронными ключами будет удалена."),
            mkWarning))
        return trvControlTree->setFocus();
    finishConversion(DM->ConvertDivisionToDep(id), nkDep);
}

// Needs no check of parent or children; the one thing to settle is the name, because the new
// division must not repeat a ShortName in tDivision.
void TfMain::ConvertDepToDivision()
{
    QTreeWidgetItem* node = trvControlTree->SelectedNode();
    if (TControlTreeView::NodeKind(node) != nkDep)
        return refuse(QStringLiteral("Выбранный узел дерева не является отделом"));
    const int id = TControlTreeView::NodeID(node);
    const QString shortName = text(QStringLiteral("vDep"), QStringLiteral("ShortName"), QStringLiteral("DepID"), id);
    // The callback answers whether a candidate is already taken, and QuotedSQL() makes the name a
    // literal for the condition.
    const QString name = UniqueName(shortName, [](const QString& n) {
        return exists(QStringLiteral("tDivision"), QStringLiteral("[ShortName]=") + QuotedSQL(n));
    });
    // A changed name means the department's own was taken. The user confirms the replacement; an
    // unchanged name is used without asking.
    if (name != shortName
        && !ask(QStringLiteral("Подразделение [") + shortName + QStringLiteral("] уже имеется в таблице"),
            QStringLiteral("Будет создано подразделение с наименованием [") + name + QStringLiteral("]."),
            mkConfirmation))
        return trvControlTree->setFocus();
    finishConversion(DM->ConvertDepToDivision(id, name), nkDivision);
}

void TfMain::ConvertResourceToAccessLevel()
{
    QTreeWidgetItem* node = trvControlTree->SelectedNode();
    if (TControlTreeView::NodeKind(node) != nkResource)
        return refuse(QStringLiteral("Выбранный узел дерева не является ресурсом"));
    // The parent must itself be a resource, because it becomes the owner of the new access level.
    // Children are refused, as an access level made from this node could not carry them.
    if (TControlTreeView::NodeKind(node->parent()) != nkResource || node->childCount() > 0)
        return refuse(conditions(QStringLiteral("1) необходимо наличие родительского ресурса;"),
            QStringLiteral("2) отсутствие уровней доступа (имеющиеся уровни доступа необходимо "
                           "предварительно удалить).")));
    const int id = TControlTreeView::NodeID(node);
    const int parentID = TControlTreeView::NodeID(node->parent());
    const QString resourceName =
        text(QStringLiteral("tResource"), QStringLiteral("Name"), QStringLiteral("ResourceID"), id);
    const QString parentName =
        text(QStringLiteral("tResource"), QStringLiteral("Name"), QStringLiteral("ResourceID"), parentID);
    // Access level names are compared within the parent resource only, so the same name under
    // another resource is no clash. For parent 7 the condition ends in AND ([ResourceID]=7).
    const QString name = UniqueName(resourceName, [parentID](const QString& n) {
        return exists(QStringLiteral("tAccessLevel"),
            QStringLiteral("([Name]=") + QuotedSQL(n) + QStringLiteral(") AND ([ResourceID]=") + IntToSQL(parentID)
                + u')');
    });
    // Accounts tied to this resource will point to its parent and the new level. The question
    // therefore comes after both names are known, so that it can show them.
    const int accounts = DM->RecCountWhere(QStringLiteral("tAccount"), QStringLiteral("[ResourceID]=") + IntToSQL(id));
    if (accounts > 0
        && !ask(QStringLiteral("Обнаружена связь с таблицей \"Учетные записи\""),
            QStringLiteral("С ресурсом связано учетных записей: ") + QString::number(accounts)
                + QStringLiteral("\nПри преобразовании для данных учетных записей будет назначен ресурс [") + parentName
                + QStringLiteral("] и уровень доступа [") + name + QStringLiteral("]."),
            mkWarning))
        return trvControlTree->setFocus();
    finishConversion(DM->ConvertResourceToAccessLevel(id, name), nkAccessLevel);
}

// The reverse of the above, without conditions on the node's place in the tree; only a taken name
// leads to a question.
void TfMain::ConvertAccessLevelToResource()
{
    QTreeWidgetItem* node = trvControlTree->SelectedNode();
    if (TControlTreeView::NodeKind(node) != nkAccessLevel)
        return refuse(QStringLiteral("Выбранный узел дерева не является уровнем доступа"));
    const int id = TControlTreeView::NodeID(node);
    const QString levelName =
        text(QStringLiteral("tAccessLevel"), QStringLiteral("Name"), QStringLiteral("AccessLevelID"), id);
    // Here the whole of tResource is searched, whatever the parent, unlike the access level names,
    // which are compared within one resource.
    const QString name = UniqueName(levelName,
        [](const QString& n) { return exists(QStringLiteral("tResource"), QStringLiteral("[Name]=") + QuotedSQL(n)); });
    if (name != levelName
        && !ask(QStringLiteral("Ресурс [") + levelName + QStringLiteral("] уже имеется в таблице"),
            QStringLiteral("Будет создан ресурс с наименованием [") + name + QStringLiteral("]."), mkConfirmation))
        return trvControlTree->setFocus();
    // The name goes along with the ID, so the data module stores the very name the user has
    // confirmed.
    finishConversion(DM->ConvertAccessLevelToResource(id, name), nkResource);
}
