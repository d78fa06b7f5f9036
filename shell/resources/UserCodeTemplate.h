#pragma once
// The editor of a user-code template (resources and access levels): five quick buttons on a
// coloured panel and a drop-down menu of every token; each inserts its token at the caret.
class QLineEdit;
class QToolButton;
class QWidget;

void SetupUserCodeTemplateEditor(QLineEdit* edit, QWidget* panel, QToolButton* menuButton);
