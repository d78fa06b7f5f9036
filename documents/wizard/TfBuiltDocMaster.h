#pragma once
// "Мастер формирования документов": templates are chosen in step 1, their source records in step 2
// (a filter column beside a checked grid), the documents are built in step 3 with a protocol and a
// log, and step 4 lists what was built and opens its files.
#include "foundation/core/RTypes.h"
#include "foundation/wizard/TfWizard.h"

#include <functional>
#include <memory>

class QLabel;
class QRadioButton;
class QScrollArea;
class TDocList;
class TFilterColumn;
class TRDateEdit;
class TRFrameEditTable;
struct TFrameDataSource;

class TfBuiltDocMaster : public TfWizard {
    Q_OBJECT
public:
    explicit TfBuiltDocMaster(QWidget* parent = nullptr);
    ~TfBuiltDocMaster() override;

    // Step 1
    QTabWidget* pcDocList;
    QScrollArea* sbMainDoc;
    QScrollArea* sbAddDoc;
    std::unique_ptr<TDocList> MainDocList, AddDocList;
    QPushButton* btnRefreshMainDoc;
    QPushButton* btnRefreshAddDoc;
    QPushButton* btnDocTemplateEdit;
    QPushButton* btnUncheckMainDoc;
    QPushButton* btnUncheckAddDoc;
    QLabel* lbCheckedDocInfo;
    // Step 2
    TFilterColumn* frFilter;
    TRFrameEditTable* frData;
    // Step 3
    TRDateEdit* edtDocDate;
    QPushButton* btnBuild;
    // Step 4
    QRadioButton* rbtnLast;
    QRadioButton* rbtnAll;
    QRadioButton* rbtnToday;
    QRadioButton* rbtnYesterday;
    QRadioButton* rbtnThreeDays;
    QRadioButton* rbtnWeek;
    TRFrameEditTable* frDoc;
    QPushButton* btnOpen;
    QPushButton* btnOpenAll;

    int MainType = 0;
    int FirstDocID = 0;
    int LastDocID = 0;
    bool PresetDone = true;

    // Opens a file through the desktop; tests replace it.
    std::function<bool(const QString& path)> OpenFile;

    // Presets, each called before the window is shown.
    void PresetAll();
    void PresetDivision(int divisionID, int depID);
    void PresetResource(int resourceID, int accessLevelID);
    void PresetEmployer(int employerID);
    void PresetAccount(int accountID);

    TDocList* ActiveList() const;
    void UpdateCheckedDocInfo();
    void BuildAllDocuments();
    void OpenDocumentFiles(const TIntValues& docIDs);
    void RefreshDocs();

protected:
    bool CanLeavePage(int from, int to) override;
    void PageChanged(int index) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildPages();
    bool ChooseRecordType();
    void UncheckLists();
    void FillDataFilter(class TTableViewFilter& mainFilter);

    std::unique_ptr<TFrameDataSource> m_source;
    bool m_activated = false;
};

TfBuiltDocMaster* EnsureBuiltDocMasterForm();
// Registers "BuiltDocMaster" and its presets "BuiltDocMaster<Division|Dep|Employer|Resource|AccessLevel|Account>",
// each preset to the record whose identifier the command is run with.
void RegisterBuiltDocMaster();
