#pragma once
// Read model of one grid view: columns, saved sorts, filters and colour schemes, the ones in
// use, the quick-filter columns and the program's own conditions; composes the SELECT text.

#include "foundation/griddata/GridTypes.h"
#include "foundation/views/TableViewParts.h"

#include <QSqlDatabase>

class TTableView {
public:
    TTableView(const QString& source, const QString& caption, const QString& keyField);
    ~TTableView();
    TTableView(const TTableView&) = delete;
    TTableView& operator=(const TTableView&) = delete;

    bool Modified = false;
    QString Source;
    QString Caption;
    QString SettingsName;
    TTableViewFont Font;
    QString KeyField;
    bool SortActive = false;
    bool FilterActive = false;
    bool ColorSchemeActive = false;
    bool Distinct = false;

    // --- columns
    int FieldCount() const { return int(m_fields.size()); }
    int AddField(const QString& fieldName, const QString& caption, TTableViewFieldType fieldType, int width,
        TTableFieldAlignment alignment, int flags);
    TTableViewField* GetField(int index) const;
    TTableViewField* FieldByName(const QString& name) const;
    int IndexOfField(const QString& name) const;
    bool FieldExists(const QString& name) const { return IndexOfField(name) >= 0; }
    TTableViewField* FindField(const QString& name) const; // null when absent
    TTableViewField* KeyViewField() const { return FindField(KeyField); }
    int VisibleFieldCount() const;
    bool CaptionExists(const QString& caption, const QString& exceptFieldName) const;
    void MoveField(int from, int to);

    // --- quick filter
    void SetSearchFields(const QString& text);
    int SearchFieldCount() const { return m_searchFieldCount; }
    int SearchIndex() const { return m_searchIndex; }
    int SavedSearchIndex() const { return m_savedSearchIndex; }
    void SetSearchIndex(int index);
    void SetSavedSearchIndex(int index);
    TTableViewField* SearchField() const;

    // --- saved and current sorts, filters, schemes
    int SortCount() const { return int(m_sorts.size()); }
    int FilterCount() const { return int(m_filters.size()); }
    int ColorSchemeCount() const { return int(m_schemes.size()); }
    TTableViewSort* GetSort(int index) const;
    TTableViewFilter* GetFilter(int index) const;
    TTableViewColorScheme* GetColorScheme(int index) const;
    int AddSort(const TTableViewSort* sort);
    int AddFilter(const TTableViewFilter* filter);
    int AddColorScheme(const TTableViewColorScheme* scheme);
    void DeleteSort(int index);
    void DeleteFilter(int index);
    void DeleteColorScheme(int index);
    void ClearSorts() { m_sorts.clear(); }
    void ClearFilters() { m_filters.clear(); }
    void ClearColorSchemes() { m_schemes.clear(); }
    TTableViewSort* Sort() const { return m_sort.get(); }
    TTableViewFilter* Filter() const { return m_filter.get(); }
    TTableViewFilter* MainFilter() const { return m_mainFilter.get(); }
    TTableViewColorScheme* ColorScheme() const { return m_colorScheme.get(); }
    void ApplySort(TTableViewSort* sort);
    void ApplyFilter(TTableViewFilter* filter);
    void ApplyColorScheme(TTableViewColorScheme* scheme);
    void ReapplySort();
    void ReapplyFilter();
    void ReapplyColorSchemes();
    void CancelSort();
    void CancelFilter();
    void CancelColorSchemes();
    void SetOnGetFilterSQL(const TTableFilterFieldGetSQLEvent& event);
    const TTableFilterFieldGetSQLEvent& OnFilterFieldGetSQL() const { return m_onFilterFieldGetSQL; }

    // --- composed texts and the grid's inputs
    QString GetSelectSQL();
    // The same SELECT with "?" for the whole-number values of the filters, appended to bound
    // in order: the text of a statement kept for other values.
    QString GetSelectSQL(QVariantList& bound);
    TGridFields GetGridFields() const;
    TGridColorSets GetGridColorSets() const;
    // Pictures of the image-join columns (JoinMode 2) through their JoinSQL, when db is open.
    TGridImages GetGridImages(const QSqlDatabase& db) const;
    // Gives the data set the display text of every column.
    void AttachFields(TSqlGridDataSet& dataSet) const;

    // --- stored settings
    void LoadSettings(const QString& keyPath);
    void SaveSettings(const QString& keyPath);
    QByteArray SettingsValue() const; // the tagged value as SaveSettings writes it
    void ReadSettingsValue(const QByteArray& value);

private:
    friend class TViewSettingsReader;
    std::vector<std::unique_ptr<TTableViewField>> m_fields;
    std::vector<std::unique_ptr<TTableViewSort>> m_sorts;
    std::vector<std::unique_ptr<TTableViewFilter>> m_filters;
    std::vector<std::unique_ptr<TTableViewColorScheme>> m_schemes;
    std::unique_ptr<TTableViewSort> m_sort;
    std::unique_ptr<TTableViewFilter> m_filter;
    std::unique_ptr<TTableViewFilter> m_mainFilter;
    std::unique_ptr<TTableViewColorScheme> m_colorScheme;
    int m_searchFieldCount = 0;
    int m_searchIndex = -1;
    int m_savedSearchIndex = -1;
    TTableFilterFieldGetSQLEvent m_onFilterFieldGetSQL;
    QString SelectSQL(QVariantList* bound);
};

class TTableViewList {
public:
    int Count() const { return int(m_views.size()); }
    int Add(const QString& source, const QString& caption, const QString& keyField);
    TTableView* GetView(int index) const;
    // The view stored under settingsName; a name that matches none is an error that names it, so a
    // misspelt name cannot leave a frame silently without its view.
    TTableView* FindView(const QString& settingsName) const; // ERIndexNotFound
    // Writes the settings of every modified view.
    void SaveModified(const QString& keyPath);
    void Clear() { m_views.clear(); }

private:
    std::vector<std::unique_ptr<TTableView>> m_views;
};

// Grid column kind of a view field type.
uint8_t GridKindOf(TTableViewFieldType type);
