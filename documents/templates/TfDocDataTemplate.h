#pragma once
// The tag reference ("Справочник шаблонов данных"): every tag of the document scheme by data type
// and kind, and a picture of the data scheme. In pick mode OK or a double click hands the current
// row's tag back to the caller.
#include "ui_TfDocDataTemplate.h"

#include <QDialog>

class TDBScheme;

class TfDocDataTemplate : public QDialog, public Ui::TfDocDataTemplate {
    Q_OBJECT
public:
    explicit TfDocDataTemplate(QWidget* parent = nullptr);

    void SetSelectMode(bool on);
    bool SelectMode() const { return m_selectMode; }
    // The tag chosen in pick mode; cleared whenever the mode is set.
    QString SelectedTag;

    void FillTemplates();
    void Pick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TDBScheme& Scheme() const;
    bool m_selectMode = false;
};

TfDocDataTemplate* EnsureDocDataTemplateForm();
