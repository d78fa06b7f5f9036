#pragma once
#include <QString>
// Upper case of Latin and Russian letters only, as the colour conditions compare.
QString GridUpperCase(const QString& text);
