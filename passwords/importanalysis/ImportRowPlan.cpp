/*
 * Turns a loaded row into a plan without writing anything. Plan looks up the resource and the
 * account through the slice reads, then settles the dates, where dates set for the whole import
 * win over those of the file. EncodePassword is a separate later step on the same plan and fills
 * Stored.
 */
#include "passwords/importanalysis/ImportRowPlan.h"

#include "data/constants/PassEndDate.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/files/RUtils.h"
#include "passwords/importanalysis/PassImportTypes.h"

#include <cmath>

namespace {
double day(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
}

TImportRowPlanner::TImportRowPlanner(const TPassImportDates& dates, const QSet<int>& kinds, TImportSliceReads& reads)
    : m_dates(dates), m_hasPassword(kinds.contains(ivkPassword)), m_hasBegin(kinds.contains(ivkBeginDate)),
      m_hasEnd(kinds.contains(ivkEndDate)), m_reads(reads)
{
}

TImportRowPlan TImportRowPlanner::Plan(const TImportPassRow& row) const
{
    TImportRowPlan plan;
    plan.Row = row;
    const vt::Rows& resource = m_reads.Resource(row.ResourceID);
    plan.ResourceFound = !resource.isEmpty();
    plan.ResourceCode = TrimmedText(resource.value(0, QStringLiteral("Code")));
    if (!row.UserCode.isEmpty())
        plan.Account = m_reads.Account(row.ResourceID, row.UserCode);
    // A begin date set for the import loses its time of day: 45000.75 becomes 45000. The file's
    // date keeps its fraction, and 0 stands for no date.
    plan.Begin = m_dates.SetBeginDate ? std::floor(m_dates.BeginDate) : m_hasBegin ? day(row.BeginDate) : 0;
    // The end depends on plan.Begin, so the begin must be settled first. Without a fixed value it
    // is calculated from the resource's period, or is 0 when the begin is not valid.
    if (m_dates.SetEndDate)
        plan.End = m_dates.EndDateByValue ? std::floor(m_dates.EndDate)
            : IsValidDate(plan.Begin)     ? CalcPassEndDate(resource.value(0, QStringLiteral("PeriodTypeID")).toInt(),
                      resource.value(0, QStringLiteral("PeriodByEndMonth")).toInt() != 0, plan.Begin)
                                          : 0;
    else if (m_hasEnd)
        plan.End = day(row.EndDate);
    return plan;
}

void TImportRowPlanner::EncodePassword(TImportRowPlan& plan) const
{
    // Decoding and encoding again brings every password to the current form, whatever form the row
    // held.
    const QString plain = m_hasPassword ? DecodePassword(plan.Row.Password) : QString();
    plan.Stored = plain.isEmpty() ? QString() : ::EncodePassword(plain);
}
