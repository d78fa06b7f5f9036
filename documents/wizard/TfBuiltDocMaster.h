#pragma once
// "Мастер формирования документов": templates are chosen in step 1, their source records in step 2
// (a filter column beside a checked grid), the documents are built in step 3 with a protocol and a
// log, and step 4 lists what was built and opens its files.
#include "foundation/core/RTypes.h"
#include "foundation/wizard/TfWizard.h"

#include "ui_TfBuiltDocMaster.h"

#include <functional>
#include <memory>

class TDocList;
class TFilterColumn;
struct TFrameDataSource;

class TfBuiltDocMaster : public TfWizard, public Ui::TfBuiltDocMasterPages {
    Q_OBJECT
public:
    explicit TfBuiltDocMaster(QWidget* parent = nullptr);
    ~TfBuiltDocMaster() override;

    // The page's memo is the base's protocol memo.
    using TfWizard::mProtocol;

    // Step 1: the template lists drawn into sbMainDoc and sbAddDoc.
    std::unique_ptr<TDocList> MainDocList, AddDocList;
    // Step 2: made from the wizard's filter set, in front of frData.
    TFilterColumn* frFilter;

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
    void SetUpPages();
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
