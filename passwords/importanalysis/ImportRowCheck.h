#pragma once
// The checks of a planned row of an import: whether the mode applies it, what keeps it from being
// written, and why an account is not written.
#include "passwords/importanalysis/ImportRowPlan.h"

class TImportRowCheck {
public:
    TImportRowCheck(const TPassImportOptions& options, const QSet<int>& kinds);

    // Whether the mode applies rows of the row's state.
    bool Applicable(int state) const;
    // A value longer than the column it goes to is never cut: the row fails instead.
    QString TooLong(const TImportRowPlan& plan) const;
    // What keeps the row from being written; empty when nothing does.
    static QString Errors(const TImportRowPlan& plan, const QString& tooLong);
    // An active account is written, a missing one created when the options allow it.
    bool Writable(const TImportRowPlan& plan) const;
    // Why a row that is not writable is left.
    static QString Refusal(const TImportRowPlan& plan);

private:
    const TPassImportOptions& m_options;
    const bool m_hasLevel, m_hasPassword, m_hasDescription;
};
