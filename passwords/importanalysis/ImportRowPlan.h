#pragma once
// What a checked row of an import comes to before anything is written: its resource, its account,
// the dates and the password as they are to be stored.
#include "passwords/importanalysis/ImportSliceReads.h"
#include "passwords/importanalysis/PassImportApply.h"

#include <QSet>

struct TImportRowPlan {
    TImportPassRow Row;
    bool ResourceFound = false;
    QString ResourceCode;
    TImportSliceReads::TAccount Account; // ID 0: the resource has no account of the user code
    double Begin = 0;
    double End = 0;
    QString Stored; // the password as it is to be stored; empty: none
};

class TImportRowPlanner {
public:
    TImportRowPlanner(const TPassImportDates& dates, const QSet<int>& kinds, TImportSliceReads& reads);

    // The row with its resource, account and dates.
    TImportRowPlan Plan(const TImportPassRow& row) const;
    // The password as it is to be stored, in the current form; none when the file had none, so
    // that an empty value never blanks the account's password. Made for an applicable row only.
    void EncodePassword(TImportRowPlan& plan) const;

private:
    const TPassImportDates& m_dates;
    const bool m_hasPassword, m_hasBegin, m_hasEnd;
    TImportSliceReads& m_reads;
};
