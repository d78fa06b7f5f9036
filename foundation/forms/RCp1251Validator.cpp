/*
 * Answers Invalid, never Intermediate, so a line edit drops the change at once.
 */
#include "foundation/forms/RCp1251Validator.h"

#include "platform/text/Cp1251.h"

QValidator::State TRCp1251Validator::validate(QString& input, int&) const
{
    return vt::isCp1251(input) ? Acceptable : Invalid;
}
