#pragma once
// The one record of program parameters, its defaults and its groups.

#include "data/constants/ControlTreeNodes.h"
#include "data/constants/FilterKinds.h"

#include <QString>

struct TParamMSAccess {
    quint8 ConnectionType = 2; // TConnectionType
    QString ODBCDataSource;
    QString DatabasePath;
    QString Password; // the database password, plain while in memory
};

struct TParamControlTree {
    quint8 DataType = 0; // TControlTreeDataType
    quint8 DivisionSortType = 1; // TControlTreeSortType
    bool DivisionViewShortName = true;
    bool DivisionShowDivisionCode = false;
    bool DivisionShowEmployerCount = false;
    quint8 ResourceSortType = 2;
    bool ResourceViewCode = true;
    bool ResourceShowEmployerCount = false;
    QString FontName = QStringLiteral("Tahoma");
    qint32 FontSize = 10;
    qint32 DivisionGroupImage = 2;
    qint32 DivisionImage = 8;
    qint32 DepImage = 19;
    qint32 ResourceGroupImage = 23;
    qint32 ResourceImage = 29;
    qint32 AccessLevelImage = 40;
    TParamControlTreeNodes DivisionNodes;
    TParamControlTreeNodes ResourceNodes;
};

struct TParamUser {
    qint32 ID = 0;
    QString Code; // stamped into _UserCode by every write
    QString FIO;
};

// Windows colour values 0x00BBGGRR (system colours with the high byte 0xFF).
struct TParamColors {
    qint32 FirstRow = 0xD8FFFF;
    qint32 SecondRow = 0xBEFFFF;
    qint32 Text = static_cast<qint32>(0xFF000008u); // the system window-text colour
    qint32 Selected = 0x80E080;
    qint32 SelectedText = 0;
    qint32 ControlTreeText = 0;
    qint32 ControlTreeSelected = 0xD0D0D0;
    qint32 ControlTreeSelectedText = 0;
    qint32 FillMarker = 0xFF;
    qint32 FieldLabelDefault = 0;
    qint32 FieldLabelAdd = 0;
    qint32 FieldLabelEdit = 0;
    qint32 FieldLabelChanged = 0x808000;
};

struct TParamCommon {
    bool SaveDataTableFormat = true;
    bool ViewFileAfterUnload = true;
    bool CompressDataAfterArchive = true;
    qint32 MaxDocViewCount = 3;
    qint32 TabNumLength = 8;
    bool CheckTabNum = true;
    bool CheckTabNumByOrg = true;
    bool CheckTabNumByDivision = false;
    bool ViewPasswordInTable = false;
    QString PathDatabase, PathDoc, PathDocTemplate, PathExport, PathImport, PathLog;
    bool ViewAccountMainTable = true;
    quint8 ViewEmployerMainTable = 0; // TEmployerViewFilter
    quint8 MainWindowState = 2;
    qint32 MainControlTreeWidth = 250;
    qint32 MainAccountTableHeight = 200;
    bool FillMarkerVisible = false;
    bool SaveMultiEditProtocol = true;
    bool SaveMultiDeleteProtocol = true;
    bool BackupDatabaseBeforeMultiAction = true;
};

// Requisites of the organisation; rows of tParam in the database, not in the registry.
struct TParamOrg {
    QString OrgName, OrgAddress, OrgCode, OrgCodeEx;
};

struct TParam {
    TParamMSAccess MSAccess;
    TParamControlTree ControlTree;
    TParamUser User;
    TParamColors Colors;
    QString ProgramDir; // without a trailing separator; not stored
    TParamCommon Common;
    TParamOrg Org;
    TFilterKinds BuiltDocMasterFilters;
    TFilterKinds PassGeneratorMasterFilters;
    TFilterKinds PassExportMasterFilters;
};

// The program's parameters.
extern TParam Param;

// Every field to its default; ProgramDir from the program file's folder.
void SetDefaultParam(TParam& param);
