/*
 * Fixes the numeric codes of domain states and program settings and declares the tables that give
 * some of them a text. The enums are unscoped, so their values convert to int and can be passed
 * straight to CodeText.
 */
#pragma once
// The code tables of the domain and of the program's settings, with their display texts.

#include <QList>
#include <QString>

// The tables are written as brace pairs of code and text, so the order of the two fields matters.
struct TCodeText {
    int Code;
    QString Text;
};
using TCodeTexts = QList<TCodeText>;

// The text of a code; empty for a code not in the table.
QString CodeText(const TCodeTexts& table, int code);

// CalcPassEndDate turns these into months; ptOnDemand has no length and gives no end date.
enum TPeriodType { ptOnDemand = 10, ptMonth = 20, ptQuarter = 30, ptHalfYear = 40, ptYear = 50, ptTwoYears = 60 };
enum TPassGeneratorType { pgtUserSet = 10, pgtRandom = 20, pgtTemplate = 30, pgtPhrase = 40 };
enum TAccountState { asInWork = 10, asLocked = 20 };
enum TAuthenType { atPassword = 10, atKey = 20 };
enum TDivisionType { dtTerritorial = 10, dtGroup = 20 };
enum TEmployerState {
    esWorking = 10,
    esDismissed = 20,
    esVacation = 110,
    esMaternityLeave = 120,
    esChildCareLeave = 130,
    esSickLeave = 210
};
// The codes have gaps, so they cannot serve as array indexes; texts are found by search.
enum TKeyState {
    ksRegistered = 100,
    ksIssuedToDivision = 110,
    ksIssuedToEmployer = 120,
    ksReturned = 210,
    ksLost = 310,
    ksDamaged = 320,
    ksWrittenOff = 330,
    ksWrittenOffLost = 340,
    ksWrittenOffDamaged = 350
};
enum TUserType { utAdministrator = 10, utUser = 20 };
enum TDocFileType { dftLog = 10, dftExcel = 20, dftWord = 30 };

const TCodeTexts& PeriodTypeTexts();
const TCodeTexts& PassGeneratorTypeTexts();
const TCodeTexts& AccountStateTexts();
const TCodeTexts& AuthenTypeTexts();
const TCodeTexts& DivisionTypeTexts();
const TCodeTexts& EmployerStateTexts();
const TCodeTexts& KeyStateTexts();
const TCodeTexts& UserTypeTexts();
const TCodeTexts& DocFileTypeTexts();

// Settings of the program and of the main window.
enum TConnectionType { ctODBC = 0, ctMSAccess = 2 };
enum TControlTreeDataType { cdtDivisions = 0, cdtResources = 1, cdtAllEmployers = 2 };
enum TControlTreeSortType { cstByName = 1, cstByCode = 2, cstByEmployerCount = 3 };
enum TEmployerViewFilter { evfAll = 0, evfNotDismissed = 1, evfWorking = 2 };
// ControlTreeNodes.cpp compares these kinds as plain numbers and treats 1 and 2, and 4 and 5, as
// the same node, so the values must not be renumbered.
enum TControlTreeNodeKind {
    nkDivisionGroup = 1,
    nkDivision = 2,
    nkDep = 3,
    nkResourceGroup = 4,
    nkResource = 5,
    nkAccessLevel = 6
};
// TFilterKinds silently ignores codes above 103. A new kind also needs its entry in AllFilterKinds
// and in FilterKindName.
enum TFilterKind {
    fkAll = 10,
    fkList = 20,
    fkEmployer = 30,
    fkDivision = 40,
    fkDep = 50,
    fkResource = 60,
    fkAccessLevel = 70,
    fkDate = 80,
    fkDivisionList = 90,
    fkResourceList = 100
};

const TCodeTexts& ControlTreeDataTypeTexts();
